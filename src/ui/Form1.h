#pragma once

#include "app/EngineTable.h"
#include "app/SearchState.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QNetworkAccessManager;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class FrmAbout;
#include "ui/FrmParse.h"
class HttpRetriever;

// The main window. It holds the controls of both tabs, the two timers and the five retrievers; its handlers
// are defined in the file of the behaviour they belong to (the search run, the engine progress, the results,
// the options and the history).
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(SearchState &state, QWidget *parent = nullptr);
    ~Form1() override;

    // The load sequence: help file, history, show, "Web Pages", first tab, focus, saved options.
    void Load();

    SearchState &state;

    // Menus
    QMenu *mnuFile = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuAbout = nullptr;

    QTabWidget *SSTab1 = nullptr;

    // Tab "Search the Web"
    QLabel *Label1 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *cboSearch = nullptr;
    QRadioButton *optAll = nullptr;
    QRadioButton *optExact = nullptr;
    QRadioButton *optAny = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdStop = nullptr;
    QPushButton *cmdMinimize = nullptr;
    QGroupBox *Frame6 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *lblTime = nullptr;
    QLabel *Label14 = nullptr;
    QPushButton *cmdAdd = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *lblAltavista = nullptr;
    QLabel *lblExcite = nullptr;
    QLabel *lblInfoseek = nullptr;
    QLabel *lblLycos = nullptr;
    QLabel *lblMagellan = nullptr;

    // Tab "Options"
    QGroupBox *Frame2 = nullptr;
    QLabel *Label5 = nullptr;
    QCheckBox *chkAltaVista = nullptr;
    QCheckBox *chkExcite = nullptr;
    QCheckBox *chkInfoseek = nullptr;
    QCheckBox *chkLycos = nullptr;
    QCheckBox *chkMagellan = nullptr;
    QLabel *Label10 = nullptr;
    QComboBox *cboCol = nullptr;
    QGroupBox *Frame4 = nullptr;
    QCheckBox *chkMinimize = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *txtMax = nullptr;
    QLabel *label7 = nullptr;
    QLabel *Label17 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdSaveSettings = nullptr;
    QPushButton *cmdRestore = nullptr;

    // Non-visual members
    QTimer *tmrTime = nullptr;
    QTimer *Timer1 = nullptr;
    HttpRetriever *httpAltaVista = nullptr;
    HttpRetriever *httpExcite = nullptr;
    HttpRetriever *httpInfoseek = nullptr;
    HttpRetriever *httpLycos = nullptr;
    HttpRetriever *httpMagellan = nullptr;

    // The same controls by engine, in EngineTable order.
    std::array<QCheckBox *, EngineCount> engineCheck{};
    std::array<QLabel *, EngineCount> engineStatus{};
    std::array<HttpRetriever *, EngineCount> engineHttp{};

    FrmAbout *frmAbout() const { return m_about; }
    FrmParse *frmParse() const { return m_parse; }

    // Search run
    void ResetSearch();
    void CancelAllTransfers();
    void ShowRemainingTime();

    // Engine requests: one flow over the engine's table row.
    void QueryEngine(int engine);
    void QueryAltaVista() { QueryEngine(AltaVista); }
    void QueryExcite() { QueryEngine(Excite); }
    void QueryInfoseek() { QueryEngine(Infoseek); }
    void QueryLycos() { QueryEngine(Lycos); }
    void QueryMagellan() { QueryEngine(Magellan); }

    // Engine progress: the phase and end handlers of every retriever.
    void OnPhaseReport(int engine, int code);
    void OnActivityReport(int engine, int flag);
    void CountLinks(const QString &path, const QByteArray &marker);

    // Results
    void BuildResults();
    void HandOff();

    // Saved options and history
    void LoadSettings();
    void UpdateHistory(int mode);

public slots:
    void on_cmdFind_clicked();
    void on_cmdStop_clicked();
    void on_cmdAdd_clicked();
    void on_tmrTime_timeout();
    void on_Timer1_timeout();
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
    void BuildSearchTab(QWidget *page);
    void BuildOptionsTab(QWidget *page);
    void BuildMenus();
    void SetTabOrder();
    void CreateRetrievers();
    void txtMax_GotFocus();
    void txtMax_LostFocus();

    QNetworkAccessManager *m_network = nullptr;
    FrmAbout *m_about = nullptr;
    QPointer<FrmParse> m_parse;
};
