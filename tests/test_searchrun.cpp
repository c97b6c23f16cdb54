// One search from Find It! to the reset: encoding, countdown, Add 30 Sec., the poll, Stop, the three ends and
// what runs nested inside a count.
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include "AnswerPages.h"
#include "app/Yield.h"
#include "engines/HttpRetriever.h"
#include "persistence/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace TestSupport;
using B = TestHttpServer::Behaviour;

namespace {
QList<AnswerResult> Results(const QByteArray &prefix, int n)
{
    QList<AnswerResult> results;
    for (int i = 0; i < n; ++i)
        results << AnswerResult{"http://" + prefix + ".example/" + QByteArray::number(i), prefix + " " + QByteArray::number(i),
                                "About " + prefix, 50};
    return results;
}

void CheckOnly(Form1 &f, std::initializer_list<int> engines)
{
    for (QCheckBox *box : f.engineCheck)
        box->setChecked(false);
    for (int engine : engines)
        f.engineCheck[engine]->setChecked(true);
}

void Find(Form1 &f, const QString &query)
{
    f.cboSearch->setEditText(query);
    f.cmdFind->click();
}

void VerifyIdle(Form1 &f)
{
    QCOMPARE(f.windowTitle(), QStringLiteral("Trawlix"));
    QVERIFY(f.lblTime->text().isEmpty());
    QVERIFY(f.Label13->text().isEmpty());
    for (QLabel *status : f.engineStatus)
        QCOMPARE(status->text(), QStringLiteral("Waiting."));
    QVERIFY(f.cboSearch->currentText().isEmpty());
    QCOMPARE(f.focusWidget(), f.cboSearch); // the window's focus, also while another window is active
    QVERIFY(f.cmdFind->isEnabled());
    QVERIFY(!f.cmdStop->isEnabled());
    QVERIFY(!f.cmdAdd->isEnabled());
    QVERIFY(!f.tmrTime->isActive());
    QVERIFY(!f.Timer1->isActive());
    QVERIFY(f.state.SearchHalted);
    QCOMPARE(f.state.LinkCount, qint64(0));
    QCOMPARE(f.state.TimeLeft, 0);
}
} // namespace

class TestSearchRun : public ProgramTest {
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

