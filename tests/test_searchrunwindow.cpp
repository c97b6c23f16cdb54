// The search on the real main window, for what is the window's own: its widgets showing a search and its reset,
// the window minimized by the option and by its button, and Exit closing it during a search. The run itself is
// tested on a scripted window in test_searchrun.
#include "support/TestHttpServer.h"
#include "support/WindowSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace TestSupport;
using B = TestHttpServer::Behaviour;

namespace {
void CheckOnly(Window &f, std::initializer_list<int> engines)
{
    for (QCheckBox *box : f.ui.engineCheck)
        box->setChecked(false);
    for (int engine : engines)
        f.ui.engineCheck[engine]->setChecked(true);
}

void Find(Window &f, const QString &query)
{
    f.ui.cboSearch->setEditText(query);
    f.ui.cmdFind->click();
}
} // namespace

class TestSearchRunWindow : public ProgramTest {
    Q_OBJECT
    std::unique_ptr<TestHttpServer> server;

private slots:
    void init()
    {
        ProgramTest::init();
        server = std::make_unique<TestHttpServer>();
        server->setDefault({B::Hang, 200, {}, {}}); // engines that never answer unless a test says so
        PointEnginesAt(server->host());
    }

    // What the run shows reaches the widgets: the caption, the buttons and the counters while it searches, and
    // at the reset the idle window with the focus back in the query box.
    void widgetsShowTheSearchAndItsReset()
    {
        Window w;
        CheckOnly(w, {Excite});
        Find(w, QStringLiteral("dog"));
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Trawlix - [Searching for: dog]"));
        QVERIFY(!w.ui.cmdFind->isEnabled());
        QVERIFY(w.ui.cmdStop->isEnabled() && w.ui.cmdAdd->isEnabled());
        QCOMPARE(w.ui.Label13->text(), QStringLiteral("0"));
        w.ui.run->CountDown();
        QCOMPARE(w.ui.lblTime->text(), QStringLiteral("44"));
        w.ui.cmdAdd->click();
        QCOMPARE(w.ui.lblTime->text(), QStringLiteral("74"));
        QTest::mouseClick(w.ui.cmdStop, Qt::LeftButton);
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Trawlix"));
        QVERIFY(w.ui.lblTime->text().isEmpty());
        QVERIFY(w.ui.Label13->text().isEmpty());
        for (QLabel *status : w.ui.engineStatus)
            QCOMPARE(status->text(), QStringLiteral("Waiting."));
        QVERIFY(w.ui.cboSearch->currentText().isEmpty());
        QCOMPARE(w.form->focusWidget(), w.ui.cboSearch); // the window's focus, also while another window is active
        QVERIFY(w.ui.cmdFind->isEnabled());
        QVERIFY(!w.ui.cmdStop->isEnabled());
        QVERIFY(!w.ui.cmdAdd->isEnabled());
        QVERIFY(!w.ui.tmrTime->isActive());
        QVERIFY(!w.ui.Timer1->isActive());
    }

    void autoMinimize()
    {
        Window w;
        w.ui.chkMinimize->setChecked(true);
        CheckOnly(w, {});
        Find(w, QStringLiteral("dog"));
        QVERIFY(w.form->isMinimized());
        w.ui.cmdStop->click();
        QVERIFY(w.form->isMinimized());
    }

    void minimizeDuringASearchKeepsItGoing()
    {
        Window w;
        CheckOnly(w, {Excite});
        Find(w, QStringLiteral("dog"));
        w.ui.cmdMinimize->click();
        QVERIFY(w.ui.tmrTime->isActive() && w.ui.Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!server->targets().isEmpty(), 5000);
        QVERIFY(w.ui.engineHttp[Excite]->IsBusy());
    }

    void exitDuringASearchEndsEverything()
    {
        Window w;
        CheckOnly(w, {Excite});
        Find(w, QStringLiteral("dog"));
        w.ui.mnuExit->trigger();
        QVERIFY(!w.form->isVisible());
        QVERIFY(!w.ui.tmrTime->isActive() && !w.ui.Timer1->isActive());
        QVERIFY(!w.ui.engineHttp[Excite]->IsBusy());
        QVERIFY(!folder->exists(QStringLiteral("searches")));
        QVERIFY(OpenedDocuments().isEmpty());
    }
};

TRAWLIX_WINDOW_TEST_MAIN(TestSearchRunWindow)
#include "test_searchrunwindow.moc"
