// Prints a table of the program's figures: link counting and the results build. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/trawlix_bench
#include "AnswerPages.h"
#include "BenchTable.h"
#include "BigFilesBench.h"
#include "ProcessMemory.h"
#include "ResultsBench.h"
#include "ServiceBench.h"
#include "bench/EverydayBench.h"
#include "bench/TransferBench.h"
#include "base/files/ProgramDir.h"
#include "base/state/AnswerReadingTable.h"
#include "base/state/EngineRequestTable.h"
#include "base/state/SearchState.h"
#include "base/files/TextFile.h"
#include "base/core/Yield.h"
#include "base/engines/LinkCounter.h"
#include "gui/OpenDocument.h"
#include "gui/Form1.h"
#include "base/run/EngineTransfers.h"
#include "base/run/ResultsBuild.h"

#include "base/engines/HttpRetriever.h"
#include "base/persistence/SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {
// A page of about `bytes` bytes in the engine's format.
QByteArray PageOf(int engine, qsizetype bytes, int *results)
{
    // The loop tests the size of the last page rendered, which changes at multiples of 50 results,
    // so n ends on a multiple of 50. If 100 results fall short of `bytes` and 150 reach it, the
    // page holds 150.
    QList<AnswerResult> list;
    QByteArray page;
    int n = 0;
    while (page.size() < bytes) {
        list << AnswerResult{"http://host" + QByteArray::number(engine) + ".example/page/" + QByteArray::number(n),
                             "A result title number " + QByteArray::number(n),
                             "Some words that describe the page, as engines wrote them in the nineties.", 50};
        ++n;
        if (n % 50 == 0)
            page = AnswerPage(engine, false, list);
    }
    *results = n;
    return AnswerPage(engine, false, list);
}

// One results build over the answer pages in place, measured: time to the hand-off, peak memory, the page's
// size, the longest stretch without an event pass.
void MeasureRows(const QByteArray &what, ResultsBuild &results, SearchState &state, const qint64 &openedAt,
                 const QElapsedTimer &clock, const char *timeAim)
{
    // `openedAt` comes by reference because the document opener set in main writes it at the
    // hand-off, on this same `clock`. A copy would keep the time of an earlier page.
    const BuildFigures build = MeasureBuild(results, state, openedAt, clock);
    Row(what + ": time to the hand-off", build.toHandOffMs, "ms", timeAim);
    Row(what + ": peak memory", build.peakMiB, "MiB", "under 300 MB");
    Row(what + ": page size", build.pageMiB, "MiB", "under 64 MiB");
    Row(what + ": results on the page", double(build.results), "");
    Row(what + ": longest stretch without an event pass", build.stretchMs, "ms", "under 50 ms");
}

// Starts the engine service with `arguments` and returns its host; it ends with `service`.
QString StartService(QProcess &service, const QStringList &arguments)
{
    service.start(EnginesBinary(), arguments);
    service.waitForReadyRead(120000);
    return QStringLiteral("127.0.0.1:")
        + QRegularExpression(QStringLiteral(":(\\d+)")).match(QString::fromLatin1(service.readLine())).captured(1);
}

// Enter to the browser against the service as the launcher starts it (each engine its own number of results),
// and the start from the launcher.
void EverydayRows(Form1 &form, SearchState &state, const qint64 &openedAt, const QElapsedTimer &clock)
{
    {
        // The inner block ends this service before the launcher rows start: the destructor of
        // QProcess kills a process that still runs and waits for its end.
        QProcess service;
        EverydaySearchRows(form, state, StartService(service, {}), openedAt, clock);
    }
    LauncherStartRows();
}

// Counting every position without yields or halts: the floor for the link count.
qint64 PlainScan(const QByteArray &content, const QByteArray &marker)
{
    // The marker has to be in lower case, as capitals are folded in the content alone. Each line
    // is searched by itself, so a marker split over two lines does not count.
    qint64 count = 0;
    ForEachLine(content, [&](const QByteArray &line) {
        const char *d = line.constData();
        const qsizetype n = line.size(), k = marker.size();
        // Tries each position as a start, so overlapping matches all count: "aa" is found twice in
        // "aaa". Positions too near the end of the line are skipped.
        for (qsizetype i = 0; i < n; ++i) {
            if (i + k > n)
                continue;
            qsizetype m = 0;
            while (m < k) {
                char c = d[i + m];
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
                if (c != marker[m])
                    break;
                ++m;
            }
            // The comparison adds 1 when the inner loop got through the whole marker and 0 when it
            // broke off at a differing character.
            count += m == k;
        }
        return true;
    });
    return count;
}
} // namespace

