// The main window as the user finds it, the time-limit field's checks, the About window and context help.
#include "support/WindowSupport.h"

#include "base/engines/HttpRetriever.h"
#include "gui/FrmAbout.h"
#include "gui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

using namespace TestSupport;

namespace {
// The time limit's tab shown, the field holding "120" with nothing selected, the focus on the button before it.
void ShowTheTimeLimitOutOfFocus(Window &f)
{
    // The page comes first because Qt gives the keyboard focus at once only to a visible widget,
    // and the last step here needs it.
    f.ui.SSTab1->setCurrentIndex(1);
    f.ui.txtMax->setText(QStringLiteral("120"));
    // With nothing selected here, a selection of "120" found later can only come from the field's
    // gaining the focus.
    f.ui.txtMax->deselect();
    // The focus must rest on another control: calling setFocus on a field that already has it
    // sends no focus-in event, and the tests built on this would check nothing.
    f.ui.cmdRestore->setFocus();
}
} // namespace

// Each test builds its own Window on the folder that init has prepared, so whatever a test needs
// on disk must be written or removed before its Window is constructed. The tests that pass false
// to Window look at names, captions or the focus chain, and do not ask what is visible or where
// the focus is.
class TestWindow : public ProgramTest {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. It hides the
    // base class's init, which therefore has to be called by name, and first, because the help
    // file is copied into the folder afterwards.
    void init()
    {
        ProgramTest::init();
        QFile::copy(SourcePath(QStringLiteral("help/search.hlp")), folder->path(QStringLiteral("search.hlp")));
    }

