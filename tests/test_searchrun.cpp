// One search from Find It! to the reset: encoding, countdown, Add 30 Sec., the poll, Stop, the three ends and
// what runs nested inside a count.
#include "support/TestHttpServer.h"
#include "support/TinyDisk.h"
#include "support/WindowSupport.h"

#include "AnswerPages.h"
#include "base/core/Yield.h"
#include "base/engines/HttpRetriever.h"
#include "base/files/ProgramDir.h"
#include "base/persistence/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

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

void VerifyIdle(Window &f)
{
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Trawlix"));
    QVERIFY(f.ui.lblTime->text().isEmpty());
    QVERIFY(f.ui.Label13->text().isEmpty());
    for (QLabel *status : f.ui.engineStatus)
        QCOMPARE(status->text(), QStringLiteral("Waiting."));
    QVERIFY(f.ui.cboSearch->currentText().isEmpty());
    QCOMPARE(f.form->focusWidget(), f.ui.cboSearch); // the window's focus, also while another window is active
    QVERIFY(f.ui.cmdFind->isEnabled());
    QVERIFY(!f.ui.cmdStop->isEnabled());
    QVERIFY(!f.ui.cmdAdd->isEnabled());
    QVERIFY(!f.ui.tmrTime->isActive());
    QVERIFY(!f.ui.Timer1->isActive());
    QVERIFY(f.state.SearchHalted);
    QCOMPARE(f.state.LinkCount, qint64(0));
    QCOMPARE(f.state.TimeLeft, 0);
}
} // namespace

class TestSearchRun : public ProgramTest {
    Q_OBJECT
    std::unique_ptr<TestHttpServer> server;

