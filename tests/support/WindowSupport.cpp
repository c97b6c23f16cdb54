/*
 * Lets window tests drive a real Form1. Window creates the form and, if asked, loads and activates
 * it, while Controls finds the form's children by object name. PrepareWindowProcess installs a
 * document opener that records each path and reports success or failure as the test has chosen.
 * That record and choice are shared by the whole process and are cleared by ResetRecorders.
 */
#include "support/WindowSupport.h"

#include "base/engines/HttpRetriever.h"
#include "base/run/EngineTransfers.h"
#include "base/run/ResultsBuild.h"
#include "base/run/SearchRun.h"
#include "gui/Form1.h"
#include "gui/FrmAbout.h"
#include "gui/FrmParse.h"
#include "gui/OpenDocument.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace TestSupport {

namespace {
QStringList g_opened;
bool g_openingFails = false;
} // namespace

// The two engine arrays copy pointers set earlier in this list. Members are initialised in the
// order of their declaration, so the arrays must be declared after the single controls. Both
// arrays use the same order: index 1 is chkExcite in one and lblExcite in the other.
Controls::Controls(QWidget *form)
    : run(Find<SearchRun>(form, "searchRun")), transfers(Find<EngineTransfers>(form, "engineTransfers")),
      results(Find<ResultsBuild>(form, "resultsBuild")), SSTab1(Find<QTabWidget>(form, "SSTab1")),
      cboSearch(Find<QComboBox>(form, "cboSearch")), optAll(Find<QRadioButton>(form, "optAll")),
      optExact(Find<QRadioButton>(form, "optExact")), optAny(Find<QRadioButton>(form, "optAny")),
      cmdFind(Find<QPushButton>(form, "cmdFind")), cmdStop(Find<QPushButton>(form, "cmdStop")),
      cmdMinimize(Find<QPushButton>(form, "cmdMinimize")), cmdAdd(Find<QPushButton>(form, "cmdAdd")),
      lblTime(Find<QLabel>(form, "lblTime")), Label13(Find<QLabel>(form, "Label13")),
      Label2(Find<QLabel>(form, "Label2")), Label17(Find<QLabel>(form, "Label17")),
      lblAltavista(Find<QLabel>(form, "lblAltavista")), lblExcite(Find<QLabel>(form, "lblExcite")),
      lblInfoseek(Find<QLabel>(form, "lblInfoseek")), lblLycos(Find<QLabel>(form, "lblLycos")),
      lblMagellan(Find<QLabel>(form, "lblMagellan")), chkAltaVista(Find<QCheckBox>(form, "chkAltaVista")),
      chkExcite(Find<QCheckBox>(form, "chkExcite")), chkInfoseek(Find<QCheckBox>(form, "chkInfoseek")),
      chkLycos(Find<QCheckBox>(form, "chkLycos")), chkMagellan(Find<QCheckBox>(form, "chkMagellan")),
      cboCol(Find<QComboBox>(form, "cboCol")), chkMinimize(Find<QCheckBox>(form, "chkMinimize")),
      txtMax(Find<QLineEdit>(form, "txtMax")), Command1(Find<QPushButton>(form, "Command1")),
      cmdSaveSettings(Find<QPushButton>(form, "cmdSaveSettings")),
      cmdRestore(Find<QPushButton>(form, "cmdRestore")), mnuExit(Find<QAction>(form, "mnuExit")),
      mnuAbout(Find<QAction>(form, "mnuAbout")), tmrTime(Find<QTimer>(form, "tmrTime")),
      Timer1(Find<QTimer>(form, "Timer1")),
      engineCheck{chkAltaVista, chkExcite, chkInfoseek, chkLycos, chkMagellan},
      engineStatus{lblAltavista, lblExcite, lblInfoseek, lblLycos, lblMagellan}, m_form(form)
{
    // Retrievers are named by engine number, so they are found in a loop; one that does not exist
    // leaves a null pointer.
    for (int engine = 0; engine < EngineCount; ++engine)
        engineHttp[size_t(engine)] =
            form->findChild<HttpRetriever *>(RetrieverName(engine));
}

// Looked up at each call, not once in the constructor, so the result follows the form's present
// children and is null while there is none of that name.
FrmAbout *Controls::frmAbout() const { return m_form->findChild<FrmAbout *>(QStringLiteral("frmAbout")); }
FrmParse *Controls::frmParse() const { return m_form->findChild<FrmParse *>(QStringLiteral("frmParse")); }

// state and ui are taken from the form, so form must be declared before them.
Window::Window(bool load) : form(std::make_unique<Form1>()), state(form->State()), ui(form.get())
{
    // Without load the form stays as constructed, and the test calls Load itself.
    if (load) {
        form->Load();
        form->activateWindow();
        // activateWindow only asks the window system; this makes Qt treat the form as active
        // without waiting for an answer.
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
    }
}

Window::~Window() = default;

void PrepareWindowProcess()
{
    // The opener stays installed for the life of the process; a reset clears only what it recorded
    // and the failure switch.
    SetDocumentOpener([](const QString &path) {
        g_opened << path;
        return !g_openingFails;
    });
    AlsoOnReset([] {
        g_opened.clear();
        g_openingFails = false;
    });
}

QStringList OpenedDocuments() { return g_opened; }
// Holds for each document opened from now until the next ResetRecorders; the paths are still
// recorded.
void FailOpeningDocuments() { g_openingFails = true; }

} // namespace TestSupport
