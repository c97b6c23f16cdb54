// One search from Find It! to the reset: encoding, countdown, Add 30 Sec., the poll, Stop, the three ends and
// what runs nested inside a count. The run drives a scripted window; test_searchrunwindow keeps what is the
// real window's own.
#include "support/ScriptedWindow.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"
#include "support/TinyDisk.h"

#include "AnswerPages.h"
#include "base/core/Yield.h"
#include "base/engines/HttpRetriever.h"
#include "base/files/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace TestSupport;
using B = TestHttpServer::Behaviour;

namespace {
void CheckOnly(ScriptedWindow &window, std::initializer_list<int> engines)
{
    window.engines = {};
    for (int engine : engines)
        window.engines[size_t(engine)] = true;
}

void Find(ScriptedRun &w, const QString &query)
{
    w.window.query = query;
    w.ClickFind();
}

void VerifyIdle(const ScriptedRun &w)
{
    QCOMPARE(w.window.caption, QStringLiteral("Trawlix"));
    QVERIFY(w.window.time.isEmpty());
    QVERIFY(w.window.links.isEmpty());
    for (const QString &status : w.window.status)
        QCOMPARE(status, QStringLiteral("Waiting."));
    QVERIFY(w.window.query.isEmpty());
    QVERIFY(w.window.queryCleared > 0); // the reset emptied the query box and gave it the focus
    QVERIFY(w.window.findEnabled);
    QVERIFY(!w.window.stopEnabled);
    QVERIFY(!w.window.addEnabled);
    QVERIFY(!w.countdown->isActive());
    QVERIFY(!w.poll->isActive());
    QVERIFY(w.state.SearchHalted);
    QCOMPARE(w.state.LinkCount, qint64(0));
    QCOMPARE(w.state.TimeLeft, 0);
}
} // namespace

class TestSearchRun : public ProgramTest {
    Q_OBJECT
    std::unique_ptr<TestHttpServer> server;

