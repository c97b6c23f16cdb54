#pragma once

#include "base/run/SearchWindow.h"
#include "base/state/SearchState.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class FrmAbout;
class FrmParse;
class SearchRun;

// The main window: the controls of both tabs and the menus. A search runs in SearchRun, which reads the options
// from these controls and shows its progress on them through SearchWindow. Controls are found by object name.
class Form1 : public QMainWindow, public SearchWindow {
    Q_OBJECT
public:
    explicit Form1(SearchState &state, QWidget *parent = nullptr);
    ~Form1() override;

    // The load sequence: help file, history, show, "Web Pages", first tab, focus, saved options.
    void Load();

    // SearchWindow
    QString QueryText() const override;
    QString TimeLimitText() const override;
    bool EngineSelected(int engine) const override;
    bool ModeSelected(SearchMode mode) const override;
    int CollectionIndex() const override;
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
    bool OpenDocument(const QString &path) override;

private slots:
    void on_cmdMinimize_clicked();
    void on_mnuExit_triggered();
    void on_mnuAbout_triggered();
    void on_txtMax_textChanged(const QString &text);
    void on_cmdSaveSettings_clicked();
    void on_cmdRestore_clicked();
    void on_Command1_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenus();
    void BuildSearchTab(QWidget *page);
    void BuildOptionsTab(QWidget *page);
    void SetTabOrder();
    void LoadSettings();
    void txtMax_GotFocus();
    void txtMax_LostFocus();

    SearchRun *m_run = nullptr;

    QAction *mnuExit = nullptr;
    QAction *mnuAbout = nullptr;
    QTabWidget *SSTab1 = nullptr;

    QComboBox *cboSearch = nullptr;
    QRadioButton *optAll = nullptr;
    QRadioButton *optExact = nullptr;
    QRadioButton *optAny = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdStop = nullptr;
    QPushButton *cmdMinimize = nullptr;
    QPushButton *cmdAdd = nullptr;
    QLabel *lblTime = nullptr;
    QLabel *Label13 = nullptr;

    QComboBox *cboCol = nullptr;
    QCheckBox *chkMinimize = nullptr;
    QLineEdit *txtMax = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdSaveSettings = nullptr;
    QPushButton *cmdRestore = nullptr;

    // The engine controls in EngineTable order.
    std::array<QCheckBox *, EngineCount> m_engineCheck{};
    std::array<QLabel *, EngineCount> m_engineStatus{};

    QPointer<FrmAbout> m_about;
    QPointer<FrmParse> m_parse;
};