    void emptyQueryChangesNothing()
    {
        Window w;
        MessageBoxTesting::QueueAnswer(QMessageBox::Ok);
        Find(*w.form, QString());
        QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{"Please enter a query."});
        QCOMPARE(MessageBoxTesting::ShownBoxes().first().icon, BoxIcon::Exclamation);
        QVERIFY(w.form->cmdFind->isEnabled());
        QVERIFY(!w.form->cmdStop->isEnabled());
        QVERIFY(!w.form->tmrTime->isActive() && !w.form->Timer1->isActive());
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Trawlix"));
        QVERIFY(w.form->Label13->text().isEmpty());
        QVERIFY(!w.state.PendingExcite);
    }

    void queryEncoding_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("spaces only") << "   " << "";
        QTest::newRow("padded") << "  big red  " << "big+red";
        QTest::newRow("two spaces between") << "big  dog" << "big++dog";
        QTest::newRow("plus and others as typed") << "c++ & 100% \"x\" caf\u00e9" << "c+++&+100%+\"x\"+caf\u00e9";
        QTest::newRow("tab stays") << " a\tb " << "a\tb";
    }
    void queryEncoding()
    {
        QFETCH(QString, typed);
        QFETCH(QString, encoded);
        Window w;
        CheckOnly(*w.form, {});
        Find(*w.form, typed);
        QCOMPARE(w.state.EncodedQuery, encoded);
        QCOMPARE(w.state.SearchText, typed);
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Trawlix - [Searching for: ") + typed + QStringLiteral("]"));
        QVERIFY(!w.form->cmdFind->isEnabled());
        QVERIFY(w.form->cmdStop->isEnabled() && w.form->cmdAdd->isEnabled());
        QVERIFY(w.form->tmrTime->isActive() && w.form->Timer1->isActive());
        QCOMPARE(w.form->Label13->text(), QStringLiteral("0"));
        QVERIFY(w.form->lblTime->text().isEmpty());
    }

    void countdownFrom45()
    {
        Window w;
        CheckOnly(*w.form, {Excite});
        Find(*w.form, QStringLiteral("dog"));
        QCOMPARE(w.state.TimeLeft, 45);
        for (int shown = 44; shown >= 0; --shown) {
            w.form->on_tmrTime_timeout();
            QCOMPARE(w.form->lblTime->text(), QString::number(shown));
            QVERIFY(w.form->tmrTime->isActive());
        }
        w.form->on_tmrTime_timeout(); // the 46th tick ends it, without a message
        VerifyIdle(*w.form);
        QVERIFY(!w.form->engineHttp[Excite]->IsBusy());
        QVERIFY(OpenedDocuments().isEmpty());
    }

    void limitsThatEndAtTheFirstTick_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("too big for 16 bits") << "99999";
        QTest::newRow("empty") << "";
    }
    void limitsThatEndAtTheFirstTick()
    {
        QFETCH(QString, limit);
        Window w;
        w.form->txtMax->setText(limit);
        CheckOnly(*w.form, {});
        Find(*w.form, QStringLiteral("dog"));
        w.form->on_tmrTime_timeout();
        VerifyIdle(*w.form);
    }

    void fractionGoesToTheNearestWhole()
    {
        Window w;
        w.form->txtMax->setText(QStringLiteral("2.6"));
        CheckOnly(*w.form, {});
        Find(*w.form, QStringLiteral("dog"));
        QCOMPARE(w.state.TimeLeft, 3);
    }

    void addThirtySeconds()
    {
        Window w;
        CheckOnly(*w.form, {});
        Find(*w.form, QStringLiteral("dog"));
        w.form->on_tmrTime_timeout();
        QTest::mouseClick(w.form->cmdAdd, Qt::LeftButton);
        QCOMPARE(w.form->lblTime->text(), QStringLiteral("74"));
        QVERIFY(w.form->tmrTime->isActive());
        QCOMPARE(w.form->tmrTime->remainingTime() > 900, true); // restarted: a full second to the next tick
        w.state.TimeLeft = 32750;
        w.form->cmdAdd->click();
        QCOMPARE(w.form->lblTime->text(), QStringLiteral("32767"));
        w.form->cmdAdd->click();
        QCOMPARE(w.state.TimeLeft, 32767);
    }

    void noEngineSelected()
    {
        Window w;
        CheckOnly(*w.form, {});
        Find(*w.form, QStringLiteral("dog"));
        MessageBoxTesting::QueueAnswer(QMessageBox::Ok);
        w.form->on_Timer1_timeout();
        QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{"No links found!"});
        VerifyIdle(*w.form);
    }

    void unsupportedSearchCountsAsDone()
    {
        Window w;
        CheckOnly(*w.form, {Lycos, Magellan});
        w.form->optExact->setChecked(true);
        Find(*w.form, QStringLiteral("dog"));
        QCOMPARE(w.form->lblLycos->text(), QStringLiteral("Doesn't support search."));
        QCOMPARE(w.form->lblMagellan->text(), QStringLiteral("Doesn't support search."));
        MessageBoxTesting::QueueAnswer(QMessageBox::Ok);
        w.form->on_Timer1_timeout();
        QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{"No links found!"});
        VerifyIdle(*w.form);
        QTest::qWait(50);
        QVERIFY(server->targets().isEmpty());
    }

    void pollWaitsForEveryEngine()
    {
        Window w;
        CheckOnly(*w.form, {Excite});
        Find(*w.form, QStringLiteral("dog"));
        w.form->on_Timer1_timeout();
        QVERIFY(w.form->Timer1->isActive());
        QVERIFY(w.form->cmdStop->isEnabled());
    }

    void findClearsTheFlagsOfEnginesLeftOut()
    {
        Window w;
        w.state.PendingExcite = true; // left by a stopped search
        CheckOnly(*w.form, {});
        Find(*w.form, QStringLiteral("dog"));
        QVERIFY(!w.state.PendingExcite);
    }

    void endPaths_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("links");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("built");
        QTest::newRow("completion with links") << "poll" << true << QStringList{} << true;
        QTest::newRow("completion without links") << "poll" << false << QStringList{"No links found!"} << false;
        QTest::newRow("time-out with links") << "time" << true << QStringList{} << true;
        QTest::newRow("time-out without links") << "time" << false << QStringList{} << false;
        QTest::newRow("stop, yes") << "stop-yes" << true << QStringList{"Would you like to display the results already found?"} << true;
        QTest::newRow("stop, no") << "stop-no" << true << QStringList{"Would you like to display the results already found?"} << false;
        QTest::newRow("stop without links") << "stop-no" << false << QStringList{} << false;
    }
    void endPaths()
    {
        QFETCH(QString, end);
        QFETCH(bool, links);
        QFETCH(QStringList, boxes);
        QFETCH(bool, built);
        Window w;
        CheckOnly(*w.form, {});
        w.form->txtMax->setText(QStringLiteral("0"));
        Find(*w.form, QStringLiteral("red dog"));
        if (links) {
            folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, Results("lycos", 2)));
            w.state.LinkCount = 2;
        }
        if (end == QLatin1String("poll")) {
            if (!links)
                MessageBoxTesting::QueueAnswer(QMessageBox::Ok);
            w.form->on_Timer1_timeout();
        } else if (end == QLatin1String("time")) {
            w.form->on_tmrTime_timeout();
        } else {
            if (links)
                MessageBoxTesting::QueueAnswer(end == QLatin1String("stop-yes") ? QMessageBox::Yes : QMessageBox::No);
            QTest::mouseClick(w.form->cmdStop, Qt::LeftButton);
        }
        QCOMPARE(MessageBoxTesting::ShownTexts(), boxes);
        if (!boxes.isEmpty() && boxes.first().startsWith(QLatin1String("Would")))
            QCOMPARE(MessageBoxTesting::ShownBoxes().first().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(OpenedDocuments().size(), built ? 1 : 0);
        QCOMPARE(folder->exists(QStringLiteral("Queries/result.htm")), built);
        VerifyIdle(*w.form);
        QCOMPARE(w.form->cboSearch->itemText(0), QStringLiteral("red dog")); // history reloaded
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("red dog\r\n"));
    }

    void historyTakesTheBoxTextAtTheReset()
    {
        Window w;
        CheckOnly(*w.form, {});
        Find(*w.form, QStringLiteral("first"));
        w.form->cboSearch->setEditText(QStringLiteral("changed meanwhile"));
        w.form->cmdStop->click();
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("changed meanwhile\r\n"));
    }

    void previousPagesAreDeletedAtTheNextFind()
    {
        folder->write(QStringLiteral("Queries/result.htm"), "old page");
        folder->write(QStringLiteral("Queries/InfoSeek.htm"), "old answer");
        folder->write(QStringLiteral("Queries/notes.txt"), "kept");
        Window w;
        CheckOnly(*w.form, {});
        Find(*w.form, QStringLiteral("dog"));
        QVERIFY(!folder->exists(QStringLiteral("Queries/result.htm")));
        QVERIFY(!folder->exists(QStringLiteral("Queries/InfoSeek.htm")));
        QVERIFY(folder->exists(QStringLiteral("Queries/notes.txt")));
    }

    void autoMinimize()
    {
        Window w;
        w.form->chkMinimize->setChecked(true);
        CheckOnly(*w.form, {});
        Find(*w.form, QStringLiteral("dog"));
        QVERIFY(w.form->isMinimized());
        w.form->cmdStop->click();
        QVERIFY(w.form->isMinimized());
    }

    void minimizeDuringASearchKeepsItGoing()
    {
        Window w;
        CheckOnly(*w.form, {Excite});
        Find(*w.form, QStringLiteral("dog"));
        w.form->cmdMinimize->click();
        QVERIFY(w.form->tmrTime->isActive() && w.form->Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!server->targets().isEmpty(), 5000);
        QVERIFY(w.form->engineHttp[Excite]->IsBusy());
    }

    void exitDuringASearchEndsEverything()
    {
        Window w;
        CheckOnly(*w.form, {Excite});
        Find(*w.form, QStringLiteral("dog"));
        w.form->mnuExit->trigger();
        QVERIFY(!w.form->isVisible());
        QVERIFY(!w.form->tmrTime->isActive() && !w.form->Timer1->isActive());
        QVERIFY(!w.form->engineHttp[Excite]->IsBusy());
        QVERIFY(!folder->exists(QStringLiteral("searches")));
        QVERIFY(OpenedDocuments().isEmpty());
    }

    void endReportAfterStopIsIgnored()
    {
        Window w;
        CheckOnly(*w.form, {Excite});
        Find(*w.form, QStringLiteral("dog"));
        w.form->cmdStop->click();
        folder->writeProgramFile("\\Queries\\Excite.htm", "<dt><dt>");
        w.form->OnActivityReport(Excite, 0);
        QVERIFY(w.state.PendingExcite);
        QCOMPARE(w.state.LinkCount, qint64(0));
    }

    // A Stop click that arrives inside a count's yield ends the search right there.
    void stopInsideACount()
    {
        Window w;
        CheckOnly(*w.form, {Excite});
        Find(*w.form, QStringLiteral("dog"));
        w.form->CancelAllTransfers(); // the answer is taken as arrived: the retriever leaves the file alone
        folder->writeProgramFile("\\Queries\\Excite.htm", AnswerPage(Excite, false, Results("excite", 5)));
        bool stopped = false;
        SetYieldHook([&](long long) {
            if (!stopped && w.state.LinkCount == 2) {
                stopped = true;
                MessageBoxTesting::QueueAnswer(QMessageBox::Yes);
                w.form->cmdStop->click();
                // The page was built and opened, and the window reset, inside this yield.
                QCOMPARE(OpenedDocuments().size(), 1);
                QVERIFY(w.form->cmdFind->isEnabled());
            }
        });
        w.form->OnActivityReport(Excite, 0);
        SetYieldHook({});
        QVERIFY(stopped);
        QVERIFY(!w.state.PendingExcite);
        QCOMPARE(w.state.LinkCount, qint64(0)); // the paused count stopped at once
        // LinkCount was 2 when the page was built: two results, then the closing block.
        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QCOMPARE(page.count("<DT>"), 2);
        QVERIFY(page.endsWith("</table>\r\n"));
        VerifyIdle(*w.form);
    }

    // A time-out tick inside a count builds the page once; a poll tick there does not end the search.
    void ticksInsideACount()
    {
        Window w;
        CheckOnly(*w.form, {Excite, Lycos});
        w.form->txtMax->setText(QStringLiteral("0"));
        Find(*w.form, QStringLiteral("dog"));
        w.form->CancelAllTransfers(); // the answers are taken as arrived: the retrievers leave the files alone
        folder->writeProgramFile("\\Queries\\Excite.htm", AnswerPage(Excite, false, Results("excite", 3)));
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, Results("lycos", 3)));
        w.form->OnActivityReport(Lycos, 0);
        QCOMPARE(w.state.LinkCount, qint64(3));
        int ticks = 0;
        SetYieldHook([&](long long) {
            if (w.state.LinkCount == 4 && ticks == 0) {
                ++ticks;
                w.form->on_Timer1_timeout(); // Excite still pending: the search goes on
                QVERIFY(w.form->cmdStop->isEnabled());
                QVERIFY(OpenedDocuments().isEmpty());
            } else if (w.state.LinkCount == 5 && ticks == 1) {
                ++ticks;
                w.form->on_tmrTime_timeout(); // time is up: build and reset here
                QCOMPARE(OpenedDocuments().size(), 1);
                w.form->on_tmrTime_timeout(); // a late tick changes nothing
            }
        });
        w.form->OnActivityReport(Excite, 0);
        SetYieldHook({});
        QCOMPARE(ticks, 2);
        QCOMPARE(OpenedDocuments().size(), 1);
        QVERIFY(!w.state.PendingExcite);
        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QCOMPARE(page.count("<DT>"), 5); // closed at LinkCount 5: Excite's 3, then 2 of Lycos
        VerifyIdle(*w.form);
    }

    // Two engines answer, a third hangs: the search ends by time-out and builds its page from the two.
    void searchAgainstTheTestServer()
    {
        server->route("/search.gw", {B::Answer, 200, AnswerPage(Excite, false, Results("excite", 3)), {}});
        server->route("/cgi-bin/pursuit", {B::Answer, 200, AnswerPage(Lycos, false, Results("lycos", 2)), {}});
        Window w;
        CheckOnly(*w.form, {AltaVista, Excite, Lycos});
        w.form->txtMax->setText(QStringLiteral("1"));
        Find(*w.form, QStringLiteral("big dog"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.PendingExcite && !w.state.PendingLycos, 10000);
        QCOMPARE(w.form->Label13->text(), QStringLiteral("5"));
        QVERIFY(w.state.PendingAltaVista);
        QTRY_COMPARE_WITH_TIMEOUT(OpenedDocuments().size(), 1, 10000);
        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QCOMPARE(page.count("<DT>"), 5);
        QVERIFY(page.contains("Engine: Excite)") && page.contains("Engine: Lycos)"));
        QVERIFY(page.contains("Search results 1-5 for big dog"));
        QVERIFY(page.endsWith("</table>\r\n"));
        VerifyIdle(*w.form);
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("big dog\r\n"));
        QVERIFY(server->targets().contains("/search.gw?search=%2Bbig+%2Bdog&collection=web&showqbe=1&display=html2%2Clb"));
    }
};

TRAWLIX_TEST_MAIN(TestSearchRun)
#include "test_searchrun.moc"
