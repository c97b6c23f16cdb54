#pragma once

#include "base/run/SearchWindow.h"
#include "base/state/SearchState.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class FrmAbout;
class FrmParse;
class SearchRun;

namespace Ui {
class Form1;
}

// The main window: the controls of both tabs and the menus, laid out in Form1.ui. A search runs in SearchRun,
// which reads the options from these controls and shows its progress on them through SearchWindow. Controls are
// found by object name.
class Form1 : public QMainWindow, public SearchWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    // The search under way.
    SearchState &State();
    ~Form1() override;

    // The load sequence: help file, history, show, "Web Pages", first tab, focus, saved options.
    void Load();

    // SearchWindow
    QString QueryText() const override;
    QString TimeLimitText() const override;
    bool EngineSelected(int engine) const override;
    bool ModeSelected(SearchMode mode) const override;
    int CollectionIndex() const override;
    int ResultOrderIndex() const override;
    bool AutoMinimize() const override;
    void SetCaption(const QString &caption) override;
    void EnableFind(bool enabled) override;
    void EnableStop(bool enabled) override;
    void EnableAdd(bool enabled) override;
    void ShowTime(const QString &text) override;
    void ShowLinks(const QString &text) override;
    void ShowStatus(int engine, const QString &text) override;
    void Minimize() override;
    void ShowHistory(const QList<QByteArray> &queries) override;
    void ClearQuery() override;
    BoxAnswer Ask(const BoxRequest &box) override;
    void OpenProgress() override;
    int ProgressValue() const override;
    void SetProgress(int percent) override;
    void CloseProgress() override;
    void OpenDocument(const QString &path, std::function<void(bool shown)> answered) override;

private slots:
    void on_cmdMinimize_clicked();
    void on_mnuExit_triggered();
    void on_mnuAbout_triggered();
    void on_cmdSaveSettings_clicked();
    void on_cmdRestore_clicked();
    void on_Command1_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FitToToday();
    void SetTabOrder();
    void UpdateDefaultButton();
    void LoadSettings();

    std::unique_ptr<Ui::Form1> ui;
    SearchRun *m_run = nullptr;

    // The engine controls in the engines' order (EngineIndex).
    std::array<QCheckBox *, EngineCount> m_engineCheck{};
    std::array<QLabel *, EngineCount> m_engineTitle{};
    std::array<QLabel *, EngineCount> m_engineStatus{};

    QPointer<FrmAbout> m_about;
    QPointer<FrmParse> m_parse;
    bool m_saving = false;
};