// Set-up comes first, then the option checks, each of which can end the run after its own group of
// rows. Without such an option all groups run in turn on one form and one program folder, so each
// clears or overwrites what the group before it left there.
int main(int argc, char *argv[])
{
    // Started before the application object exists, so that the start-up figure covers Qt's own
    // start as well as the form's.
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path())); // the user's settings stay untouched
    // A platform chosen by the caller is kept. It has to be set before QApplication is
    // constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Queries"));
    SetProgramDir(dir.path());
    qint64 openedAt = 0;
    QElapsedTimer clock;
    clock.start();
    // Takes the place of the real document opener, so no browser starts and the moment of the
    // hand-off is noted instead. An `openedAt` of 0 stands for no page yet.
    SetDocumentOpener([&](const QString &) {
        openedAt = clock.nsecsElapsed();
        return true;
    });

    Form1 form;
    // A reference to the form's own state: the resets below assign into that object, so the form
    // and the bench go on sharing it.
    SearchState &state = form.State();
    form.Load();
    EngineTransfers &transfers = *form.findChild<EngineTransfers *>(QStringLiteral("engineTransfers"));
    ResultsBuild &results = *form.findChild<ResultsBuild *>(QStringLiteral("resultsBuild"));
    // Lets events queued while loading run first, so that their work belongs to the start-up time
    // and the idle memory taken next.
    QCoreApplication::processEvents();
    const double startUpMs = sinceStart.nsecsElapsed() / 1e6;
    const double idleMiB = StatusMiB("VmRSS");

    TableHead();
    if (RunBigFilesBench(app.arguments()))
        return 0;
    if (app.arguments().contains(QStringLiteral("--service"))) {
        QProcess service;
        ServiceRows(StartService(service, {}).section(QLatin1Char(':'), 1).toUShort());
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--everyday"))) {
        EverydayRows(form, state, openedAt, clock);
        return 0;
    }
    // Its rows are printed in a full run too; the result is true just when the arguments ask for
    // them alone. It works on forms of its own and puts the opener set above back when each is
    // done.
    if (RunTransferBench(app.arguments()))
        return 0;
    auto *order = form.findChild<QComboBox *>(QStringLiteral("cboOrder"));
    if (RunResultsBench(results, state, openedAt, clock, QCoreApplication::arguments(),
                        [order](int index) { order->setCurrentIndex(index); }))
        return 0;

    // Link counting over five answer pages of 256 KB each.
    QList<QByteArray> pages;
    // Summed over all rounds and engines, as the link count below is, so the two totals can be
    // compared directly.
    qint64 plainCount = 0;
    QElapsedTimer timer;
    for (int engine = 0; engine < EngineCount; ++engine) {
        int results = 0;
        pages << PageOf(engine, 256 * 1024, &results);
        WriteAnswer(engine, pages.last());
    }
    const int rounds = 5;
    timer.start();
    for (int r = 0; r < rounds; ++r)
        for (int engine = 0; engine < EngineCount; ++engine)
            plainCount += PlainScan(pages[engine], AnswerReadingTable()[engine].counting.markerWeb);
    const double plainMs = timer.nsecsElapsed() / 1e6 / rounds;

    // Zeroed once, before the rounds and not between them, because `plainCount` also holds the sum
    // of all five rounds.
    state.LinkCount = 0;
    ResetLongestStretch();
    timer.restart();
    for (int r = 0; r < rounds; ++r)
        for (int engine = 0; engine < EngineCount; ++engine)
            transfers.CountLinks(ProgramPath(QLatin1String(AnswerReadingTable()[engine].answerFile)),
                            AnswerReadingTable()[engine].counting.markerWeb);
    const double countMs = timer.nsecsElapsed() / 1e6 / rounds;
    const double stretchMs = LongestStretchNs() / 1e6;
    // Both methods must find the same markers, or the ratio of their times means nothing. A
    // mismatch is printed and the run goes on.
    if (state.LinkCount != plainCount)
        std::printf("count mismatch: %lld against %lld\n", qlonglong(state.LinkCount), qlonglong(plainCount));
    {
        // The halt check is asked but stays false, so its cost is in the figure and the count runs
        // to the end.
        bool halted = false;
        qint64 n = 0;
        timer.restart();
        for (int r = 0; r < rounds; ++r)
            for (int engine = 0; engine < EngineCount; ++engine)
                CountMarkers(ProgramPath(QLatin1String(AnswerReadingTable()[engine].answerFile)),
                             AnswerReadingTable()[engine].counting.markerWeb, [&] { return halted; }, [&] { ++n; },
                             Pacer{[] { Yield(); }, &YieldDueFlag()});
        Row("CountMarkers alone, without the label", timer.nsecsElapsed() / 1e6 / rounds, "ms");
    }
    Row("plain scan of five 256 KB pages", plainMs, "ms");
    Row("CountLinks over the same five pages (yields included)", countMs, "ms");
    Row("CountLinks / plain scan", countMs / plainMs, "x", "at most 3x");
    Row("longest stretch without an event pass while counting", stretchMs, "ms", "at most 16 ms");

    // The results build over five pages of 200 results each, a fifth of them shared between engines.
    for (int engine = 0; engine < EngineCount; ++engine) {
        QList<AnswerResult> list;
        for (int n = 0; n < 200; ++n) {
            // Every fifth address leaves out the engine number and so is the same in all five
            // answers. That makes 40 shared addresses and 5 x 160 of the engines' own: 840
            // distinct out of 1,000.
            const bool shared = n % 5 == 0;
            list << AnswerResult{shared ? "http://shared.example/" + QByteArray::number(n) + "/"
                                        : "http://host" + QByteArray::number(engine) + ".example/" + QByteArray::number(n) + "/",
                                 "Result " + QByteArray::number(n), "A description of the page for the bench.", 60};
        }
        WriteAnswer(engine, AnswerPage(engine, false, list));
    }
    double buildMs = 0, workMs = 0, passMs = 0, buildStretch = 0;
    for (int r = 0; r < rounds; ++r) {
        // Each round starts without a page and with a fresh state, so that no round gains from the
        // one before. The count and the search text are set after the reset, which would wipe
        // them.
        QFile::remove(ProgramPath(QStringLiteral("\\queries\\result.htm")));
        state = SearchState();
        state.LinkCount = 2000;
        state.SearchText = QStringLiteral("bench");
        ResetLongestStretch();
        timer.restart();
        results.BuildResults();
        const qint64 total = timer.nsecsElapsed();
        buildMs += total / 1e6 / rounds;
        // Work and pass time add up to the wall time: a build of 20 ms with 8 ms in event passes
        // counts as 12 ms of work.
        workMs += (total - PassTimeNs()) / 1e6 / rounds;
        passMs += PassTimeNs() / 1e6 / rounds;
        // The worst round is kept, not the mean, since an average would hide a single long hold of
        // the event loop.
        buildStretch = qMax(buildStretch, LongestStretchNs() / 1e6);
    }
    const QByteArray page = ReadFileBytes(ProgramPath(QStringLiteral("\\queries\\result.htm")));
    Row("BuildResults, 1000 results (840 distinct): wall time", buildMs, "ms", "under 30 ms");
    Row("BuildResults: work besides yields", workMs, "ms", "under 50 ms");
    Row("BuildResults: time inside event passes", passMs, "ms");
    Row("BuildResults: longest stretch without an event pass", buildStretch, "ms");
    Row("results written to the page", page.count("<DT>"), "");

    // Hostile answers, each at most the transfer's 8 MiB. Amplification: a filler that every description of
    // 90,000 one-line results falls back to.
    const qsizetype cap = 8 * 1024 * 1024;
    // Clears the five ordinary answers, so that the next build reads the one page written below.
    RemoveAnswers();
    {
        QByteArray page = "<font size=-1>" + QByteArray(1024 * 1024, 'y') + "</font>\r\n";
        // A line takes at most 73 bytes, so the 100 spare bytes hold the last one. 90,000 lines
        // and the filler come to about 7.6 million bytes, below the cap of 8,388,608, so the count
        // ends the loop.
        for (int i = 0; i < 90000 && page.size() < cap - 100; ++i)
            page += "border=0><a href=\"http://host.example/r/" + QByteArray::number(i) + "/\"><font size=+0>T</a><br>\r\n";
        WriteAnswer(Magellan, page);
    }
    MeasureRows("hostile: 1 MiB filler, 90,000 results", results, state, openedAt, clock, "under 10 s");
    // Nothing but the extraction marker, in all five pages.
    RemoveAnswers();
    for (int engine = 0; engine < EngineCount; ++engine) {
        // The division rounds down, so the page holds whole markers and stays within the cap: a
        // marker of 10 bytes would fit 838,860 times, 8 bytes short of it. The marker must not be
        // empty, or this divides by zero.
        const QByteArray marker(AnswerReadingTable()[size_t(engine)].extraction.markerWeb);
        WriteAnswer(engine, marker.repeated(cap / marker.size()));
    }
    MeasureRows("hostile: five pages of markers only", results, state, openedAt, clock, "under 10 s");
    // Tag soup: five full pages of results whose fields are all markup.
    RemoveAnswers();
    for (int engine = 0; engine < EngineCount; ++engine) {
        QByteArray page;
        for (int i = 0; page.size() < cap - 4096; ++i) {
            // Opens a comment, tags and a link that it does not close. One piece is 67 bytes, so
            // title and description together add 402 bytes to a block, well inside the 4,096 bytes
            // that the loop leaves free.
            const QByteArray soup = "<b><i><font color=red>x<!--<script>y</script><a href=javascript:z>w";
            page += AnswerBlock(engine, false, {"http://soup" + QByteArray::number(engine) + ".example/" + QByteArray::number(i),
                                                soup + soup, soup.repeated(4), 10});
        }
        WriteAnswer(engine, page);
    }
    MeasureRows("hostile: five 8 MiB pages of tag soup", results, state, openedAt, clock, "under 10 s");
    // Ordinary answers: 100,000 results per engine.
    RemoveAnswers();
    // The addresses spread over 977 hosts, while the number in the path keeps them distinct within
    // an engine. They do not depend on the engine, so the 500,000 results share 100,000 addresses.
    for (int engine = 0; engine < EngineCount; ++engine) {
        QByteArray page;
        for (int i = 0; i < 100000; ++i)
            page += AnswerBlock(engine, false, {"http://www.site" + QByteArray::number(i % 977) + ".example/page/" + QByteArray::number(i),
                                                "Result " + QByteArray::number(i), "A description of the page.", 50});
        WriteAnswer(engine, page);
    }
    MeasureRows("5 x 100,000 ordinary results", results, state, openedAt, clock, "under 5 s");
    RemoveAnswers();

    // A whole search against the local engine service: five engines, 100 results each.
    QProcess service;
    // This service stays up to the end of main, because the last group of rows measures it again
    // through `host`.
    const QString host = StartService(service, {QStringLiteral("--results"), QStringLiteral("100")});
    // Replaces the hosts that the transfer rows stored in the same settings; their loopback
    // servers are gone by now.
    for (const EngineRequestRow &row : EngineRequestTable())
        SettingsStore::Write(QStringLiteral("Trawlix"), QStringLiteral("Engines"), QLatin1String(row.name), host);
    // Each report overwrites the time, so after the search it holds that of the latest one,
    // whichever engine sent it.
    qint64 lastAnswerAt = 0;
    for (int engine = 0; engine < EngineCount; ++engine)
        QObject::connect(form.findChild<HttpRetriever *>(RetrieverName(engine)),
                         &HttpRetriever::ActivityReport, [&] { lastAnswerAt = clock.nsecsElapsed(); });
    state = SearchState();
    form.findChild<QRadioButton *>(QStringLiteral("optAny"))->setChecked(true);
    form.findChild<QComboBox *>(QStringLiteral("cboSearch"))->setEditText(QStringLiteral("library"));
    // The builds above have left a time here. Unless it is cleared, the loop below would end
    // before the search has run.
    openedAt = 0;
    const qint64 findAt = clock.nsecsElapsed();
    form.findChild<QPushButton *>(QStringLiteral("cmdFind"))->click();
    // The search runs in this thread's event handlers, so the loop has to keep passing events
    // until the opener notes the page or 60 seconds are over.
    while (openedAt == 0 && clock.nsecsElapsed() - findAt < 60'000'000'000LL)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Read before the everyday rows run further searches.
    const QByteArray searchPage = ReadFileBytes(ProgramPath(QStringLiteral("\\queries\\result.htm")));
    // After a timeout `openedAt` is still 0 and this figure comes out negative.
    Row("whole search: Find It! to the hand-off", (openedAt - findAt) / 1e6, "ms");
    Row("whole search: last engine's answer to the hand-off", (openedAt - lastAnswerAt) / 1e6, "ms",
        "under 100 ms");
    Row("whole search: results on the page (of 500)", searchPage.count("<DT>"), "");
    Row("start-up to the window shown", startUpMs, "ms");
    // Enter to the browser against the service as the launcher starts it: each engine's own number of results.
    EverydayRows(form, state, openedAt, clock);
    Row("resident memory, idle after start-up", idleMiB, "MiB");
    Row("resident memory, at the end of the search", StatusMiB("VmRSS"), "MiB");
    // The engine service alone.
    ServiceRows(host.section(QLatin1Char(':'), 1).toUShort());
    // Asks the service to end and gives it five seconds; if it is still running then, the
    // destructor of QProcess kills it.
    service.terminate();
    service.waitForFinished(5000);
    return 0;
}