    // While the local engines are being prepared, the search tab shows a note with the progress, which follows
    // the keeper's and goes once the engines are ready; a usual start shows none.
    void noteWhileTheLocalEnginesArePrepared()
    {
        {
            // The usual window lives in its own block, so it is gone before the lock and the
            // progress file that the second window has to find are made.
            Window usual;
            QVERIFY(!usual.form->findChild<QLabel *>(QStringLiteral("lblLocalEngines")));
        }
        // QLockFile does not create missing folders, so tryLock would fail without this one.
        QVERIFY(QDir().mkpath(folder->path(QStringLiteral("engine-service"))));
        QLockFile preparing(folder->path(QStringLiteral("engine-service/preparing.lock")));
        // A timeout of 0 means one attempt without waiting. The test itself then plays the process
        // that prepares the engines, by holding this lock for as long as the note should stay.
        QVERIFY(preparing.tryLock(0));
        folder->write(QStringLiteral("engine-service/progress"), "40\n");
        Window w;
        // QPointer turns null when the label is deleted, which the last wait of this test relies
        // on; a plain pointer would dangle there.
        const QPointer<QLabel> note = w.form->findChild<QLabel *>(QStringLiteral("lblLocalEngines"));
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->parentWidget(), w.ui.SSTab1->widget(0));
        QVERIFY2(note->text().startsWith(QStringLiteral("Preparing the local engines")), qPrintable(note->text()));
        QVERIFY2(note->text().contains(QStringLiteral("40%")), qPrintable(note->text()));
        folder->write(QStringLiteral("engine-service/progress"), "70\n");
        // Nothing tells the window about the new number. The macro keeps the event loop running
        // until the window has read the file by itself, for 60 seconds at the longest.
        QTRY_VERIFY_WITH_TIMEOUT(note && note->text().contains(QStringLiteral("70%")), 60000);
        // The hosts file is in place before the lock is released, so a free lock is never seen
        // here without the engines it stands for.
        folder->write(QStringLiteral("local-engines.conf"), "Lycos=127.0.0.1:1\n");
        preparing.unlock();
        // This waits for the label's deletion; a label that was merely hidden would leave the
        // pointer set and fail the test.
        QTRY_VERIFY_WITH_TIMEOUT(!note, 60000);
    }

    void startUpState()
    {
        Window w;
        Window &f = w;
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Trawlix"));
        QVERIFY(f.form->isVisible());
        // QApplication::focusWidget() is null while no window of the program is active, so this
        // also shows that the new window was activated.
        QCOMPARE(QApplication::focusWidget(), f.ui.cboSearch);
        QCOMPARE(f.ui.SSTab1->currentIndex(), 0);
        QCOMPARE(f.ui.SSTab1->tabText(0), QStringLiteral("Search the &Web"));
        QCOMPARE(f.ui.SSTab1->tabText(1), QStringLiteral("&Options"));
        for (QCheckBox *box : f.ui.engineCheck)
            QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
        QVERIFY(!f.ui.chkMinimize->isChecked());
        QCOMPARE(f.ui.cboCol->currentText(), QStringLiteral("Web Pages"));
        QCOMPARE(f.ui.cboCol->count(), 2);
        QCOMPARE(f.ui.txtMax->text(), QStringLiteral("45"));
        QVERIFY(f.ui.optAll->isChecked());
        QVERIFY(f.ui.cmdFind->isEnabled());
        QVERIFY(!f.ui.cmdStop->isEnabled());
        QVERIFY(!f.ui.cmdAdd->isEnabled());
        // Both timers must be idle before a search, yet already have their one-second interval,
        // which is checked just below.
        QVERIFY(!f.ui.tmrTime->isActive());
        QVERIFY(!f.ui.Timer1->isActive());
        QCOMPARE(f.ui.tmrTime->interval(), 1000);
        QCOMPARE(f.ui.Timer1->interval(), 1000);
        QVERIFY(f.ui.lblTime->text().isEmpty());
        QVERIFY(f.ui.Label13->text().isEmpty());
        for (QLabel *status : f.ui.engineStatus)
            QCOMPARE(status->text(), QStringLiteral("Waiting."));
        QCOMPARE(f.ui.cboSearch->count(), 0);
        QVERIFY(!f.form->windowIcon().isNull());
        // The fixed dialog border: close and "?" in the title bar, no minimise or maximise, no resizing.
        QVERIFY(f.form->windowFlags() & Qt::WindowContextHelpButtonHint);
        QVERIFY(f.form->windowFlags() & Qt::WindowCloseButtonHint);
        // The two flags are joined before the test, so having either one of them fails it.
        QVERIFY(!(f.form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes are what keeps a Qt window from being resized.
        QCOMPARE(f.form->minimumSize(), f.form->maximumSize());
        // The state starts zeroed.
        QCOMPARE(w.state.TimeLeft, 0);
        QCOMPARE(w.state.LinkCount, 0);
        QVERIFY(!w.state.SearchHalted);
    }

    void everyControlCarriesItsName()
    {
        Window w(false);
        // findChild compares names with case, so "label7" must stay in lower case although its
        // neighbours begin with a capital.
        const char *names[] = {"SSTab1", "Label1", "Frame3", "Label6", "cboSearch", "optAll", "optExact", "optAny",
                               "cmdFind", "cmdStop", "cmdMinimize", "Frame6", "Label8", "lblTime", "Label14",
                               "cmdAdd", "Label12", "Label13", "Label16", "Label2", "Label3", "Label4", "Label9",
                               "Label15", "lblAltavista", "lblExcite", "lblInfoseek", "lblLycos", "lblMagellan",
                               "Frame2", "Label5", "chkAltaVista", "chkExcite", "chkInfoseek", "chkLycos",
                               "chkMagellan", "Label10", "cboCol", "Frame4", "chkMinimize", "Label11", "txtMax",
                               "label7", "Label17", "Command1", "cmdSaveSettings", "cmdRestore", "tmrTime", "Timer1",
                               "httpAltaVista", "httpExcite", "httpInfoseek", "httpLycos", "httpMagellan", "mnuFile",
                               "mnuExit", "mnuHelp", "mnuAbout"};
        // The search asks for QObject because the list also holds timers and other entries that
        // need not be widgets. The name is passed as the failure message, since the bare condition
        // would not tell which one is absent.
        for (const char *name : names)
            QVERIFY2(w.form->findChild<QObject *>(QLatin1String(name)), name);
    }

    void captionsAndAccessKeys()
    {
        Window w(false);
        Window &f = w;
        // text() returns the caption with its ampersand, so these comparisons check the access key
        // too: "&Find It!" answers to Alt+F.
        QCOMPARE(f.ui.cmdFind->text(), QStringLiteral("&Find It!"));
        QCOMPARE(f.ui.cmdStop->text(), QStringLiteral("&Stop Searching"));
        QCOMPARE(f.ui.cmdAdd->text(), QStringLiteral("&Add 30 Sec."));
        QCOMPARE(f.ui.chkAltaVista->text(), QStringLiteral("&Alta Vista"));
        QCOMPARE(f.ui.Label2->text(), QStringLiteral("Alta Vista:"));
        QCOMPARE(f.ui.Label17->text(),
                 QStringLiteral("This button will clear the all of your past searches from the the \"Search For\" box."));
        QCOMPARE(f.ui.mnuAbout->text(), QStringLiteral("&About Trawlix"));
        QCOMPARE(f.ui.lblTime->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        QVERIFY(f.ui.lblTime->font().bold());
    }

    void tabOrder()
    {
        Window w(false);
        Window &f = w;
        // The results page's order (an addition) follows the time limit.
        QList<QWidget *> expected = {f.ui.cmdSaveSettings, f.ui.cmdRestore, f.ui.txtMax,
                                     Find<QWidget>(f.form.get(), "cboOrder"), f.ui.chkMinimize, f.ui.cboCol,
                                     f.ui.chkMagellan, f.ui.chkLycos, f.ui.chkInfoseek, f.ui.chkExcite, f.ui.chkAltaVista, f.ui.Command1};
        // The walk starts from optAll without recording it, so the first entry seen is the control
        // after it.
        QWidget *at = f.ui.optAll;
        QList<QWidget *> seen;
        // The focus chain is a ring without an end. The walk stops at 20 finds, just enough for
        // the 7 + 12 controls compared below, and the limit of 400 steps ends it if fewer are ever
        // found.
        for (int steps = 0; steps < 400 && seen.size() < 20; ++steps) {
            at = at->nextInFocusChain();
            // The option buttons stay in the chain; which of them Tab stops at is the option group's affair.
            if (at->focusPolicy() != Qt::NoFocus && at->objectName().size() && at != f.ui.cboSearch->lineEdit())
                seen << at;
        }
        // cmdStop and cmdAdd are disabled at start but belong here all the same: the chain holds
        // disabled widgets too, and Tab merely passes over them.
        QList<QWidget *> first = {f.ui.optExact, f.ui.optAny, f.ui.cmdFind, f.ui.cboSearch, f.ui.cmdStop, f.ui.cmdAdd, f.ui.cmdMinimize};
        // mid() cuts off at the end of the list, so a walk that found too little fails the
        // comparison instead of reading past the end.
        QCOMPARE(seen.mid(0, first.size()), first);
        QCOMPARE(seen.mid(first.size(), expected.size()), expected);
    }

    // A text is accepted when the whole of it reads as a number, in any of the usual notations:
    // "1e2" and " 7 " pass, while "30a" is refused although it begins with digits.
    void numberCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("digits") << "30" << false;
        QTest::newRow("sign") << "-5" << false;
        QTest::newRow("decimal point") << "1.5" << false;
        QTest::newRow("exponent") << "1e2" << false;
        QTest::newRow("blanks around") << " 7 " << false;
        QTest::newRow("letter after digits") << "30a" << true;
        QTest::newRow("word") << "abc" << true;
        QTest::newRow("lone sign") << "-" << true;
        QTest::newRow("two points") << "1.2.3" << true;
    }
    void numberCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        Window w;
        Window &f = w;
        f.ui.SSTab1->setCurrentIndex(1);
        f.ui.txtMax->setFocus();
        // The field starts out with "45", the very text a refusal puts back. Setting "30" first
        // makes that replacement visible.
        f.ui.txtMax->setText(QStringLiteral("30"));
        // The answer is queued beforehand because the message appears inside the setText call
        // below, before control returns to the test.
        if (refused)
            MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        f.ui.txtMax->setText(typed);
        QCOMPARE(MessageBoxTesting::ShownTexts(),
                 refused ? Strings({"Only numbers are allowed in this field."}) : QStringList{});
        // A refusal brings back the default and not the previous text: "30" followed by "30a" ends
        // as "45". An accepted text stays exactly as typed, blanks included.
        QCOMPARE(f.ui.txtMax->text(), refused ? QStringLiteral("45") : typed);
        QCOMPARE(QApplication::focusWidget(), f.ui.txtMax);
    }

    void typingALetterReplacesTheText()
    {
        Window w;
        Window &f = w;
        f.ui.SSTab1->setCurrentIndex(1);
        f.ui.txtMax->setFocus();
        f.ui.txtMax->setText(QStringLiteral("30"));
        // The cursor goes behind the digits with nothing marked, so the key makes "30x" rather
        // than replacing a selection.
        f.ui.txtMax->end(false);
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        QTest::keyClick(f.ui.txtMax, Qt::Key_X);
        QCOMPARE(f.ui.txtMax->text(), QStringLiteral("45"));
        // Putting "45" back changes the text once more; a single message shows that this second
        // change is not refused in turn.
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
    }

    void emptyCheckOnLeaving()
    {
        Window w;
        Window &f = w;
        f.ui.SSTab1->setCurrentIndex(1);
        f.ui.txtMax->setFocus();
        f.ui.txtMax->selectAll();
        QTest::keyClick(f.ui.txtMax, Qt::Key_Delete);
        QCOMPARE(f.ui.txtMax->text(), QString());
        // Running the pending events gives a delayed message the chance to appear, so the next
        // check really shows that an empty field is tolerated while it has the focus.
        QCoreApplication::processEvents();
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());

        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        f.ui.chkMinimize->setFocus(Qt::TabFocusReason);
        // The message may come only once the event loop runs after the focus has moved, hence the
        // repeated comparison.
        QTRY_COMPARE(MessageBoxTesting::ShownTexts(),
                     Strings({"You have entered an invalid number into this field."}));
        QCOMPARE(QApplication::focusWidget(), f.ui.txtMax);
        // Leaving the field empty brings the focus back but no default text, unlike a refused
        // letter, which is replaced by "45".
        QCOMPARE(f.ui.txtMax->text(), QString());
    }

    void enteringTheFieldSelectsItsText()
    {
        Window w;
        Window &f = w;
        ShowTheTimeLimitOutOfFocus(f);
        f.ui.txtMax->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.ui.txtMax->selectedText(), QStringLiteral("120"));
        // The typed digit replaces the selection. Had the text not been selected, the result would
        // be "1209".
        QTest::keyClicks(f.ui.txtMax, QStringLiteral("9"));
        QCOMPARE(f.ui.txtMax->text(), QStringLiteral("9"));
    }

    // Clicking needs a test apart from tabbing: a line edit selects its text by itself when Tab
    // enters it, whereas a mouse press places the cursor and drops the selection.
    void clickingIntoTheFieldSelectsItsText()
    {
        Window w;
        Window &f = w;
        ShowTheTimeLimitOutOfFocus(f);
        // The click that gives the focus leaves the text selected; a second click places the cursor.
        QTest::mouseClick(f.ui.txtMax, Qt::LeftButton, Qt::NoModifier, QPoint(4, f.ui.txtMax->height() / 2));
        QCOMPARE(QApplication::focusWidget(), f.ui.txtMax);
        QCOMPARE(f.ui.txtMax->selectedText(), QStringLiteral("120"));
        // The field already has the focus now, so this click brings no focus-in event and acts as
        // an ordinary one.
        QTest::mouseClick(f.ui.txtMax, Qt::LeftButton, Qt::NoModifier, QPoint(4, f.ui.txtMax->height() / 2));
        QVERIFY(!f.ui.txtMax->hasSelectedText());
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
    }

    void aboutIsLoadedOnce()
    {
        Window w;
        Window &f = w;
        // The About window is created on first use; until then the accessor returns null.
        QVERIFY(!f.ui.frmAbout());
        f.ui.mnuAbout->trigger();
        FrmAbout *about = f.ui.frmAbout();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("Trawlix v1.0"));
        QVERIFY(Find<QLabel>(about, "Label3")->text().contains(QStringLiteral("Copyright")));
        // The line about the maker points at something that exists: no address made up for an example.
        const QString maker = Find<QLabel>(about, "Label4")->text();
        QVERIFY2(maker.contains(QStringLiteral("README")) && !maker.contains(QStringLiteral("example")), qPrintable(maker));
        // The position is kept from the first showing and compared after the second, so a layout
        // step that ran again and shifted the button would be noticed.
        const QPoint okPlace = Find<QPushButton>(about, "Command1")->pos();
        // Centred by the outer width.
        QCOMPARE(okPlace.x(), (qRound(6060 / 15.0) - Find<QPushButton>(about, "Command1")->width()) / 2);
        // 6060 / 15.0 gives an outer width of 404, so a label 100 wide would have to stand at x =
        // (404 - 100) / 2 = 152.
        QCOMPARE(Find<QLabel>(about, "Label1")->x(), (qRound(6060 / 15.0) - Find<QLabel>(about, "Label1")->width()) / 2);
        QTest::mouseClick(Find<QPushButton>(about, "Command1"), Qt::LeftButton);
        QVERIFY(!about->isVisible());
        f.ui.mnuAbout->trigger();
        // The same pointer and a load count of 1 show that the button only hid the window, and
        // that the menu brought that one back instead of building another.
        QCOMPARE(f.ui.frmAbout(), about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->loadCount(), 1);
        QCOMPARE(Find<QPushButton>(about, "Command1")->pos(), okPlace);
        // The main window stays usable: the About window is not modal.
        QVERIFY(!about->isModal());
    }

    // The second column is the beginning of the expected help text, and an empty one means the
    // control has none. The topic numbers appear in the row names only and are not compared.
    void contextHelpTopics_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("inTopic");
        QTest::newRow("query box, topic 1") << "cboSearch" << "Search for:";
        QTest::newRow("Find It!, topic 8") << "cmdFind" << "Find It!:";
        QTest::newRow("status line, topic 6") << "lblLycos" << "Engine status";
        QTest::newRow("Clear Search Index, topic 17") << "Command1" << "Clear Search Index:";
        QTest::newRow("Minimize, topic 18") << "cmdMinimize" << "Minimize:";
        QTest::newRow("no topic") << "Label1" << "";
    }
    void contextHelpTopics()
    {
        QFETCH(QString, control);
        QFETCH(QString, inTopic);
        Window w;
        QWidget *widget = w.form->findChild<QWidget *>(control);
        QVERIFY(widget);
        // The empty case needs its own branch, because startsWith with an empty string is true for
        // whatever text it is asked about.
        if (inTopic.isEmpty())
            QVERIFY(widget->whatsThis().isEmpty());
        else
            QVERIFY2(widget->whatsThis().startsWith(inTopic), qPrintable(widget->whatsThis()));
    }

    void missingHelpFileIsNotAnError()
    {
        // init has just put the file there, so it is removed again before the window is built.
        QFile::remove(folder->path(QStringLiteral("search.hlp")));
        Window w;
        // cmdFind has a help text when the file is present, as the topic rows above show, so an
        // empty one here comes from the missing file.
        QVERIFY(w.ui.cmdFind->whatsThis().isEmpty());
        QVERIFY(w.form->isVisible());
    }

    void minimizeAndExit()
    {
        Window w;
        Window &f = w;
        QTest::mouseClick(f.ui.cmdMinimize, Qt::LeftButton);
        QVERIFY(f.form->isMinimized());
        // Qt still counts a minimized window as visible, so the check after this proves that Exit
        // closed it, not merely that it was out of sight.
        f.ui.mnuExit->trigger();
        QVERIFY(!f.form->isVisible());
    }

    void exitAfterAboutStillCloses()
    {
        Window w;
        w.ui.mnuAbout->trigger();
        // This button hides the About window without destroying it, so the main window has to
        // close while a second, hidden window still exists.
        Find<QPushButton>(w.ui.frmAbout(), "Command1")->click();
        // close() returns false when the window ignores the close event, so its result is checked
        // as well as the visibility.
        QVERIFY(w.form->close());
        QVERIFY(!w.form->isVisible());
    }
};

TRAWLIX_WINDOW_TEST_MAIN(TestWindow)
#include "test_window.moc"