    // Excite's answer of five results, taken as arrived, is counted; `action` runs once, inside the count's yield
    // at the second link. True when it ran.
    bool CountWithActionAtTheSecondLink(ScriptedRun &w, const std::function<void()> &action)
    {
        CheckOnly(w.window, {Excite});
        Find(w, QStringLiteral("dog"));
        w.transfers->CancelAllTransfers(); // the answer is taken as arrived: the retriever leaves the file alone
        folder->writeProgramFile("\\Queries\\Excite.htm", AnswerPage(Excite, false, Results("excite", 5)));
        bool ran = false;
        SetYieldHook([&](long long) {
            if (!ran && w.state.LinkCount == 2) {
                ran = true;
                action();
            }
        });
        w.transfers->OnActivityReport(Excite, 0);
        SetYieldHook({});
        return ran;
    }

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
        ScriptedRun w;
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        Find(w, QString());
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"Please enter a query."}));
        QCOMPARE(MessageBoxTesting::ShownBoxes().first().icon, BoxIcon::Exclamation);
        QVERIFY(w.window.findEnabled);
        QVERIFY(!w.window.stopEnabled);
        QVERIFY(!w.countdown->isActive() && !w.poll->isActive());
        QCOMPARE(w.window.caption, QStringLiteral("Trawlix"));
        QVERIFY(w.window.links.isEmpty());
        QVERIFY(!w.state.Pending(Excite));
    }

    void queryEncoding_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("spaces only") << "   " << "";
        QTest::newRow("padded") << "  big red  " << "big+red";
        QTest::newRow("two spaces between") << "big  dog" << "big++dog";
        QTest::newRow("meaningful characters escaped, others as typed")
            << "c++ & 100% \"x\" caf\u00e9" << "c%2B%2B+%26+100%25+\"x\"+caf\u00e9";
        QTest::newRow("names, separators and fragments") << "a=b;c#d" << "a%3Db%3Bc%23d";
        QTest::newRow("tab stays") << " a\tb " << "a\tb";
    }
    void queryEncoding()
    {
        QFETCH(QString, typed);
        QFETCH(QString, encoded);
        ScriptedRun w;
        CheckOnly(w.window, {});
        Find(w, typed);
        QCOMPARE(w.state.EncodedQuery, encoded);
        QCOMPARE(w.state.SearchText, typed);
        QCOMPARE(w.window.caption, QStringLiteral("Trawlix - [Searching for: ") + typed + QStringLiteral("]"));
        QVERIFY(!w.window.findEnabled);
        QVERIFY(w.window.stopEnabled && w.window.addEnabled);
        QVERIFY(w.countdown->isActive() && w.poll->isActive());
        QCOMPARE(w.window.links, QStringLiteral("0"));
        QVERIFY(w.window.time.isEmpty());
    }

    void countdownFrom45()
    {
        ScriptedRun w;
        CheckOnly(w.window, {Excite});
        Find(w, QStringLiteral("dog"));
        QCOMPARE(w.state.TimeLeft, 45);
        for (int shown = 44; shown >= 0; --shown) {
            w.run.CountDown();
            QCOMPARE(w.window.time, QString::number(shown));
            QVERIFY(w.countdown->isActive());
        }
        w.run.CountDown(); // the 46th tick ends it, without a message
        VerifyIdle(w);
        QVERIFY(!w.http[Excite]->IsBusy());
        QVERIFY(w.window.opened.isEmpty());
    }

    void limitsThatEndAtTheFirstTick_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("empty") << "";
    }
    void limitsThatEndAtTheFirstTick()
    {
        QFETCH(QString, limit);
        ScriptedRun w;
        w.window.timeLimit = limit;
        CheckOnly(w.window, {});
        Find(w, QStringLiteral("dog"));
        w.run.CountDown();
        VerifyIdle(w);
    }

    // A limit past what the countdown holds is held at its top, as Add 30 Sec. is, and shown at once.
    void limitTooBigIsHeld_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::newRow("five digits") << "99999";
        QTest::newRow("just past the top") << "32767.5";
        QTest::newRow("exponent") << "1e9";
        QTest::newRow("exponent past a double") << "1e999";
    }
    void limitTooBigIsHeld()
    {
        QFETCH(QString, limit);
        ScriptedRun w;
        w.window.timeLimit = limit;
        CheckOnly(w.window, {});
        Find(w, QStringLiteral("dog"));
        QCOMPARE(w.state.TimeLeft, 32767);
        QCOMPARE(w.window.time, QStringLiteral("32767"));
        w.run.CountDown();
        QCOMPARE(w.window.time, QStringLiteral("32766"));
        QVERIFY(w.countdown->isActive());
        QVERIFY(w.window.stopEnabled);
    }

    void fractionGoesToTheNearestWhole()
    {
        ScriptedRun w;
        w.window.timeLimit = QStringLiteral("2.6");
        CheckOnly(w.window, {});
        Find(w, QStringLiteral("dog"));
        QCOMPARE(w.state.TimeLeft, 3);
    }

    void addThirtySeconds()
    {
        ScriptedRun w;
        CheckOnly(w.window, {Excite}); // an engine that never answers keeps the poll from ending the search
        Find(w, QStringLiteral("dog"));
        w.run.CountDown();
        // A reference second started between the countdown's last start and the click: the countdown was
        // restarted by the click exactly when its next tick comes after the reference's.
        QStringList ticks;
        QTimer reference;
        reference.setSingleShot(true);
        reference.setTimerType(w.countdown->timerType());
        connect(&reference, &QTimer::timeout, [&ticks] { ticks << QStringLiteral("reference"); });
        connect(w.countdown, &QTimer::timeout, &reference, [&ticks] { ticks << QStringLiteral("countdown"); });
        reference.start(w.countdown->interval());
        w.ClickAdd();
        QCOMPARE(w.window.time, QStringLiteral("74"));
        QVERIFY(w.countdown->isActive());
        QCOMPARE(w.countdown->interval(), 1000);
        QVERIFY(QTest::qWaitFor([&ticks] { return ticks.size() >= 2; }, 10000));
        QCOMPARE(ticks.mid(0, 2), Strings({"reference", "countdown"}));
        QCOMPARE(w.window.time, QStringLiteral("73"));
        w.state.TimeLeft = 32750;
        w.ClickAdd();
        QCOMPARE(w.window.time, QStringLiteral("32767"));
        w.ClickAdd();
        QCOMPARE(w.state.TimeLeft, 32767);
    }

    void noEngineSelected()
    {
        ScriptedRun w;
        CheckOnly(w.window, {});
        Find(w, QStringLiteral("dog"));
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.run.CheckCompletion();
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"No links found!"}));
        VerifyIdle(w);
    }

    void unsupportedSearchCountsAsDone()
    {
        ScriptedRun w;
        CheckOnly(w.window, {Lycos, Magellan});
        w.window.mode = SearchMode::Exact;
        Find(w, QStringLiteral("dog"));
        QCOMPARE(w.window.status[Lycos], QStringLiteral("Doesn't support search."));
        QCOMPARE(w.window.status[Magellan], QStringLiteral("Doesn't support search."));
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.run.CheckCompletion();
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"No links found!"}));
        VerifyIdle(w);
        // Nothing was started, so nothing can still reach the server.
        QVERIFY(!w.http[Lycos]->IsBusy() && !w.http[Magellan]->IsBusy());
        QVERIFY(DrainPostedEvents());
        QVERIFY(server->targets().isEmpty());
    }

    void pollWaitsForEveryEngine()
    {
        ScriptedRun w;
        CheckOnly(w.window, {Excite});
        Find(w, QStringLiteral("dog"));
        w.run.CheckCompletion();
        QVERIFY(w.poll->isActive());
        QVERIFY(w.window.stopEnabled);
    }

    void findClearsTheFlagsOfEnginesLeftOut()
    {
        ScriptedRun w;
        w.state.SetPending(Excite, true); // left by a stopped search
        CheckOnly(w.window, {});
        Find(w, QStringLiteral("dog"));
        QVERIFY(!w.state.Pending(Excite));
    }

    void endPaths_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("links");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("built");
        QTest::newRow("completion with links") << "poll" << true << QStringList{} << true;
        QTest::newRow("completion without links") << "poll" << false << Strings({"No links found!"}) << false;
        QTest::newRow("time-out with links") << "time" << true << QStringList{} << true;
        QTest::newRow("time-out without links") << "time" << false << QStringList{} << false;
        QTest::newRow("stop, yes") << "stop-yes" << true << Strings({"Would you like to display the results already found?"}) << true;
        QTest::newRow("stop, no") << "stop-no" << true << Strings({"Would you like to display the results already found?"}) << false;
        QTest::newRow("stop without links") << "stop-no" << false << QStringList{} << false;
    }
    void endPaths()
    {
        QFETCH(QString, end);
        QFETCH(bool, links);
        QFETCH(QStringList, boxes);
        QFETCH(bool, built);
        ScriptedRun w;
        CheckOnly(w.window, {});
        w.window.timeLimit = QStringLiteral("0");
        Find(w, QStringLiteral("red dog"));
        if (links) {
            folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, Results("lycos", 2)));
            w.state.LinkCount = 2;
        }
        if (end == QLatin1String("poll")) {
            if (!links)
                MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
            w.run.CheckCompletion();
        } else if (end == QLatin1String("time")) {
            w.run.CountDown();
        } else {
            if (links)
                MessageBoxTesting::QueueAnswer(end == QLatin1String("stop-yes") ? BoxAnswer::Yes : BoxAnswer::No);
            w.ClickStop();
        }
        QCOMPARE(MessageBoxTesting::ShownTexts(), boxes);
        if (!boxes.isEmpty() && boxes.first().startsWith(QLatin1String("Would")))
            QCOMPARE(MessageBoxTesting::ShownBoxes().first().buttons, BoxButtons::YesNo);
        QCOMPARE(w.window.opened.size(), built ? 1 : 0);
        QCOMPARE(folder->exists(QStringLiteral("Queries/result.htm")), built);
        VerifyIdle(w);
        QCOMPARE(w.window.history.value(0), QByteArray("red dog")); // history reloaded
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("red dog\r\n"));
    }

    void historyTakesTheBoxTextAtTheReset()
    {
        ScriptedRun w;
        CheckOnly(w.window, {});
        Find(w, QStringLiteral("first"));
        w.window.query = QStringLiteral("changed meanwhile");
        w.ClickStop();
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("changed meanwhile\r\n"));
    }

    void previousPagesAreDeletedAtTheNextFind()
    {
        folder->write(QStringLiteral("Queries/result.htm"), "old page");
        folder->write(QStringLiteral("Queries/InfoSeek.htm"), "old answer");
        folder->write(QStringLiteral("Queries/notes.txt"), "kept");
        // Links of every kind go too, and only the links: what they point at stays.
        QTemporaryDir outside;
        QFile target(outside.filePath(QStringLiteral("target.htm")));
        QVERIFY(target.open(QIODevice::WriteOnly) && target.write("outside") == 7);
        target.close();
        QVERIFY(QFile::link(target.fileName(), folder->path(QStringLiteral("Queries/Lycos.htm"))));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("none")), folder->path(QStringLiteral("Queries/Excite.HTM"))));
        QVERIFY(QFile::link(outside.path(), folder->path(QStringLiteral("Queries/Magellan.htm"))));
        ScriptedRun w;
        CheckOnly(w.window, {});
        Find(w, QStringLiteral("dog"));
        QCOMPARE(QDir(folder->path(QStringLiteral("Queries"))).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 Strings({"notes.txt"}));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("outside"));
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("none"))));
    }

    // Each engine that fails says how in its status line and counts as answered; nothing of it is counted or
    // scraped, and the search ends as soon as the last engine is through.
    void failedEnginesCountAsAnswered()
    {
        server->route("/search.gw", {B::Answer, 500, AnswerPage(Excite, false, Results("excite", 3)), {}});
        server->route("/Titles", {B::Answer, 200, AnswerPage(Infoseek, false, Results("infoseek", 3)), {}});
        server->addHeaders("/Titles", "Content-Encoding: gzip\r\n");
        server->route("/cgi-bin/pursuit", {B::Answer, 200, AnswerPage(Lycos, false, Results("lycos", 2)), {}});
        PointEnginesAt(QStringLiteral("no-such-host.invalid"), {AltaVista});
        PointEnginesAt(QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::RefusingPort()), {Magellan});
        ScriptedRun w;
        Find(w, QStringLiteral("big dog"));
        w.poll->stop(); // the test ticks the poll itself, after looking at the answered engines
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(AltaVista) && !w.state.Pending(Excite) && !w.state.Pending(Infoseek)
                                     && !w.state.Pending(Lycos) && !w.state.Pending(Magellan),
                                 15000);
        QCOMPARE(w.window.status[AltaVista], QStringLiteral("Host not found."));
        QCOMPARE(w.window.status[Excite], QStringLiteral("Server error 500."));
        QCOMPARE(w.window.status[Infoseek], QStringLiteral("Unreadable answer."));
        QCOMPARE(w.window.status[Lycos], QStringLiteral("Finished."));
        QCOMPARE(w.window.status[Magellan], QStringLiteral("Connection refused."));
        QCOMPARE(w.window.links, QStringLiteral("2"));
        QVERIFY(!folder->exists(QStringLiteral("Queries/Excite.htm")));
        QVERIFY(!folder->exists(QStringLiteral("Queries/InfoSeek.htm")));
        w.run.CheckCompletion(); // every engine is through: the search ends at this poll
        QCOMPARE(w.window.opened.size(), 1);
        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QCOMPARE(page.count("<DT>"), 2);
        QVERIFY(page.contains("Engine: Lycos)"));
        QVERIFY(!page.contains("Engine: Excite)") && !page.contains("Engine: Infoseek)"));
        VerifyIdle(w);
    }

    // An answer that does not fit on the disk (a real tiny tmpfs) is not taken for one: nothing of it is counted.
    void answerThatDoesNotFitIsAFailure()
    {
        TinyDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("Queries")));
        SetProgramDir(disk.path());
        server->route("/search.gw", {B::Answer, 200, QByteArray(200 * 1024, 'x').replace("xxxx", "<dt>"), {}});
        ScriptedRun w;
        CheckOnly(w.window, {Excite});
        Find(w, QStringLiteral("dog"));
        w.poll->stop(); // the test ticks the poll itself, after looking at the answered engines
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(Excite), 10000);
        QCOMPARE(w.window.status[Excite], QStringLiteral("Can't save answer."));
        QCOMPARE(w.window.links, QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(disk.path(QStringLiteral("Queries/Excite.htm"))));
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.run.CheckCompletion();
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"No links found!"}));
    }

    // Without a Queries folder no engine is asked: each says why, and the search ends at the next poll.
    void missingQueriesFolderIsReported()
    {
        folder = std::make_unique<ProgramFolder>(/*withQueries=*/false);
        server->setDefault({B::Answer, 200, "<dt>", {}});
        ScriptedRun w;
        CheckOnly(w.window, {Excite, Lycos});
        Find(w, QStringLiteral("dog"));
        w.poll->stop(); // the test ticks the poll itself, after looking at the answered engines
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(Excite) && !w.state.Pending(Lycos), 5000);
        QCOMPARE(w.window.status[Excite], QStringLiteral("No Queries folder."));
        QCOMPARE(w.window.status[Lycos], QStringLiteral("No Queries folder."));
        QVERIFY(DrainPostedEvents());
        QVERIFY(server->targets().isEmpty());
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.run.CheckCompletion();
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"No links found!"}));
        VerifyIdle(w);
    }

    void endReportAfterStopIsIgnored()
    {
        ScriptedRun w;
        CheckOnly(w.window, {Excite});
        Find(w, QStringLiteral("dog"));
        w.ClickStop();
        folder->writeProgramFile("\\Queries\\Excite.htm", "<dt><dt>");
        w.transfers->OnActivityReport(Excite, 0);
        QVERIFY(w.state.Pending(Excite));
        QCOMPARE(w.state.LinkCount, qint64(0));
    }

    // A Stop click that arrives inside a count's yield ends the search right there.
    void stopInsideACount()
    {
        ScriptedRun w;
        QVERIFY(CountWithActionAtTheSecondLink(w, [&] {
            MessageBoxTesting::QueueAnswer(BoxAnswer::Yes);
            w.ClickStop();
            // The page was built and opened, and the window reset, inside this yield.
            QCOMPARE(w.window.opened.size(), 1);
            QVERIFY(w.window.findEnabled);
        }));
        QVERIFY(!w.state.Pending(Excite));
        QCOMPARE(w.state.LinkCount, qint64(0)); // the paused count stopped at once
        // LinkCount was 2 when the page was built: two results, then the closing block.
        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QCOMPARE(page.count("<DT>"), 2);
        QVERIFY(page.endsWith("</table>\r\n"));
        VerifyIdle(w);
    }

    // Exit inside a count's yield: the count stops at its next position, so the program can end at once. The
    // window's closing abandons the run; that is all Exit does to it.
    void exitInsideACount()
    {
        ScriptedRun w;
        QVERIFY(CountWithActionAtTheSecondLink(w, [&] { w.run.Abandon(); }));
        QCOMPARE(w.state.LinkCount, qint64(2)); // not one position further
        QVERIFY(w.window.opened.isEmpty());
    }

    // One engine sends header lines forever: the four others are answered and counted, the endless one fails
    // with its own text, the search ends, and the next search sends all its requests and is answered.
    void endlessEngineHoldsUpNoOther()
    {
        server->route("/cgi-bin/query", {B::EndlessHeaders, 200, {}, {}});
        server->route("/search.gw", {B::Answer, 200, AnswerPage(Excite, false, Results("excite", 3)), {}});
        server->route("/Titles", {B::Answer, 200, AnswerPage(Infoseek, false, Results("infoseek", 3)), {}});
        server->route("/cgi-bin/pursuit", {B::Answer, 200, AnswerPage(Lycos, false, Results("lycos", 2)), {}});
        server->route("/searcher.cgi", {B::Answer, 200, AnswerPage(Magellan, false, Results("magellan", 2)), {}});
        ScriptedRun w;
        const auto allAnswered = [&w] {
            return !w.state.Pending(AltaVista) && !w.state.Pending(Excite) && !w.state.Pending(Infoseek)
                && !w.state.Pending(Lycos) && !w.state.Pending(Magellan);
        };
        w.window.mode = SearchMode::Any;
        Find(w, QStringLiteral("dog"));
        w.poll->stop(); // the test ticks the poll itself, after looking at the answered engines
        QTRY_VERIFY_WITH_TIMEOUT(allAnswered(), 30000);
        QCOMPARE(w.window.status[AltaVista], QStringLiteral("Answer too large."));
        for (int engine : {Excite, Infoseek, Lycos, Magellan})
            QCOMPARE(w.window.status[size_t(engine)], QStringLiteral("Finished."));
        QCOMPARE(w.window.links, QStringLiteral("10"));
        w.run.CheckCompletion();
        QCOMPARE(w.window.opened.size(), 1);
        VerifyIdle(w);

        server->clearTargets();
        server->route("/cgi-bin/query", {B::Answer, 200, AnswerPage(AltaVista, false, Results("altavista", 1)), {}});
        Find(w, QStringLiteral("cat"));
        w.poll->stop();
        QTRY_VERIFY_WITH_TIMEOUT(allAnswered(), 30000);
        QCOMPARE(server->targets().size(), 5);
        for (const QString &status : w.window.status)
            QCOMPARE(status, QStringLiteral("Finished."));
        QCOMPARE(w.window.links, QStringLiteral("11"));
    }

    // A time-out tick inside a count builds the page once; a poll tick there does not end the search.
    void ticksInsideACount()
    {
        ScriptedRun w;
        CheckOnly(w.window, {Excite, Lycos});
        w.window.timeLimit = QStringLiteral("0");
        Find(w, QStringLiteral("dog"));
        w.transfers->CancelAllTransfers(); // the answers are taken as arrived: the retrievers leave the files alone
        folder->writeProgramFile("\\Queries\\Excite.htm", AnswerPage(Excite, false, Results("excite", 3)));
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, Results("lycos", 3)));
        w.transfers->OnActivityReport(Lycos, 0);
        QCOMPARE(w.state.LinkCount, qint64(3));
        int ticks = 0;
        SetYieldHook([&](long long) {
            if (w.state.LinkCount == 4 && ticks == 0) {
                ++ticks;
                w.run.CheckCompletion(); // Excite still pending: the search goes on
                QVERIFY(w.window.stopEnabled);
                QVERIFY(w.window.opened.isEmpty());
            } else if (w.state.LinkCount == 5 && ticks == 1) {
                ++ticks;
                w.run.CountDown(); // time is up: build and reset here
                QCOMPARE(w.window.opened.size(), 1);
                w.run.CountDown(); // a late tick changes nothing
            }
        });
        w.transfers->OnActivityReport(Excite, 0);
        SetYieldHook({});
        QCOMPARE(ticks, 2);
        QCOMPARE(w.window.opened.size(), 1);
        QVERIFY(!w.state.Pending(Excite));
        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QCOMPARE(page.count("<DT>"), 5); // closed at LinkCount 5: Excite's 3, then 2 of Lycos
        VerifyIdle(w);
    }

    // An engine that answered in Shift_JIS before sends, this time, a head and a part of its answer; the search
    // ends before the rest comes, and the part is read with the charset of its own head: KOI8-R, or none (the
    // page's own <meta> then, ISO-8859-5). Read in Shift_JIS, the title would end in U+FFFD.
    void partOfAnAnswerIsReadWithItsOwnCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("charset named, Stop")
            << QByteArray("text/html; charset=KOI8-R") << "stop" << QByteArray("Caf\xd0\x98");
        QTest::newRow("none named, Stop") << QByteArray("text/html") << "stop" << QByteArray("Caf\xd1\x89");
        QTest::newRow("charset named, time-out")
            << QByteArray("text/html; charset=KOI8-R") << "time" << QByteArray("Caf\xd0\x98");
    }
    void partOfAnAnswerIsReadWithItsOwnCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QString, end);
        QFETCH(QByteArray, title);
        QByteArray page = AnswerPage(Excite, false, {{"http://e/", "Caf\xe9", "words", 1}});
        page.replace("<head>", "<head><meta charset=\"iso-8859-5\">");
        server->route("/search.gw", {B::Answer, 200, page, {}});
        server->addHeaders("/search.gw", "Content-Type: text/html; charset=Shift_JIS\r\n");
        server->route("/cgi-bin/pursuit", {B::Answer, 200, AnswerPage(Lycos, false, Results("lycos", 2)), {}});
        ScriptedRun w;
        CheckOnly(w.window, {Excite, Lycos});
        w.window.timeLimit = QStringLiteral("600");
        Find(w, QStringLiteral("dog"));
        QTRY_COMPARE_WITH_TIMEOUT(w.window.opened.size(), 1, 10000); // both answered: the poll built the page
        QCOMPARE(w.transfers->DeclaredCharset(Excite), QByteArray("Shift_JIS"));

        // A head that says the body is longer than what comes: the transfer is still reading when the search ends.
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType
                                + "\r\nContent-Length: " + QByteArray::number(page.size() * 2) + "\r\n\r\n";
        server->route("/search.gw", {B::RawThenHang, 200, head + page, {}});
        Find(w, QStringLiteral("cat"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(Lycos) && folder->read(QStringLiteral("Queries/Excite.htm")) == page,
                                 10000);
        QCOMPARE(w.window.status[Excite], QStringLiteral("Reading..."));
        if (end == QLatin1String("stop")) {
            MessageBoxTesting::QueueAnswer(BoxAnswer::Yes);
            w.ClickStop();
        } else {
            w.state.TimeLeft = 0;
            w.run.CountDown();
        }
        QCOMPARE(w.window.opened.size(), 2);
        const QByteArray results = folder->read(QStringLiteral("Queries/result.htm"));
        QVERIFY2(results.contains("\">" + title + "</a><br>"), results.constData());
        VerifyIdle(w);
    }

    // Two engines answer, a third hangs: the search ends by time-out and builds its page from the two.
    void searchAgainstTheTestServer()
    {
        server->route("/search.gw", {B::Answer, 200, AnswerPage(Excite, false, Results("excite", 3)), {}});
        server->route("/cgi-bin/pursuit", {B::Answer, 200, AnswerPage(Lycos, false, Results("lycos", 2)), {}});
        ScriptedRun w;
        CheckOnly(w.window, {AltaVista, Excite, Lycos});
        w.window.timeLimit = QStringLiteral("1");
        Find(w, QStringLiteral("big dog"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(Excite) && !w.state.Pending(Lycos), 10000);
        QCOMPARE(w.window.links, QStringLiteral("5"));
        QVERIFY(w.state.Pending(AltaVista));
        QTRY_COMPARE_WITH_TIMEOUT(w.window.opened.size(), 1, 10000);
        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QCOMPARE(page.count("<DT>"), 5);
        QVERIFY(page.contains("Engine: Excite)") && page.contains("Engine: Lycos)"));
        QVERIFY(page.contains("Search results 1-5 for big dog"));
        QVERIFY(page.endsWith("</table>\r\n"));
        VerifyIdle(w);
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("big dog\r\n"));
        QVERIFY(server->targets().contains("/search.gw?search=%2Bbig+%2Bdog&collection=web&showqbe=1&display=html2%2Clb"));
    }
};

TRAWLIX_TEST_MAIN(TestSearchRun)
#include "test_searchrun.moc"
