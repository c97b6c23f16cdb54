// The main window as the user finds it, the time-limit field's checks, the About window and context help.
#include "support/TestSupport.h"

#include "engines/HttpRetriever.h"
#include "ui/FrmAbout.h"
#include "ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

using namespace TestSupport;

class TestWindow : public ProgramTest {
    Q_OBJECT

private slots:
    void init()
    {
        ProgramTest::init();
        QFile::copy(SourcePath(QStringLiteral("help/search.hlp")), folder->path(QStringLiteral("search.hlp")));
    }

    void startUpState()
    {
        Window w;
        Form1 &f = *w.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("Trawlix"));
        QVERIFY(f.isVisible());
        QCOMPARE(QApplication::focusWidget(), f.cboSearch);
        QCOMPARE(f.SSTab1->currentIndex(), 0);
        QCOMPARE(f.SSTab1->tabText(0), QStringLiteral("Search the &Web"));
        QCOMPARE(f.SSTab1->tabText(1), QStringLiteral("&Options"));
        for (QCheckBox *box : f.engineCheck)
            QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
        QVERIFY(!f.chkMinimize->isChecked());
        QCOMPARE(f.cboCol->currentText(), QStringLiteral("Web Pages"));
        QCOMPARE(f.cboCol->count(), 2);
        QCOMPARE(f.txtMax->text(), QStringLiteral("45"));
        QVERIFY(f.optAll->isChecked());
        QVERIFY(f.cmdFind->isEnabled());
        QVERIFY(!f.cmdStop->isEnabled());
        QVERIFY(!f.cmdAdd->isEnabled());
        QVERIFY(!f.tmrTime->isActive());
        QVERIFY(!f.Timer1->isActive());
        QCOMPARE(f.tmrTime->interval(), 1000);
        QCOMPARE(f.Timer1->interval(), 1000);
        QVERIFY(f.lblTime->text().isEmpty());
        QVERIFY(f.Label13->text().isEmpty());
        for (QLabel *status : f.engineStatus)
            QCOMPARE(status->text(), QStringLiteral("Waiting."));
        QCOMPARE(f.cboSearch->count(), 0);
        QVERIFY(!f.windowIcon().isNull());
        // The fixed dialog border: close and "?" in the title bar, no minimise or maximise, no resizing.
        QVERIFY(f.windowFlags() & Qt::WindowContextHelpButtonHint);
        QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(f.minimumSize(), f.maximumSize());
        // The state starts zeroed.
        QCOMPARE(w.state.TimeLeft, 0);
        QCOMPARE(w.state.LinkCount, 0);
        QVERIFY(!w.state.SearchHalted);
    }

    void everyControlCarriesItsName()
    {
        Window w(false);
        const char *names[] = {"SSTab1", "Label1", "Frame3", "Label6", "cboSearch", "optAll", "optExact", "optAny",
                               "cmdFind", "cmdStop", "cmdMinimize", "Frame6", "Label8", "lblTime", "Label14",
                               "cmdAdd", "Label12", "Label13", "Label16", "Label2", "Label3", "Label4", "Label9",
                               "Label15", "lblAltavista", "lblExcite", "lblInfoseek", "lblLycos", "lblMagellan",
                               "Frame2", "Label5", "chkAltaVista", "chkExcite", "chkInfoseek", "chkLycos",
                               "chkMagellan", "Label10", "cboCol", "Frame4", "chkMinimize", "Label11", "txtMax",
                               "label7", "Label17", "Command1", "cmdSaveSettings", "cmdRestore", "tmrTime", "Timer1",
                               "httpAltaVista", "httpExcite", "httpInfoseek", "httpLycos", "httpMagellan", "mnuFile",
                               "mnuExit", "mnuHelp", "mnuAbout"};
        for (const char *name : names)
            QVERIFY2(w.form->findChild<QObject *>(QLatin1String(name)), name);
    }

    void captionsAndAccessKeys()
    {
        Window w(false);
        Form1 &f = *w.form;
        QCOMPARE(f.cmdFind->text(), QStringLiteral("&Find It!"));
        QCOMPARE(f.cmdStop->text(), QStringLiteral("&Stop Searching"));
        QCOMPARE(f.cmdAdd->text(), QStringLiteral("&Add 30 Sec."));
        QCOMPARE(f.chkAltaVista->text(), QStringLiteral("&Alta Vista"));
        QCOMPARE(f.Label2->text(), QStringLiteral("Alta Vista:"));
        QCOMPARE(f.Label17->text(),
                 QStringLiteral("This button will clear the all of your past searches from the the \"Search For\" box."));
        QCOMPARE(f.mnuAbout->text(), QStringLiteral("&About Trawlix"));
        QCOMPARE(f.lblTime->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        QVERIFY(f.lblTime->font().bold());
    }

    void tabOrder()
    {
        Window w(false);
        Form1 &f = *w.form;
        QList<QWidget *> expected = {f.cmdSaveSettings, f.cmdRestore, f.txtMax, f.chkMinimize, f.cboCol,
                                     f.chkMagellan, f.chkLycos, f.chkInfoseek, f.chkExcite, f.chkAltaVista, f.Command1};
        QWidget *at = f.optAll;
        QList<QWidget *> seen;
        for (int steps = 0; steps < 400 && seen.size() < 20; ++steps) {
            at = at->nextInFocusChain();
            if ((at->focusPolicy() & Qt::TabFocus) && at->objectName().size() && at != f.cboSearch->lineEdit())
                seen << at;
        }
        QList<QWidget *> first = {f.optExact, f.optAny, f.cmdFind, f.cboSearch, f.cmdStop, f.cmdAdd, f.cmdMinimize};
        QCOMPARE(seen.mid(0, first.size()), first);
        QCOMPARE(seen.mid(first.size(), expected.size()), expected);
    }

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
        Form1 &f = *w.form;
        f.SSTab1->setCurrentIndex(1);
        f.txtMax->setFocus();
        f.txtMax->setText(QStringLiteral("30"));
        if (refused)
            MessageBoxTesting::QueueAnswer(QMessageBox::Ok);
        f.txtMax->setText(typed);
        QCOMPARE(MessageBoxTesting::ShownTexts(),
                 refused ? QStringList{"Only numbers are allowed in this field."} : QStringList{});
        QCOMPARE(f.txtMax->text(), refused ? QStringLiteral("45") : typed);
        QCOMPARE(QApplication::focusWidget(), f.txtMax);
    }

    void typingALetterReplacesTheText()
    {
        Window w;
        Form1 &f = *w.form;
        f.SSTab1->setCurrentIndex(1);
        f.txtMax->setFocus();
        f.txtMax->setText(QStringLiteral("30"));
        f.txtMax->end(false);
        MessageBoxTesting::QueueAnswer(QMessageBox::Ok);
        QTest::keyClick(f.txtMax, Qt::Key_X);
        QCOMPARE(f.txtMax->text(), QStringLiteral("45"));
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
    }

    void emptyCheckOnLeaving()
    {
        Window w;
        Form1 &f = *w.form;
        f.SSTab1->setCurrentIndex(1);
        f.txtMax->setFocus();
        f.txtMax->selectAll();
        QTest::keyClick(f.txtMax, Qt::Key_Delete);
        QCOMPARE(f.txtMax->text(), QString());
        QCoreApplication::processEvents();
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());

        MessageBoxTesting::QueueAnswer(QMessageBox::Ok);
        f.chkMinimize->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(MessageBoxTesting::ShownTexts(),
                     QStringList{"You have entered an invalid number into this field."});
        QCOMPARE(QApplication::focusWidget(), f.txtMax);
        QCOMPARE(f.txtMax->text(), QString());
    }

    void enteringTheFieldSelectsItsText()
    {
        Window w;
        Form1 &f = *w.form;
        f.SSTab1->setCurrentIndex(1);
        f.txtMax->setText(QStringLiteral("120"));
        f.txtMax->deselect();
        f.cmdRestore->setFocus();
        f.txtMax->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.txtMax->selectedText(), QStringLiteral("120"));
        QTest::keyClicks(f.txtMax, QStringLiteral("9"));
        QCOMPARE(f.txtMax->text(), QStringLiteral("9"));
    }

    void aboutIsLoadedOnce()
    {
        Window w;
        Form1 &f = *w.form;
        QVERIFY(!f.frmAbout());
        f.mnuAbout->trigger();
        FrmAbout *about = f.frmAbout();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("Trawlix v1.0"));
        QVERIFY(about->Label3->text().contains(QStringLiteral("Copyright")));
        const QPoint okPlace = about->Command1->pos();
        // Centred by the outer width.
        QCOMPARE(okPlace.x(), (qRound(6060 / 15.0) - about->Command1->width()) / 2);
        QCOMPARE(about->Label1->x(), (qRound(6060 / 15.0) - about->Label1->width()) / 2);
        QTest::mouseClick(about->Command1, Qt::LeftButton);
        QVERIFY(!about->isVisible());
        f.mnuAbout->trigger();
        QCOMPARE(f.frmAbout(), about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->loadCount(), 1);
        QCOMPARE(about->Command1->pos(), okPlace);
        // The main window stays usable: the About window is not modal.
        QVERIFY(!about->isModal());
    }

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
        if (inTopic.isEmpty())
            QVERIFY(widget->whatsThis().isEmpty());
        else
            QVERIFY2(widget->whatsThis().startsWith(inTopic), qPrintable(widget->whatsThis()));
    }

    void missingHelpFileIsNotAnError()
    {
        QFile::remove(folder->path(QStringLiteral("search.hlp")));
        Window w;
        QVERIFY(w.form->cmdFind->whatsThis().isEmpty());
        QVERIFY(w.form->isVisible());
    }

    void minimizeAndExit()
    {
        Window w;
        Form1 &f = *w.form;
        QTest::mouseClick(f.cmdMinimize, Qt::LeftButton);
        QVERIFY(f.isMinimized());
        f.mnuExit->trigger();
        QVERIFY(!f.isVisible());
    }

    void exitAfterAboutStillCloses()
    {
        Window w;
        w.form->mnuAbout->trigger();
        w.form->frmAbout()->Command1->click();
        QVERIFY(w.form->close());
        QVERIFY(!w.form->isVisible());
    }
};

TRAWLIX_TEST_MAIN(TestWindow)
#include "test_window.moc"
