#pragma once

#include "support/TestSupport.h"

#include "base/state/SearchState.h"
#include "base/engines/HttpRetriever.h"
#include "base/run/EngineTransfers.h"
#include "base/run/ResultsBuild.h"
#include "base/run/SearchRun.h"
#include "gui/Form1.h"
#include "gui/FrmAbout.h"
#include "gui/FrmParse.h"

#include <QApplication>
#include <QStringList>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace TestSupport {

// The main window's controls and parts, found by their object names as a user's tool would find them.
struct Controls {
    explicit Controls(QWidget *form);

    SearchRun *run;
    EngineTransfers *transfers;
    ResultsBuild *results;
    QTabWidget *SSTab1;
    QComboBox *cboSearch;
    QRadioButton *optAll, *optExact, *optAny;
    QPushButton *cmdFind, *cmdStop, *cmdMinimize, *cmdAdd;
    QLabel *lblTime, *Label13, *Label2, *Label17;
    QLabel *lblAltavista, *lblExcite, *lblInfoseek, *lblLycos, *lblMagellan;
    QCheckBox *chkAltaVista, *chkExcite, *chkInfoseek, *chkLycos, *chkMagellan;
    QComboBox *cboCol;
    QCheckBox *chkMinimize;
    QLineEdit *txtMax;
    QPushButton *Command1, *cmdSaveSettings, *cmdRestore;
    QAction *mnuExit, *mnuAbout;
    QTimer *tmrTime, *Timer1;
    // The same by engine, in the engines' order (EngineIndex).
    std::array<QCheckBox *, EngineCount> engineCheck;
    std::array<QLabel *, EngineCount> engineStatus;
    std::array<HttpRetriever *, EngineCount> engineHttp;

    // The About and progress windows while they exist.
    FrmAbout *frmAbout() const;
    FrmParse *frmParse() const;

private:
    QWidget *m_form;
};

// A window with its own state, loaded as at start-up.
struct Window {
    std::unique_ptr<Form1> form;
    SearchState &state;
    Controls ui;
    explicit Window(bool load = true);
    ~Window();
};

// A control of `parent` by object name; fails the test program when there is none.
template <typename T>
T *Find(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

// Call once from main: boxes answered from the queue, documents recorded instead of opened.
void PrepareWindowProcess();

// Documents handed to the browser since the last reset.
QStringList OpenedDocuments();
// The desktop answers every later OpenDocument with a failure, until the recorders are reset.
void FailOpeningDocuments();

} // namespace TestSupport

// The main of a test program that drives the windows, on the offscreen platform.
#define TRAWLIX_WINDOW_TEST_MAIN(TestObject)                                                                          \
    int main(int argc, char *argv[])                                                                                  \
    {                                                                                                                 \
        TestSupport::PrepareProcess();                                                                                \
        TestSupport::PrepareWindowProcess();                                                                          \
        QApplication app(argc, argv);                                                                                 \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                      \
        TestObject tc;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                    \
        return QTest::qExec(&tc, argc, argv);                                                                         \
    }
