// The search run without a window: what it reads from the window, what it shows there, and when.
#include "support/ScriptedWindow.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include "AnswerPages.h"
#include "base/engines/LocalEnginesReadiness.h"
#include "base/files/ProgramDir.h"
#include "base/run/SearchRun.h"

#include <QDir>
#include <QHostInfo>
#include <QLockFile>
#include <QProcess>
#include <QTimer>

#include <chrono>

using namespace TestSupport;
using B = TestHttpServer::Behaviour;

namespace {
void VerifyIdle(const ScriptedWindow &window, const SearchState &state)
{
    QCOMPARE(window.caption, QStringLiteral("Trawlix"));
    QVERIFY(window.findEnabled && !window.stopEnabled && !window.addEnabled);
    QVERIFY(window.time.isEmpty() && window.links.isEmpty());
    for (const QString &status : window.status)
        QCOMPARE(status, QStringLiteral("Waiting."));
    QVERIFY(window.query.isEmpty());
    QVERIFY(state.SearchHalted);
    QCOMPARE(state.LinkCount, qint64(0));
    QCOMPARE(state.TimeLeft, 0);
}
} // namespace

class TestSearchCore : public ProgramTest {
    Q_OBJECT
    std::unique_ptr<TestHttpServer> server;
    std::unique_ptr<ScriptedRun> scripted; // the run, its window and its state, new for each test
    ScriptedWindow *window = nullptr;
    SearchRun *run = nullptr;
    SearchState *state = nullptr;

private slots:
    void init()
    {
        ProgramTest::init();
        server = std::make_unique<TestHttpServer>();
        server->setDefault({B::Hang, 200, {}, {}});
        PointEnginesAt(server->host());
        scripted = std::make_unique<ScriptedRun>();
        window = &scripted->window;
        run = &scripted->run;
        state = &scripted->state;
    }
    void cleanup()
    {
        scripted.reset();
        ProgramTest::cleanup();
    }

    void countdownEndsWithoutAMessage()
    {
        window->engines = {};
        window->timeLimit = QStringLiteral("2");
        window->query = QStringLiteral(" two  words ");
        run->FindIt();
        QCOMPARE(window->caption, QStringLiteral("Trawlix - [Searching for:  two  words ]"));
        QCOMPARE(state->EncodedQuery, QStringLiteral("two++words"));
        QVERIFY(!window->findEnabled && window->stopEnabled && window->addEnabled);
        QCOMPARE(window->links, QStringLiteral("0"));
        QVERIFY(window->time.isEmpty()); // untouched until the first tick
        QStringList shown;
        for (int tick = 0; tick < 2; ++tick) {
            run->CountDown();
            shown << window->time;
        }
        QCOMPARE(shown, Strings({"1", "0"}));
        run->CountDown();
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
        VerifyIdle(*window, *state);
        QCOMPARE(window->history, QList<QByteArray>{" two  words "});
    }

    void emptyQueryAsksAndChangesNothing()
    {
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        run->FindIt();
        QCOMPARE(MessageBoxTesting::ShownBoxes().size(), 1);
        QCOMPARE(MessageBoxTesting::ShownBoxes().first().icon, BoxIcon::Exclamation);
        QVERIFY(window->findEnabled && !window->stopEnabled);
        QCOMPARE(window->caption, QStringLiteral("Trawlix"));
        QVERIFY(!state->Pending(Excite));
    }