    // Excite's answer of five results, taken as arrived, is counted; `action` runs once, inside the count's yield
    // at the second link. True when it ran.
    bool CountWithActionAtTheSecondLink(Window &w, const std::function<void()> &action)
    {
        CheckOnly(w, {Excite});
        Find(w, QStringLiteral("dog"));
        w.ui.transfers->CancelAllTransfers(); // the answer is taken as arrived: the retriever leaves the file alone
        folder->writeProgramFile("\\Queries\\Excite.htm", AnswerPage(Excite, false, Results("excite", 5)));
        bool ran = false;
        SetYieldHook([&](long long) {
            if (!ran && w.state.LinkCount == 2) {
                ran = true;
                action();
            }
        });
        w.ui.transfers->OnActivityReport(Excite, 0);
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
        Window w;
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        Find(w, QString());
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"Please enter a query."}));
        QCOMPARE(MessageBoxTesting::ShownBoxes().first().icon, BoxIcon::Exclamation);
        QVERIFY(w.ui.cmdFind->isEnabled());
        QVERIFY(!w.ui.cmdStop->isEnabled());
        QVERIFY(!w.ui.tmrTime->isActive() && !w.ui.Timer1->isActive());
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Trawlix"));
        QVERIFY(w.ui.Label13->text().isEmpty());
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
        Window w;
        CheckOnly(w, {});
        Find(w, typed);
        QCOMPARE(w.state.EncodedQuery, encoded);
        QCOMPARE(w.state.SearchText, typed);
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Trawlix - [Searching for: ") + typed + QStringLiteral("]"));
        QVERIFY(!w.ui.cmdFind->isEnabled());
        QVERIFY(w.ui.cmdStop->isEnabled() && w.ui.cmdAdd->isEnabled());
        QVERIFY(w.ui.tmrTime->isActive() && w.ui.Timer1->isActive());
        QCOMPARE(w.ui.Label13->text(), QStringLiteral("0"));
        QVERIFY(w.ui.lblTime->text().isEmpty());
    }

    void countdownFrom45()
    {
        Window w;
        CheckOnly(w, {Excite});
        Find(w, QStringLiteral("dog"));
        QCOMPARE(w.state.TimeLeft, 45);
        for (int shown = 44; shown >= 0; --shown) {
            w.ui.run->CountDown();
            QCOMPARE(w.ui.lblTime->text(), QString::number(shown));
            QVERIFY(w.ui.tmrTime->isActive());
        }
        w.ui.run->CountDown(); // the 46th tick ends it, without a message
        VerifyIdle(w);
        QVERIFY(!w.ui.engineHttp[Excite]->IsBusy());
        QVERIFY(OpenedDocuments().isEmpty());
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
        Window w;
        w.ui.txtMax->setText(limit);
        CheckOnly(w, {});
        Find(w, QStringLiteral("dog"));
        w.ui.run->CountDown();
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
        Window w;
        w.ui.txtMax->setText(limit);
        CheckOnly(w, {});
        Find(w, QStringLiteral("dog"));
        QCOMPARE(w.state.TimeLeft, 32767);
        QCOMPARE(w.ui.lblTime->text(), QStringLiteral("32767"));
        w.ui.run->CountDown();
        QCOMPARE(w.ui.lblTime->text(), QStringLiteral("32766"));
        QVERIFY(w.ui.tmrTime->isActive());
        QVERIFY(w.ui.cmdStop->isEnabled());
    }

    void fractionGoesToTheNearestWhole()
    {
        Window w;
        w.ui.txtMax->setText(QStringLiteral("2.6"));
        CheckOnly(w, {});
        Find(w, QStringLiteral("dog"));
        QCOMPARE(w.state.TimeLeft, 3);
    }

    void addThirtySeconds()
    {
        Window w;
        CheckOnly(w, {Excite}); // an engine that never answers keeps the poll from ending the search
        Find(w, QStringLiteral("dog"));
        w.ui.run->CountDown();
        // A reference second started between the countdown's last start and the click: the countdown was
        // restarted by the click exactly when its next tick comes after the reference's.
        QStringList ticks;
        QTimer reference;
        reference.setSingleShot(true);
        reference.setTimerType(w.ui.tmrTime->timerType());
        connect(&reference, &QTimer::timeout, [&ticks] { ticks << QStringLiteral("reference"); });
        connect(w.ui.tmrTime, &QTimer::timeout, &reference, [&ticks] { ticks << QStringLiteral("countdown"); });
        reference.start(w.ui.tmrTime->interval());
        QTest::mouseClick(w.ui.cmdAdd, Qt::LeftButton);
        QCOMPARE(w.ui.lblTime->text(), QStringLiteral("74"));
        QVERIFY(w.ui.tmrTime->isActive());
        QCOMPARE(w.ui.tmrTime->interval(), 1000);
        QVERIFY(QTest::qWaitFor([&ticks] { return ticks.size() >= 2; }, 10000));
        QCOMPARE(ticks.mid(0, 2), Strings({"reference", "countdown"}));
        QCOMPARE(w.ui.lblTime->text(), QStringLiteral("73"));
        w.state.TimeLeft = 32750;
        w.ui.cmdAdd->click();
        QCOMPARE(w.ui.lblTime->text(), QStringLiteral("32767"));
        w.ui.cmdAdd->click();
        QCOMPARE(w.state.TimeLeft, 32767);
    }

    void noEngineSelected()
    {
        Window w;
        CheckOnly(w, {});
        Find(w, QStringLiteral("dog"));
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.ui.run->CheckCompletion();
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"No links found!"}));
        VerifyIdle(w);
    }

    void unsupportedSearchCountsAsDone()
    {
        Window w;
        CheckOnly(w, {Lycos, Magellan});
        w.ui.optExact->setChecked(true);
        Find(w, QStringLiteral("dog"));
        QCOMPARE(w.ui.lblLycos->text(), QStringLiteral("Doesn't support search."));
        QCOMPARE(w.ui.lblMagellan->text(), QStringLiteral("Doesn't support search."));
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.ui.run->CheckCompletion();
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"No links found!"}));
        VerifyIdle(w);
        // Nothing was started, so nothing can still reach the server.
        QVERIFY(!w.ui.engineHttp[Lycos]->IsBusy() && !w.ui.engineHttp[Magellan]->IsBusy());
        QVERIFY(DrainPostedEvents());
        QVERIFY(server->targets().isEmpty());
    }

    void pollWaitsForEveryEngine()
    {
        Window w;
        CheckOnly(w, {Excite});
        Find(w, QStringLiteral("dog"));
        w.ui.run->CheckCompletion();
        QVERIFY(w.ui.Timer1->isActive());
        QVERIFY(w.ui.cmdStop->isEnabled());
    }

    void findClearsTheFlagsOfEnginesLeftOut()
    {
        Window w;
        w.state.SetPending(Excite, true); // left by a stopped search
        CheckOnly(w, {});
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
        Window w;
        CheckOnly(w, {});
        w.ui.txtMax->setText(QStringLiteral("0"));
        Find(w, QStringLiteral("red dog"));
        if (links) {
            folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, Results("lycos", 2)));
            w.state.LinkCount = 2;
        }
        if (end == QLatin1String("poll")) {
            if (!links)
                MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
            w.ui.run->CheckCompletion();
        } else if (end == QLatin1String("time")) {
            w.ui.run->CountDown();
        } else {
            if (links)
                MessageBoxTesting::QueueAnswer(end == QLatin1String("stop-yes") ? BoxAnswer::Yes : BoxAnswer::No);
            QTest::mouseClick(w.ui.cmdStop, Qt::LeftButton);
        }
        QCOMPARE(MessageBoxTesting::ShownTexts(), boxes);
        if (!boxes.isEmpty() && boxes.first().startsWith(QLatin1String("Would")))
            QCOMPARE(MessageBoxTesting::ShownBoxes().first().buttons, BoxButtons::YesNo);
        QCOMPARE(OpenedDocuments().size(), built ? 1 : 0);
        QCOMPARE(folder->exists(QStringLiteral("Queries/result.htm")), built);
        VerifyIdle(w);
        QCOMPARE(w.ui.cboSearch->itemText(0), QStringLiteral("red dog")); // history reloaded
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("red dog\r\n"));
    }

    void historyTakesTheBoxTextAtTheReset()
    {
        Window w;
        CheckOnly(w, {});
        Find(w, QStringLiteral("first"));
        w.ui.cboSearch->setEditText(QStringLiteral("changed meanwhile"));
        w.ui.cmdStop->click();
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
        Window w;
        CheckOnly(w, {});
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
        Window w;
        Find(w, QStringLiteral("big dog"));
        w.ui.Timer1->stop(); // the test ticks the poll itself, after looking at the answered engines
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(AltaVista) && !w.state.Pending(Excite) && !w.state.Pending(Infoseek)
                                     && !w.state.Pending(Lycos) && !w.state.Pending(Magellan),
                                 15000);
        QCOMPARE(w.ui.lblAltavista->text(), QStringLiteral("Host not found."));
        QCOMPARE(w.ui.lblExcite->text(), QStringLiteral("Server error 500."));
        QCOMPARE(w.ui.lblInfoseek->text(), QStringLiteral("Unreadable answer."));
        QCOMPARE(w.ui.lblLycos->text(), QStringLiteral("Finished."));
        QCOMPARE(w.ui.lblMagellan->text(), QStringLiteral("Connection refused."));
        QCOMPARE(w.ui.Label13->text(), QStringLiteral("2"));
        QVERIFY(!folder->exists(QStringLiteral("Queries/Excite.htm")));
        QVERIFY(!folder->exists(QStringLiteral("Queries/InfoSeek.htm")));
        w.ui.run->CheckCompletion(); // every engine is through: the search ends at this poll
        QCOMPARE(OpenedDocuments().size(), 1);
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
        Window w;
        CheckOnly(w, {Excite});
        Find(w, QStringLiteral("dog"));
        w.ui.Timer1->stop(); // the test ticks the poll itself, after looking at the answered engines
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(Excite), 10000);
        QCOMPARE(w.ui.lblExcite->text(), QStringLiteral("Can't save answer."));
        QCOMPARE(w.ui.Label13->text(), QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(disk.path(QStringLiteral("Queries/Excite.htm"))));
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.ui.run->CheckCompletion();
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"No links found!"}));
    }

    // Without a Queries folder no engine is asked: each says why, and the search ends at the next poll.
    void missingQueriesFolderIsReported()
    {
        folder = std::make_unique<ProgramFolder>(/*withQueries=*/false);
        server->setDefault({B::Answer, 200, "<dt>", {}});
        Window w;
        CheckOnly(w, {Excite, Lycos});
        Find(w, QStringLiteral("dog"));
        w.ui.Timer1->stop(); // the test ticks the poll itself, after looking at the answered engines
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(Excite) && !w.state.Pending(Lycos), 5000);
        QCOMPARE(w.ui.lblExcite->text(), QStringLiteral("No Queries folder."));
        QCOMPARE(w.ui.lblLycos->text(), QStringLiteral("No Queries folder."));
        QVERIFY(DrainPostedEvents());
        QVERIFY(server->targets().isEmpty());
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.ui.run->CheckCompletion();
        QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"No links found!"}));
        VerifyIdle(w);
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

    void endReportAfterStopIsIgnored()
    {
        Window w;
        CheckOnly(w, {Excite});
        Find(w, QStringLiteral("dog"));
        w.ui.cmdStop->click();
        folder->writeProgramFile("\\Queries\\Excite.htm", "<dt><dt>");
        w.ui.transfers->OnActivityReport(Excite, 0);
        QVERIFY(w.state.Pending(Excite));
        QCOMPARE(w.state.LinkCount, qint64(0));
    }

    // A Stop click that arrives inside a count's yield ends the search right there.
    void stopInsideACount()
    {
        Window w;
        QVERIFY(CountWithActionAtTheSecondLink(w, [&] {
            MessageBoxTesting::QueueAnswer(BoxAnswer::Yes);
            w.ui.cmdStop->click();
            // The page was built and opened, and the window reset, inside this yield.
            QCOMPARE(OpenedDocuments().size(), 1);
            QVERIFY(w.ui.cmdFind->isEnabled());
        }));
        QVERIFY(!w.state.Pending(Excite));
        QCOMPARE(w.state.LinkCount, qint64(0)); // the paused count stopped at once
        // LinkCount was 2 when the page was built: two results, then the closing block.
        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QCOMPARE(page.count("<DT>"), 2);
        QVERIFY(page.endsWith("</table>\r\n"));
        VerifyIdle(w);
    }

    // Exit inside a count's yield: the count stops at its next position, so the program can end at once.
    void exitInsideACount()
    {
        Window w;
        QVERIFY(CountWithActionAtTheSecondLink(w, [&] { w.ui.mnuExit->trigger(); }));
        QCOMPARE(w.state.LinkCount, qint64(2)); // not one position further
        QVERIFY(OpenedDocuments().isEmpty());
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
        Window w;
        const auto allAnswered = [&w] {
            return !w.state.Pending(AltaVista) && !w.state.Pending(Excite) && !w.state.Pending(Infoseek)
                && !w.state.Pending(Lycos) && !w.state.Pending(Magellan);
        };
        w.ui.optAny->setChecked(true);
        Find(w, QStringLiteral("dog"));
        w.ui.Timer1->stop(); // the test ticks the poll itself, after looking at the answered engines
        QTRY_VERIFY_WITH_TIMEOUT(allAnswered(), 30000);
        QCOMPARE(w.ui.lblAltavista->text(), QStringLiteral("Answer too large."));
        for (QLabel *label : {w.ui.lblExcite, w.ui.lblInfoseek, w.ui.lblLycos, w.ui.lblMagellan})
            QCOMPARE(label->text(), QStringLiteral("Finished."));
        QCOMPARE(w.ui.Label13->text(), QStringLiteral("10"));
        w.ui.run->CheckCompletion();
        QCOMPARE(OpenedDocuments().size(), 1);
        VerifyIdle(w);

        server->clearTargets();
        server->route("/cgi-bin/query", {B::Answer, 200, AnswerPage(AltaVista, false, Results("altavista", 1)), {}});
        Find(w, QStringLiteral("cat"));
        w.ui.Timer1->stop();
        QTRY_VERIFY_WITH_TIMEOUT(allAnswered(), 30000);
        QCOMPARE(server->targets().size(), 5);
        for (QLabel *label : {w.ui.lblAltavista, w.ui.lblExcite, w.ui.lblInfoseek, w.ui.lblLycos, w.ui.lblMagellan})
            QCOMPARE(label->text(), QStringLiteral("Finished."));
        QCOMPARE(w.ui.Label13->text(), QStringLiteral("11"));
    }

    // A time-out tick inside a count builds the page once; a poll tick there does not end the search.
    void ticksInsideACount()
    {
        Window w;
        CheckOnly(w, {Excite, Lycos});
        w.ui.txtMax->setText(QStringLiteral("0"));
        Find(w, QStringLiteral("dog"));
        w.ui.transfers->CancelAllTransfers(); // the answers are taken as arrived: the retrievers leave the files alone
        folder->writeProgramFile("\\Queries\\Excite.htm", AnswerPage(Excite, false, Results("excite", 3)));
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, Results("lycos", 3)));
        w.ui.transfers->OnActivityReport(Lycos, 0);
        QCOMPARE(w.state.LinkCount, qint64(3));
        int ticks = 0;
        SetYieldHook([&](long long) {
            if (w.state.LinkCount == 4 && ticks == 0) {
                ++ticks;
                w.ui.run->CheckCompletion(); // Excite still pending: the search goes on
                QVERIFY(w.ui.cmdStop->isEnabled());
                QVERIFY(OpenedDocuments().isEmpty());
            } else if (w.state.LinkCount == 5 && ticks == 1) {
                ++ticks;
                w.ui.run->CountDown(); // time is up: build and reset here
                QCOMPARE(OpenedDocuments().size(), 1);
                w.ui.run->CountDown(); // a late tick changes nothing
            }
        });
        w.ui.transfers->OnActivityReport(Excite, 0);
        SetYieldHook({});
        QCOMPARE(ticks, 2);
        QCOMPARE(OpenedDocuments().size(), 1);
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
        Window w;
        CheckOnly(w, {Excite, Lycos});
        w.ui.txtMax->setText(QStringLiteral("600"));
        Find(w, QStringLiteral("dog"));
        QTRY_COMPARE_WITH_TIMEOUT(OpenedDocuments().size(), 1, 10000); // both answered: the poll built the page
        QCOMPARE(w.ui.transfers->DeclaredCharset(Excite), QByteArray("Shift_JIS"));

        // A head that says the body is longer than what comes: the transfer is still reading when the search ends.
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType
                                + "\r\nContent-Length: " + QByteArray::number(page.size() * 2) + "\r\n\r\n";
        server->route("/search.gw", {B::RawThenHang, 200, head + page, {}});
        Find(w, QStringLiteral("cat"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(Lycos) && folder->read(QStringLiteral("Queries/Excite.htm")) == page,
                                 10000);
        QCOMPARE(w.ui.lblExcite->text(), QStringLiteral("Reading..."));
        if (end == QLatin1String("stop")) {
            MessageBoxTesting::QueueAnswer(BoxAnswer::Yes);
            w.ui.cmdStop->click();
        } else {
            w.state.TimeLeft = 0;
            w.ui.run->CountDown();
        }
        QCOMPARE(OpenedDocuments().size(), 2);
        const QByteArray results = folder->read(QStringLiteral("Queries/result.htm"));
        QVERIFY2(results.contains("\">" + title + "</a><br>"), results.constData());
        VerifyIdle(w);
    }

    // Two engines answer, a third hangs: the search ends by time-out and builds its page from the two.
    void searchAgainstTheTestServer()
    {
        server->route("/search.gw", {B::Answer, 200, AnswerPage(Excite, false, Results("excite", 3)), {}});
        server->route("/cgi-bin/pursuit", {B::Answer, 200, AnswerPage(Lycos, false, Results("lycos", 2)), {}});
        Window w;
        CheckOnly(w, {AltaVista, Excite, Lycos});
        w.ui.txtMax->setText(QStringLiteral("1"));
        Find(w, QStringLiteral("big dog"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(Excite) && !w.state.Pending(Lycos), 10000);
        QCOMPARE(w.ui.Label13->text(), QStringLiteral("5"));
        QVERIFY(w.state.Pending(AltaVista));
        QTRY_COMPARE_WITH_TIMEOUT(OpenedDocuments().size(), 1, 10000);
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

TRAWLIX_WINDOW_TEST_MAIN(TestSearchRun)
#include "test_searchrun.moc"