    void unsupportedEnginesAreDoneAtOnce()
    {
        window->engines = {false, false, false, true, true};
        window->mode = SearchMode::Exact;
        window->query = QStringLiteral("dog");
        run->FindIt();
        QCOMPARE(window->status[Lycos], QStringLiteral("Doesn't support search."));
        QCOMPARE(window->status[Magellan], QStringLiteral("Doesn't support search."));
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        run->CheckCompletion();
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"No links found!"}));
        VerifyIdle(*window, *state);
    }

    // One engine answers over real HTTP; the poll then builds the page and hands it off.
    void answeredSearchBuildsAndHandsOff()
    {
        server->answer("/search.gw", AnswerPage(Excite, false, Results("excite", 3)));
        window->engines = {false, true, false, false, false};
        window->query = QStringLiteral("dog");
        run->FindIt();
        StopPoll(); // the test ticks the poll itself, after looking at the answered engine
        QVERIFY(state->Pending(Excite));
        QTRY_VERIFY_WITH_TIMEOUT(!state->Pending(Excite), 10000);
        QCOMPARE(window->linksShown, Strings({"0", "1", "2", "3"}));
        QCOMPARE(window->status[Excite], QStringLiteral("Finished."));
        run->CheckCompletion();
        QCOMPARE(window->progressOpened, 1);
        QCOMPARE(window->progressClosed, 1);
        QCOMPARE(window->progress, 100);
        QCOMPARE(window->opened, QStringList{ProgramPath(QStringLiteral("\\queries\\result.htm"))});
        const QByteArray page = ReadProgramFile("\\queries\\result.htm");
        QCOMPARE(page.count("<DT>"), 3);
        VerifyIdle(*window, *state);
    }

    // When the last engine is done, the completion check runs at the next event pass, not at the poll's next
    // tick: the poll is set an hour apart here, so only that check can end these searches. An engine done
    // inside Find It! (Lycos and Magellan serve no exact phrase) ends it once Find It! has returned.
    void lastEngineDoneEndsTheSearchAtOnce_data()
    {
        QTest::addColumn<QList<bool>>("engines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("pageOpened");
        QTest::newRow("answered") << QList<bool>{false, true, false, false, false} << int(SearchMode::All) << 200 << true;
        QTest::newRow("failed") << QList<bool>{false, true, false, false, false} << int(SearchMode::All) << 500 << false;
        QTest::newRow("unsupported") << QList<bool>{false, false, false, true, true} << int(SearchMode::Exact) << 200 << false;
    }
    void lastEngineDoneEndsTheSearchAtOnce()
    {
        QFETCH(QList<bool>, engines);
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(bool, pageOpened);
        server->answer("/search.gw", AnswerPage(Excite, false, Results("excite", 3)), status);
        run->findChild<QTimer *>(QStringLiteral("Timer1"))->setInterval(std::chrono::hours(1));
        std::copy(engines.begin(), engines.end(), window->engines.begin());
        window->mode = SearchMode(mode);
        window->query = QStringLiteral("dog");
        run->FindIt();
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
        if (!pageOpened)
            MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        QTRY_VERIFY_WITH_TIMEOUT(window->findEnabled, 10000);
        QCOMPARE(window->opened.size(), pageOpened ? 1 : 0);
        QCOMPARE(MessageBoxTesting::ShownTexts(), pageOpened ? QStringList() : Strings({"No links found!"}));
        VerifyIdle(*window, *state);
    }

    // An end path that stopped the poll before the last engine's check came is not ended again by that check.
    void stoppedSearchIsNotEndedAgain()
    {
        window->engines = {false, false, false, true, true};
        window->mode = SearchMode::Exact;
        window->query = QStringLiteral("dog");
        run->FindIt(); // both engines done: the check is queued
        run->Stop(); // no links: a reset without a question
        VerifyIdle(*window, *state);
        QCoreApplication::sendPostedEvents();
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
        QCOMPARE(window->queryCleared, 1);
    }

    // The options are read when they are needed: the request takes the collection chosen at Find It!, the count
    // the one chosen when the answer arrives.
    void collectionIsReadWhenEachStepNeedsIt()
    {
        server->answer("/cgi-bin/query", AnswerPage(AltaVista, true, Results("news", 2)));
        window->engines = {true, false, false, false, false};
        window->query = QStringLiteral("dog");
        run->FindIt();
        StopPoll(); // the search is ended by Stop, after its count is looked at
        window->collection = 1; // before the first event pass: the request has not left yet
        QTRY_VERIFY_WITH_TIMEOUT(!state->Pending(AltaVista), 10000);
        QCOMPARE(server->targets().size(), 1);
        QVERIFY(server->targets().first().contains("what=web"));
        QCOMPARE(state->LinkCount, qint64(2)); // counted with the Usenet marker
        MessageBoxTesting::QueueAnswer(BoxAnswer::No);
        run->Stop();
        QVERIFY(window->opened.isEmpty());
        VerifyIdle(*window, *state);
    }

    // Two windows of one program folder: while one searches, the other's Find It! says so and touches nothing of
    // it (its answer pages stay); once the first has ended, the second searches.
    void secondWindowOnTheFolderWaitsItsTurn()
    {
        ScriptedWindow otherWindow;
        SearchRun other(otherWindow);
        SearchState &otherState = other.State();
        window->query = QStringLiteral("alpha");
        run->FindIt();
        QVERIFY(!window->findEnabled);
        folder->writeProgramFile("\\Queries\\Excite.htm", "alpha's answer");
        otherWindow.query = QStringLiteral("beta");
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        other.FindIt();
        QCOMPARE(MessageBoxTesting::ShownTexts(),
                 Strings({"Another Trawlix window is searching in this program folder. Please search again when its "
                          "search has ended."}));
        QCOMPARE(otherWindow.caption, QStringLiteral("Trawlix"));
        QVERIFY(otherWindow.findEnabled && !otherState.Pending(Excite));
        QCOMPARE(folder->read(QStringLiteral("Queries/Excite.htm")), QByteArray("alpha's answer"));
        run->Stop(); // nothing counted: the search ends at once
        VerifyIdle(*window, *state);
        other.FindIt();
        QCOMPARE(otherWindow.caption, QStringLiteral("Trawlix - [Searching for: beta]"));
        QVERIFY(folder->read(QStringLiteral("Queries/Excite.htm")) != "alpha's answer"); // deleted by its Find It!
        other.Stop();
    }

    // A window that ended without its reset (killed) leaves the folder free for the next search.
    void lockOfAnEndedWindowIsTakenOver()
    {
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QLockFile lock(folder->path(QStringLiteral("Queries/.search.lock")));
        QVERIFY(lock.tryLock(0));
        qint64 pid = 0;
        QString host, app;
        QVERIFY(lock.getLockInfo(&pid, &host, &app));
        lock.unlock();
        folder->write(QStringLiteral("Queries/.search.lock"), QByteArray::number(endedPid) + '\n' +
                                                                  app.toUtf8() + '\n' + host.toUtf8() + '\n');
        window->query = QStringLiteral("dog");
        run->FindIt();
        QCOMPARE(window->caption, QStringLiteral("Trawlix - [Searching for: dog]"));
        run->Stop();
    }

    // While the keeper prepares the local engines (the first start's indexing), a search that needs one of them
    // is told so and sends nothing, not even to the engines with hosts of the user's own; a search that needs none
    // goes on.
    void searchWhileTheLocalEnginesArePrepared_data()
    {
        QTest::addColumn<QList<int>>("withoutOwnHost");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("refused");
        QTest::newRow("every engine has a host of the user's own") << QList<int>{} << QList<int>{0, 1, 2, 3, 4} << false;
        QTest::newRow("one engine has none") << QList<int>{Lycos} << QList<int>{0, 1, 2, 3, 4} << true;
        QTest::newRow("the engine without one is not selected") << QList<int>{Lycos} << QList<int>{Excite, Infoseek} << false;
    }
    void searchWhileTheLocalEnginesArePrepared()
    {
        QFETCH(QList<int>, withoutOwnHost);
        QFETCH(QList<int>, selected);
        QFETCH(bool, refused);
        for (int engine : withoutOwnHost)
            PointEnginesAt(QString(), {engine}); // an empty host counts as none
        window->engines = {false, false, false, false, false};
        for (int engine : selected)
            window->engines[size_t(engine)] = true;
        QVERIFY(QDir().mkpath(folder->path(QStringLiteral("engine-service"))));
        QLockFile preparing(folder->path(QStringLiteral("engine-service/preparing.lock")));
        QVERIFY(preparing.tryLock(0));
        folder->write(QStringLiteral("engine-service/progress"), "40\n");
        window->query = QStringLiteral("dog");
        if (refused)
            MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        run->FindIt();
        if (!refused) {
            QCOMPARE(window->caption, QStringLiteral("Trawlix - [Searching for: dog]"));
            QTRY_COMPARE_WITH_TIMEOUT(server->targets().size(), selected.size(), 60000);
            run->Stop();
            return;
        }
        QCOMPARE(MessageBoxTesting::ShownTexts(),
                 Strings({"The local engines are still being prepared (the package catalogue is being indexed). Please "
                          "search again when they are ready."}));
        QCOMPARE(MessageBoxTesting::ShownBoxes().first().icon, BoxIcon::Exclamation);
        QCOMPARE(window->caption, QStringLiteral("Trawlix"));
        QVERIFY(window->findEnabled && !window->stopEnabled);
        QVERIFY(!state->Pending(AltaVista) && !state->Pending(Excite) && !state->Pending(Infoseek) && !state->Pending(Lycos)
                && !state->Pending(Magellan));
        QVERIFY(server->waitUntilClientsGone());
        QVERIFY(server->targets().isEmpty());
        // The folder's search lock is free again for any window.
        QLockFile searchLock(folder->path(QStringLiteral("Queries/.search.lock")));
        QVERIFY(searchLock.tryLock(0));
        searchLock.unlock();

        // Once the service answers (local-engines.conf written, the lock let go), the same search goes on.
        folder->write(QStringLiteral("local-engines.conf"), "Lycos=" + server->host().toUtf8() + "\n");
        preparing.unlock();
        run->FindIt();
        QCOMPARE(window->caption, QStringLiteral("Trawlix - [Searching for: dog]"));
        QTRY_COMPARE_WITH_TIMEOUT(server->targets().size(), selected.size(), 60000);
        run->Stop();
    }

    // What the program finds of a preparation: the keeper's progress while it holds the lock; nothing once the
    // service answers, and nothing from the lock of a keeper that has ended.
    void localEnginesPreparation()
    {
        QCOMPARE(LocalEnginesPreparing(), std::nullopt); // no keeper at all
        QVERIFY(QDir().mkpath(folder->path(QStringLiteral("engine-service"))));
        QLockFile preparing(folder->path(QStringLiteral("engine-service/preparing.lock")));
        QVERIFY(preparing.tryLock(0));
        QCOMPARE(LocalEnginesPreparing(), std::optional<int>(-1)); // not said yet
        for (const QByteArray &odd : {QByteArray("x\n"), QByteArray("101\n"), QByteArray("123456789012")}) {
            folder->write(QStringLiteral("engine-service/progress"), odd);
            QCOMPARE(LocalEnginesPreparing(), std::optional<int>(-1));
        }
        folder->write(QStringLiteral("engine-service/progress"), "40\n");
        QCOMPARE(LocalEnginesPreparing(), std::optional<int>(40));
        folder->write(QStringLiteral("local-engines.conf"), "Lycos=127.0.0.1:1\n");
        QCOMPARE(LocalEnginesPreparing(), std::nullopt);
        QVERIFY(QFile::remove(folder->path(QStringLiteral("local-engines.conf"))));

        // The lock of a keeper that has ended (killed: it could not let it go).
        qint64 pid = 0;
        QString host, app;
        QVERIFY(preparing.getLockInfo(&pid, &host, &app));
        preparing.unlock();
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        folder->write(QStringLiteral("engine-service/preparing.lock"),
                      QByteArray::number(endedPid) + '\n' + app.toUtf8() + '\n' + host.toUtf8() + '\n');
        QCOMPARE(LocalEnginesPreparing(), std::nullopt);
    }

private:
    // Neither the poll's timer nor the check at the last engine's answer, which runs only while the poll is on,
    // ends the search before the test has looked at it.
    void StopPoll() { run->findChild<QTimer *>(QStringLiteral("Timer1"))->stop(); }

    static QByteArray ReadProgramFile(const char *name)
    {
        QFile file(ProgramPath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TRAWLIX_TEST_MAIN(TestSearchCore)
#include "test_searchcore.moc"
