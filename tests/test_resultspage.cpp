// The merged results page: its bytes, the build over the answers and the hand-off, on a window without widgets.
#include "support/ScriptedWindow.h"
#include "support/TestSupport.h"

#include "AnswerPages.h"
#include "PagePlacement.h"
#include "ResultsPageFixture.h"
#include "base/core/Yield.h"
#include "base/engines/HttpRetriever.h"
#include "base/results/AnswerCharset.h"
#include "base/results/AnswerShares.h"
#include "base/results/ExtractionText.h"
#include "base/results/FieldSanitizer.h"
#include "base/results/PageText.h"
#include "base/results/ResultOrder.h"
#include "base/results/ResultsPage.h"
#include "base/run/ResultCount.h"
#include "support/TestHttpServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <sys/resource.h>

#include <sys/stat.h>

using namespace TestSupport;

namespace {
// The page's own style, named by its hash in the policy.
const QByteArray kStyle = "td{overflow-wrap:anywhere}nobr{white-space:normal}"
                          ":is(big,small,sub,sup,font) :is(big,small,sub,sup,font) :is(big,small,sub,sup,font)"
                          "{font-size:inherit;vertical-align:baseline}";
const QByteArray kOpening =
    "<html><head><meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self'; "
    "script-src 'none'; style-src 'sha256-" + QCryptographicHash::hash(kStyle, QCryptographicHash::Sha256).toBase64()
    + "'; object-src 'none'; frame-src 'none'; child-src 'none'; "
    "form-action 'none'; base-uri 'none'\"><style>" + kStyle + "</style><title>Trawlix Results</title></head>\r\n"
    "<center><img src=\"result.jpg\"></center>\r\n"
    "<body bgcolor = \"#FFFFFF\" background=\"back2.gif\" LINK=\"#0000FF\" ALINK=\"#FF3300\" VLINK=\"#005555\">\r\n"
    "<table cellspacing=0 cellpadding=25>\r\n"
    "<tr align=top>\r\n"
    "<td width=12><br></td>\r\n"
    "<td>\r\n";

QByteArray Opening(int linkCount, const QByteArray &query)
{
    return kOpening + "<b><center>Search results 1-" + QByteArray::number(linkCount) + " for " + query
        + "</b></center>\r\n<p>\r\n";
}

QByteArray Block(int n, const QByteArray &url, const QByteArray &title, const QByteArray &description,
                 const QByteArray &score, const QByteArray &engine)
{
    return "<DT>" + QByteArray::number(n) + ") <a href = \"" + url + "\">" + title + "</a><br>\r\n"
        + "<b><i>Description: </b></i>" + description + "<b><i>( Score: " + score + ", Engine: " + engine
        + ")</b></i><br>\r\n<i>" + url + "</i><p>\r\n";
}

const QByteArray kClosing = "</td>\r\n</tr>\r\n</table>\r\n";

// A limit on the size of every file this process writes, as a full disk would set it; writes beyond it fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};

// Feeds results with the given addresses to one page and records the gauge.
struct PageRun {
    SearchState state;
    int gaugeValue = 0;
    QList<int> gauge;
    ResultsPage page;
    explicit PageRun(const QString &path, qint64 linkCount, const QByteArray &query = "q",
                     qint64 maxPage = ResultsPage::kMaxPageBytes, qint64 maxWork = ResultsPage::kMaxDuplicateWork,
                     qint64 maxSanitize = ResultsPage::kMaxSanitizeWork)
        : page(path, [] { Yield(); }, maxPage, maxWork, maxSanitize)
    {
        state.LinkCount = linkCount;
        state.SearchText = QString::fromLatin1(query);
    }
    void add(const QByteArray &url, const QByteArray &title = "T", QByteArray description = "D")
    {
        CountResult(state, page.AddResult(state, url, title, description, "100", "Lycos"),
                    {[this] { return gaugeValue; },
                     [this](int v) {
                         gaugeValue = v;
                         gauge << v;
                     }});
    }
};

// Answers made to spend each of the build's bounds, as hostile engines wrote them, each under the transfer's cap.
enum class Spends { Sanitizing, NestedTags, PageSize, DuplicateWork, Results };

// An answer of random size (up to the transfer's cap) and shape: the engine's markers, its result blocks with
// fields of tag soup, long runs, line breaks, common addresses or nothing, and bare bytes, mixed as `seed` says.
QByteArray RandomAnswer(int engine, quint32 seed)
{
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffff; };
    const QByteArray marker = AnswerReadingTable()[size_t(engine)].extraction.markerWeb;
    const QByteArray pieces[] = {"<b>", "<i>", "</b>", "<br>", "<p>", "<big>", "&amp;", "&#x202E;", "\xe2\x80\xae",
                                 "<font size=7>", "<a href=", "\"", "\">", "</a>", "%", "<!--", "aaaaaaaa", " ", "w"};
    const auto field = [&](qsizetype most) {
        QByteArray out;
        for (qsizetype n = qsizetype(next()) % most; out.size() < n;)
            out += pieces[next() % std::size(pieces)];
        return out;
    };
    const qsizetype size = qsizetype(next()) % (7 * 1024 * 1024);
    QByteArray page;
    for (int i = 0; page.size() < size; ++i) {
        switch (next() % 4) {
        case 0: page += marker.repeated(1 + qsizetype(next()) % 64); break;
        case 1: page += field(8192); break;
        default:
            page += AnswerBlock(engine, false, {"http://r.example/" + field(64) + QByteArray::number(i), field(4096),
                                                field(4096), int(next() % 100)});
        }
    }
    return page;
}

QByteArray SpendingAnswer(int engine, Spends what)
{
    constexpr qsizetype kCap = 7 * 1024 * 1024;
    QByteArray page;
    for (int i = 0; page.size() < kCap; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (what) {
        case Spends::Sanitizing: // 4 KB fields of markers and tags, every one costly to parse
            page += AnswerBlock(engine, false, {"http://soup.example/" + n, QByteArray("<b><a href=").repeated(300),
                                                QByteArray("<b><a href=\"x\">").repeated(240), 10});
            break;
        case Spends::NestedTags:
            page += AnswerBlock(engine, false, {"http://nest.example/" + n, QByteArray("<font color=red>").repeated(127) + n,
                                                QByteArray("<i>").repeated(127) + n, 10});
            break;
        case Spends::PageSize: // many tiny results
            page += AnswerBlock(engine, false, {"http://t/" + n, "t", "d", 10});
            break;
        case Spends::Results: // cheap duplicates, many more than the page could hold
            page += AnswerBlock(engine, false, {"", "t", "d", 10});
            break;
        case Spends::DuplicateWork: // addresses whose every sampled group is on the page many times
            page += AnswerBlock(engine, false, {"http://" + QByteArray("aaaaaaaa").repeated(200) + n
                                                    + QByteArray("aaaaaaaa").repeated(200), "t", "d", 10});
            break;
        }
    }
    return page;
}

// The build opened the progress window and closed it again, as the hand-off and a failure both do.
bool ProgressOpenedAndClosed(const ScriptedWindow &window)
{
    return window.progressOpened > 0 && window.progressClosed == window.progressOpened;
}

QByteArray OrdinaryUrl(int engine, int i)
{
    return "http://e" + QByteArray::number(engine) + ".example/r" + QByteArray::number(i) + "/";
}
} // namespace

class TestResultsPage : public ProgramTest {
    Q_OBJECT
    QString PagePath() const { return ResultsPageIn(*folder); }
    QByteArray Page() const { return folder->read(QStringLiteral("Queries/result.htm")); }

private slots:
    void numberingClosingAndGauge_data()
    {
        QTest::addColumn<QList<QByteArray>>("urls");
        QTest::addColumn<int>("linkCount");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QList<int>>("gauge");
        QTest::newRow("A B A C, 10 links") << QList<QByteArray>{"A", "B", "A", "C"} << 10 << QList<int>{1, 2, 4} << false << QList<int>{10, 20, 30, 40};
        QTest::newRow("five distinct, 3 links") << QList<QByteArray>{"A", "B", "C", "D", "E"} << 3 << QList<int>{1, 2, 3} << true << QList<int>{33, 66, 100};
        QTest::newRow("A B A C, 3 links") << QList<QByteArray>{"A", "B", "A", "C"} << 3 << QList<int>{1, 2, 4} << false << QList<int>{33, 66, 100};
    }
    void numberingClosingAndGauge()
    {
        QFETCH(QList<QByteArray>, urls);
        QFETCH(int, linkCount);
        QFETCH(QList<int>, numbers);
        QFETCH(bool, closed);
        QFETCH(QList<int>, gauge);
        PageRun run(PagePath(), linkCount);
        for (const QByteArray &url : urls)
            run.add("http://" + url + "/");
        QByteArray expected = Opening(linkCount, "q");
        for (int n : numbers) {
            const QByteArray url = "http://" + urls[n - 1] + "/";
            expected += Block(n, url, "T", "D", "100", "Lycos");
        }
        if (closed)
            expected += kClosing;
        QCOMPARE(Page(), expected);
        QCOMPARE(run.state.PageClosed, closed);
        QCOMPARE(run.gauge, gauge);
    }

    void skippedTitles_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("tips") << QByteArray("tips") << true;
        QTest::newRow("TiPs") << QByteArray("TiPs") << true;
        QTest::newRow("About Infoseek") << QByteArray("About Infoseek") << true;
        QTest::newRow("space before") << QByteArray(" tips") << false;
        QTest::newRow("space after") << QByteArray("about infoseek ") << false;
        QTest::newRow("longer") << QByteArray("tips and tricks") << false;
    }
    void skippedTitles()
    {
        QFETCH(QByteArray, title);
        QFETCH(bool, skipped);
        PageRun run(PagePath(), 10);
        run.add("http://a/", title);
        QCOMPARE(run.state.ResultNumber, skipped ? 0 : 1);
        QCOMPARE(run.gauge.size(), skipped ? 0 : 1);
        QCOMPARE(folder->exists(QStringLiteral("Queries/result.htm")), !skipped);
    }

    void duplicates_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("firstUrl");
        QTest::addColumn<QByteArray>("firstTitle");
        QTest::addColumn<QByteArray>("secondUrl");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("same address") << QByteArray("q") << QByteArray("http://a/") << QByteArray("T") << QByteArray("http://a/") << true;
        QTest::newRow("part of a longer address") << QByteArray("q") << QByteArray("http://a/b/c") << QByteArray("T") << QByteArray("http://a/b") << true;
        QTest::newRow("inside a title") << QByteArray("q") << QByteArray("http://a/") << QByteArray("see http://z/") << QByteArray("http://z/") << true;
        QTest::newRow("inside the query line") << QByteArray("http://q/") << QByteArray("http://a/") << QByteArray("T") << QByteArray("http://q/") << true;
        QTest::newRow("differs by case") << QByteArray("q") << QByteArray("http://a/") << QByteArray("T") << QByteArray("HTTP://A/") << false;
        QTest::newRow("empty address after another") << QByteArray("q") << QByteArray("http://a/") << QByteArray("T") << QByteArray("") << true;
        QTest::newRow("longer than any") << QByteArray("q") << QByteArray("http://a/") << QByteArray("T") << QByteArray("http://a/x") << false;
        QTest::newRow("address with markup, twice") << QByteArray("q") << QByteArray("http://a/?q=<b>x") << QByteArray("T") << QByteArray("http://a/?q=<b>x") << true;
        QTest::newRow("address with a comment, twice") << QByteArray("q") << QByteArray("http://a/<!--x") << QByteArray("T") << QByteArray("http://a/<!--x") << true;
    }
    void duplicates()
    {
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, firstUrl);
        QFETCH(QByteArray, firstTitle);
        QFETCH(QByteArray, secondUrl);
        QFETCH(bool, duplicate);
        PageRun run(PagePath(), 10, query);
        run.add(firstUrl, firstTitle);
        const QByteArray before = Page();
        run.add(secondUrl);
        QCOMPARE(Page() == before, duplicate);
        QCOMPARE(run.state.ResultNumber, 2); // a duplicate uses up its number
    }

    void firstEmptyAddressIsWritten()
    {
        PageRun run(PagePath(), 10);
        run.add("");
        run.add("");
        QCOMPARE(Page(), Opening(10, "q") + Block(1, "", "T", "D", "100", "Lycos"));
    }

    void emptyDescriptionBecomesNotAvailable()
    {
        PageRun run(PagePath(), 10);
        QByteArray description;
        CountResult(run.state, run.page.AddResult(run.state, "http://a/", "T", description, "100", "Lycos"));
        QCOMPARE(description, QByteArray("Not available."));
        QVERIFY(Page().contains("<b><i>Description: </b></i>Not available.<b><i>( Score: 100, Engine: Lycos)"));
    }

    void leftoverPageTakesPart()
    {
        folder->write(QStringLiteral("Queries/result.htm"), "old line http://old/\r\n");
        PageRun run(PagePath(), 10);
        run.add("http://old/");
        run.add("http://new/");
        QCOMPARE(Page(), "old line http://old/\r\n" + Block(2, "http://new/", "T", "D", "100", "Lycos"));
    }

    void pageThatCannotBeWrittenLosesOnlyItsResults()
    {
        ProgramFolder noQueries(false);
        PageRun run(noQueries.path(QStringLiteral("Queries/result.htm")), 2);
        run.add("http://a/");
        run.add("http://b/");
        QCOMPARE(run.state.ResultNumber, 2);
        QVERIFY(!run.state.PageClosed);
        QCOMPARE(run.gauge, (QList<int>{50, 100}));
    }

    // The build over answer pages of all five engines, compared byte for byte.
    void buildFromAllEngines()
    {
        ScriptedRun w;
        for (int engine = 0; engine < EngineCount; ++engine)
            folder->writeProgramFile(EngineRequestTable()[engine].answerFile,
                                     AnswerPage(engine, false,
                                                {{"http://e" + QByteArray::number(engine) + "/", "Title", "Words", 80},
                                                 {"http://shared/", "Shared", "Same page", 70}}));
        w.state.LinkCount = 10;
        w.state.SearchText = QStringLiteral("red  dog ");
        w.results->BuildResults();
        const QByteArray expected = Opening(10, "red  dog ")
            + Block(1, "http://e2/", "Title", "Words", "80", "Infoseek")
            + Block(2, "http://shared/", "Shared", "Same page", "70", "Infoseek")
            + Block(3, "http://e1/", "Title", "Words", "80", "Excite")
            + Block(5, "http://e0/", "Title", "Words", "100", "Alta Vista")
            + Block(7, "http://e3/", "Title", "Words", "100%", "Lycos")
            + Block(9, "http://e4/", "Title", "Words", "100", "Magellan");
        QCOMPARE(Page(), expected);
        QCOMPARE(w.window.opened, QStringList{PagePath()});
        // The hand-off reset the window.
        QVERIFY(w.window.findEnabled);
        QVERIFY(!w.window.stopEnabled);
        QVERIFY(ProgressOpenedAndClosed(w.window));
    }

    // A page the desktop could not hand to a browser is reported with its path, and the window still resets.
    void aHandOffThatFailsIsReported()
    {
        ScriptedRun w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 1;
        w.window.openSucceeds = false;
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.results->BuildResults();
        QCOMPARE(w.window.opened, QStringList{PagePath()});
        const QList<BoxRequest> boxes = MessageBoxTesting::ShownBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().text.contains(QStringLiteral("could not be opened"))
                     && boxes.first().text.contains(QDir::toNativeSeparators(PagePath())),
                 qPrintable(boxes.first().text));
        QCOMPARE(boxes.first().icon, BoxIcon::Exclamation);
        QVERIFY(folder->exists(QStringLiteral("Queries/result.htm"))); // the page stays for the user to open
        QVERIFY(w.window.findEnabled);
        QVERIFY(ProgressOpenedAndClosed(w.window));
    }

    // One fixture search in both orders. Infoseek lists A, B, C; Excite B, D; Lycos D, B, E. As the engines
    // answered: engine by engine, duplicates taking numbers. Best first: B (three engines), D (two), then the
    // rest by rank with the engines taking turns; a result found by several carries the first one's fields and
    // names them all. Numbering and closing stay the page's own.
    void bothOrdersOfAFixtureSearch_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("linkCount");
        QTest::addColumn<QByteArray>("expected");
        const auto a = [](int n) { return Block(n, "http://a/", "A", "a", "90", "Infoseek"); };
        const auto c = [](int n) { return Block(n, "http://c/", "C", "c", "70", "Infoseek"); };
        const auto e = [](int n) { return Block(n, "http://e/", "E", "e", "100%", "Lycos"); };
        QTest::newRow("as the engines answered")
            << 0 << 20
            << Opening(20, "q") + a(1) + Block(2, "http://b/", "B", "b", "80", "Infoseek") + c(3)
                   + Block(5, "http://d/", "D", "d", "60", "Excite") + e(8);
        QTest::newRow("best first")
            << 1 << 20
            << Opening(20, "q") + Block(1, "http://b/", "B", "b", "80", "Infoseek, Excite, Lycos")
                   + Block(2, "http://d/", "D", "d", "60", "Excite, Lycos") + a(3) + c(4) + e(5);
        QTest::newRow("best first, closed at the link count")
            << 1 << 2
            << Opening(2, "q") + Block(1, "http://b/", "B", "b", "80", "Infoseek, Excite, Lycos")
                   + Block(2, "http://d/", "D", "d", "60", "Excite, Lycos") + kClosing;
    }
    void bothOrdersOfAFixtureSearch()
    {
        QFETCH(int, order);
        QFETCH(int, linkCount);
        QFETCH(QByteArray, expected);
        ScriptedRun w;
        w.window.resultOrder = order;
        folder->writeProgramFile("\\Queries\\InfoSeek.htm",
                                 AnswerPage(Infoseek, false, {{"http://a/", "A", "a", 90}, {"http://b/", "B", "b", 80},
                                                              {"http://c/", "C", "c", 70}}));
        folder->writeProgramFile("\\Queries\\Excite.htm",
                                 AnswerPage(Excite, false, {{"http://b/", "B at Excite", "b", 95}, {"http://d/", "D", "d", 60}}));
        folder->writeProgramFile("\\Queries\\Lycos.htm",
                                 AnswerPage(Lycos, false, {{"http://d/", "D", "d", 1}, {"http://b/", "B", "b", 1},
                                                           {"http://e/", "E", "e", 1}}));
        w.state.LinkCount = linkCount;
        w.state.SearchText = QStringLiteral("q");
        w.results->BuildResults();
        QCOMPARE(Page(), expected);
        QCOMPARE(w.window.opened, QStringList{PagePath()});
    }

    void usenetBuild()
    {
        ScriptedRun w;
        w.window.collection = 1;
        folder->writeProgramFile("\\Queries\\AltaVista.htm", AnswerPage(AltaVista, true, {{"news:1", "Subject", "who@x", 0}}));
        folder->writeProgramFile("\\Queries\\InfoSeek.htm", AnswerPage(Infoseek, true, {{"news:2", "Other", "who@y", 0}}));
        w.state.LinkCount = 2;
        w.state.SearchText = QStringLiteral("q");
        w.results->BuildResults();
        QCOMPARE(Page(), Opening(2, "q") + Block(1, "news:2", "Other", "From who@y", "100", "Infoseek")
                             + Block(2, "news:1", "Subject", "Not available.", "100", "Alta Vista") + kClosing);
    }

    void buildWithoutResults()
    {
        ScriptedRun w;
        folder->write(QStringLiteral("Queries/Excite.htm"), "no results here");
        w.state.LinkCount = 4;
        w.results->BuildResults();
        QVERIFY(!folder->exists(QStringLiteral("Queries/result.htm")));
        QVERIFY(w.window.opened.isEmpty()); // a page that does not exist is not handed on
        QVERIFY(w.window.findEnabled);
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
    }

    void secondBuildInTheSameSearchDoesNothing()
    {
        ScriptedRun w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 5;
        w.results->BuildResults();
        const QByteArray page = Page();
        w.results->BuildResults();
        QCOMPARE(Page(), page);
        QCOMPARE(w.window.opened.size(), 1);
    }

    // The page as the design writes it: the policy in the first line is not text that addresses are tested
    // against, and a left-over page whose last line has no line end is joined with the next line, as on disk.
    void duplicateTestReadsThePageAsWritten_data()
    {
        QTest::addColumn<QByteArray>("leftover");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("policy text") << QByteArray() << QByteArray("Content-Security-Policy") << false;
        QTest::newRow("policy's http") << QByteArray() << QByteArray("http-equiv") << false;
        QTest::newRow("title in the first line") << QByteArray() << QByteArray("<title>Trawlix Results</title>") << true;
        QTest::newRow("left-over page's policy") << ResultsPage::OpeningBlock(SearchState()) << QByteArray("default-src") << false;
        // An address is looked for as the page shows it: markup in it is not the page's markup.
        QTest::newRow("markup across the join is not the address as shown") << QByteArray("old http://ol") << QByteArray("http://ol<DT>1) <a href") << false;
        QTest::newRow("terminated line not joined") << QByteArray("old http://ol\r\n") << QByteArray("http://ol<DT>1) <a href") << false;
        QTest::newRow("lone CR ends a line") << QByteArray("old http://ol\r") << QByteArray("http://ol<DT>1) <a href") << false;
        QTest::newRow("lone LF stays in the line") << QByteArray("old\nhttp://ol") << QByteArray("old\nhttp://ol") << true;
    }
    void duplicateTestReadsThePageAsWritten()
    {
        QFETCH(QByteArray, leftover);
        QFETCH(QByteArray, address);
        QFETCH(bool, duplicate);
        if (!leftover.isEmpty())
            folder->write(QStringLiteral("Queries/result.htm"), leftover);
        PageRun run(PagePath(), 10);
        run.add("news:first");
        const QByteArray before = Page();
        run.add(address);
        QCOMPARE(Page() == before, duplicate);
    }

    // The page's text as the duplicate test reads it: an unterminated last line is joined with what comes next,
    // CR LF and a lone CR end a line, a lone LF stays in it, wherever the pieces written split them.
    void pageTextJoinsAndSplitsLinesAsOnDisk_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("found");
        QTest::newRow("unterminated line joined") << QList<QByteArray>{"old http://ol", "<DT>1)\r\n"} << QByteArray("http://ol<DT>1)") << true;
        QTest::newRow("CR LF ends a line") << QList<QByteArray>{"old http://ol\r\n", "<DT>1)\r\n"} << QByteArray("http://ol<DT>1)") << false;
        QTest::newRow("CR LF split between writes") << QList<QByteArray>{"a http://ol\r", "\n<DT>1)\r\n"} << QByteArray("\n<DT>1)") << false;
        QTest::newRow("lone LF stays") << QList<QByteArray>{"old\nhttp://ol", "<DT>1)"} << QByteArray("old\nhttp://ol<DT>1)") << true;
        QTest::newRow("CR, CR LF in one write") << QList<QByteArray>{"a\r\r\nb"} << QByteArray("\nb") << false;
        QTest::newRow("CR, CR LF across writes") << QList<QByteArray>{"a\r", "\r\nb"} << QByteArray("\nb") << false;
        QTest::newRow("LF after a whole CR LF stays") << QList<QByteArray>{"a\r\n", "\nb"} << QByteArray("\nb") << true;
        QTest::newRow("empty address, only line ends") << QList<QByteArray>{"\r\n", "\r\r\n"} << QByteArray() << false;
        QTest::newRow("empty address, a line with text") << QList<QByteArray>{"\r\n", "x\r\n"} << QByteArray() << true;
    }
    void pageTextJoinsAndSplitsLinesAsOnDisk()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QByteArray, address);
        QFETCH(bool, found);
        PageText text(1024);
        for (const QByteArray &piece : pieces)
            text.Append(piece, [] { Yield(); });
        qint64 work = 1000;
        QCOMPARE(text.Contains(address, work, [] { Yield(); }), std::optional(found));
    }

    // Addresses long enough for the page's index, among many results: the same answer as a plain search.
    void indexedDuplicateTestMatchesAPlainSearch()
    {
        PageRun run(PagePath(), 100000);
        quint32 seed = 7;
        const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
        for (int i = 0; i < 3000; ++i) {
            QByteArray url = "http://h" + QByteArray::number(next() % 40) + ".example/" + QByteArray::number(next() % 300);
            if (next() % 4 == 0)
                url = url.mid(int(next() % 10)); // a piece of an address, at any alignment
            const QByteArray before = Page();
            QByteArray asRead = before;
            asRead.replace("\r\n", "\r");
            asRead.remove(asRead.indexOf("<meta"), asRead.indexOf("<title>") - asRead.indexOf("<meta"));
            const bool expected = !before.isEmpty() && (url.isEmpty() ? true : asRead.contains(url));
            run.add(url);
            QVERIFY2((Page() == before) == expected, url.constData());
        }
    }

    // Every write is checked up to the close; a result that did not reach the disk leaves the page as it was
    // and is not part of the duplicate test.
    void aWriteThatFailsLeavesThePageAsItWas()
    {
        PageRun run(PagePath(), 10);
        run.add("http://a.example/");
        const QByteArray whole = Page();
        {
            FileSizeLimit limit(whole.size() + 200);
            run.add("http://b.example/", "T", QByteArray(1000, 'd'));
            QCOMPARE(Page(), whole);
            QVERIFY(!run.page.Failure().isEmpty());
            run.add("http://b.example/", "T", "short");
        }
        QCOMPARE(Page(), whole + Block(3, "http://b.example/", "T", "short", "100", "Lycos"));
    }

    // Bounds: the page stops growing at its size bound and the duplicate test at its work bound; either way the
    // page ends with one line saying that the rest was left out.
    void boundsEndThePageWithANote_data()
    {
        QTest::addColumn<qint64>("maxPage");
        QTest::addColumn<qint64>("maxWork");
        QTest::addColumn<qint64>("maxSanitize");
        QTest::addColumn<int>("written");
        const qint64 opening = ResultsPage::OpeningBlock(SearchState()).size();
        const qint64 block = Block(1, "http://r0.example/", "T", "D", "100", "Lycos").size();
        QTest::newRow("page size") << opening + 2 * block + ResultsPage::LeftOutLine("Lycos").size() + 5 << ResultsPage::kMaxDuplicateWork << ResultsPage::kMaxSanitizeWork << 2;
        QTest::newRow("duplicate work") << ResultsPage::kMaxPageBytes << qint64(1) << ResultsPage::kMaxSanitizeWork << 1;
        // The first result's plain fields cost 2 + 1 + 1 + 1: the second one's address no longer fits.
        QTest::newRow("sanitizing work") << ResultsPage::kMaxPageBytes << ResultsPage::kMaxDuplicateWork << qint64(6) << 1;
    }
    void boundsEndThePageWithANote()
    {
        QFETCH(qint64, maxPage);
        QFETCH(qint64, maxWork);
        QFETCH(qint64, maxSanitize);
        QFETCH(int, written);
        PageRun run(PagePath(), 10, "q", maxPage, maxWork, maxSanitize);
        for (int i = 0; i < 5; ++i)
            run.add("http://r" + QByteArray::number(i) + ".example/");
        QByteArray expected = Opening(10, "q");
        for (int i = 0; i < written; ++i)
            expected += Block(i + 1, "http://r" + QByteArray::number(i) + ".example/", "T", "D", "100", "Lycos");
        QCOMPARE(Page(), expected + ResultsPage::LeftOutLine("Lycos"));
        QVERIFY(run.state.PageClosed);
        QVERIFY(Page().size() <= maxPage);
    }

    // Best first: the engines' results come mixed, each engine with a fixed part of the page's bounds. One whose
    // large results spend its part loses only its own: the other's are all written, and the note names only it.
    void fixedSharesKeepEachAnswerToItsOwn()
    {
        const qint64 block = Block(1, "http://b0.example/", "T", "D", "100", "Lycos").size();
        PageRun run(PagePath(), 100, "q", 2 * (Opening(100, "q").size() + 6 * block));
        run.page.SplitShares(2);
        for (int i = 0; i < 5; ++i) {
            const QByteArray n = QByteArray::number(i);
            run.page.UseShare(0, "utf-8", "Excite");
            run.add("http://a" + n + ".example/", "T", QByteArray(2 * block, 'x'));
            run.page.UseShare(1, "utf-8", "Lycos");
            run.add("http://b" + n + ".example/");
        }
        const QByteArray page = Page();
        for (int i = 0; i < 5; ++i)
            QVERIFY2(page.contains("<a href = \"http://b" + QByteArray::number(i) + ".example/\">"), qPrintable(QString::number(i)));
        QVERIFY(page.contains("http://a0.example/"));
        QVERIFY(!page.contains("http://a4.example/"));
        QCOMPARE(page.count(ResultsPage::LeftOutLine("Excite")), 1);
        QVERIFY(!page.contains(ResultsPage::LeftOutLine("Lycos")));
        QVERIFY(!run.state.PageClosed); // the other engine's results may still come
    }

    // A page that could not be written whole is not handed on: the user is told what failed and where.
    void aPageThatCannotBeWrittenIsReported()
    {
        ScriptedRun w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 5;
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        {
            FileSizeLimit limit(100);
            w.results->BuildResults();
        }
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        const QString box = MessageBoxTesting::ShownTexts().first();
        QVERIFY2(box.contains(QStringLiteral("could not be written")) && box.contains(QStringLiteral("File too large"))
                     && box.contains(QDir::toNativeSeparators(PagePath())),
                 qPrintable(box));
        QVERIFY(w.window.opened.isEmpty());
        QVERIFY(!folder->exists(QStringLiteral("Queries/result.htm"))); // nothing half is left
        QVERIFY(w.window.findEnabled);
        QVERIFY(ProgressOpenedAndClosed(w.window));
    }

    // An answer read in pieces joins its lines as a whole reading does, wherever the first megabyte ends: a CR LF
    // line end that falls across it is one line end, so a marker broken by it is found; a CR, then CR LF across
    // it, are two line ends, and no line feed is kept.
    void aLineEndAcrossTheFirstMegabyte_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("lineEnd"); // its first byte is the first megabyte's last
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("CR LF is one line end")
            << QByteArray(") <a hr") << QByteArray("\r\n")
            << QByteArray("ef=\"http://split.example/\">Split</a><br><b>Abs:words</b><br>\r\n")
            << QByteArray("<DT>1) <a href = \"http://split.example/\">Split</a><br>");
        QTest::newRow("CR, then CR LF")
            << QByteArray(") <a href=\"http://edge.example/\">ab") << QByteArray("\r\r\n")
            << QByteArray("cd</a><br><b>Abs:words</b><br>\r\n")
            << QByteArray("<DT>1) <a href = \"http://edge.example/\">abcd</a><br>");
    }
    void aLineEndAcrossTheFirstMegabyte()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, lineEnd);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, result);
        ScriptedRun w;
        const QByteArray padding(1024 * 1024 - before.size() - 1, 'x');
        folder->writeProgramFile("\\Queries\\Lycos.htm", padding + before + lineEnd + after);
        w.state.LinkCount = 5;
        w.results->BuildResults();
        QVERIFY2(Page().contains(result), Page().right(400).constData());
    }

    // A page left as a symbolic link (dangling or not) is never written through: the target stays untouched.
    void aPageThatIsASymbolicLinkIsNotWrittenThrough()
    {
        ScriptedRun w;
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("elsewhere.htm"));
        QVERIFY(QFile::link(target, PagePath()));
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 5;
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.results->BuildResults();
        QVERIFY(!QFile::exists(target));
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        QVERIFY(w.window.opened.isEmpty());
    }

    // A FIFO or a folder in the page's place is refused at once (the build never waits for a reader): the box
    // says why, nothing is opened, and the entry stays.
    void aPageOfAnotherKindIsRefusedAtOnce_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << true << QStringLiteral("It is not a plain file.");
        QTest::newRow("folder") << false << QStringLiteral("It is not a plain file.");
    }
    void aPageOfAnotherKindIsRefusedAtOnce()
    {
        QFETCH(bool, fifo);
        QFETCH(QString, reason);
        ScriptedRun w;
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(PagePath()).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkdir(PagePath()));
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 5;
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.results->BuildResults();
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        QVERIFY2(MessageBoxTesting::ShownTexts().first().contains(reason),
                 qPrintable(MessageBoxTesting::ShownTexts().first()));
        QVERIFY(w.window.opened.isEmpty());
        const QFileInfo info(PagePath());
        QVERIFY(info.exists() && !info.isFile());
    }

    // Closing the program during a build stops it at the next yield: nothing is handed on, nothing is written
    // half, the window is not reset (the history is not written).
    void exitDuringTheBuildEndsIt()
    {
        ScriptedRun w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, PlainResults(50)));
        w.state.LinkCount = 100;
        long long abandonedAt = 0, lastCall = 0;
        SetYieldHook([&](long long call) {
            lastCall = call;
            if (call == 80) {
                abandonedAt = call;
                w.run.Abandon();
            }
        });
        w.results->BuildResults();
        SetYieldHook({});
        QCOMPARE(abandonedAt, 80);
        QVERIFY(lastCall <= abandonedAt + 1);
        QVERIFY(w.window.opened.isEmpty());
        const QByteArray page = Page();
        QVERIFY(page.endsWith("</i><p>\r\n"));
        QVERIFY(page.count("<DT>") < 50);
        QVERIFY(!w.window.findEnabled); // no reset ran
    }

    // A hostile answer through the real build: a filler every description falls back to, and more results than
    // the page may hold. The page ends at its bound with the note, and is handed on.
    void amplifyingAnswerStopsAtThePageBound()
    {
        ScriptedRun w;
        QByteArray page = "<font size=-1>" + QByteArray(1024 * 1024, 'y') + "</font>";
        const qsizetype perResult = ExtractionText::kMaxFieldBytes;
        for (qsizetype i = 0; i * perResult < ResultsPage::kMaxPageBytes + 100 * perResult; ++i)
            page += "border=0><a href=\"http://host.example/result/" + QByteArray::number(i) + "/\"><font size=+0>T</a><br>\r\n";
        folder->writeProgramFile("\\Queries\\Magellan.htm", page);
        w.state.LinkCount = 1'000'000;
        SetYieldEveryCall(false); // the program's own yield: a pass at every one of 20,000 yields is the test's cost
        w.results->BuildResults();
        SetYieldEveryCall(true);
        const QByteArray written = Page();
        QVERIFY(written.size() <= ResultsPage::kMaxPageBytes);
        QVERIFY(written.endsWith(ResultsPage::LeftOutLine("Magellan")));
        QCOMPARE(w.window.opened, QStringList{PagePath()});
    }

    void fieldsStayInTheirPlace_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("inLink");
        QTest::addColumn<QByteArray>("safe");
        const auto same = [](const char *name, const QByteArray &field, bool inLink = false) {
            QTest::newRow(name) << field << inLink << field;
        };
        same("plain", "words & more");
        same("bold and italics", "<b>bold</b> and <I>it</I>, <strong>s</strong>");
        same("font", "<font size=-1 color=\"#ff0000\">small</font>");
        same("breaks and paragraphs", "line<br>break<p>para<BR clear=all>");
        same("entities", "&amp; &lt;x&gt; &copy; &#169;");
        same("http link", "see <a href=\"http://x.example/\">x</a>");
        same("other schemes", "<a href=https://a/>a</a><a href='ftp://b/'>b</a><a href=\"news:c\">c</a><a href=\"mailto:d@e\">d</a>");
        same("title with markup", "<b>Title</b>", true);
        QTest::newRow("comment opener") << QByteArray("a <!-- b") << false << QByteArray("a ");
        QTest::newRow("comment") << QByteArray("a <!-- b --> c") << false << QByteArray("a  c");
        QTest::newRow("meta refresh") << QByteArray("<meta http-equiv=refresh content=\"0;url=file:///etc/passwd\">")
                                      << false << QByteArray();
        QTest::newRow("script") << QByteArray("<script>x()</script>") << false << QByteArray();
        QTest::newRow("style element") << QByteArray("<style>a{}</style>") << false << QByteArray();
        QTest::newRow("a tag inside an attribute") << QByteArray("<img src=x alt=\"<b>\">") << false << QByteArray();
        QTest::newRow("event handler") << QByteArray("<b onmouseover=\"x()\">b</b>") << false << QByteArray("<b>b</b>");
        QTest::newRow("style attribute") << QByteArray("<font style=\"x\" color=red>r</font>") << false << QByteArray("<font color=\"red\">r</font>");
        QTest::newRow("rebuilt value in quotes") << QByteArray("<font onclick=y color='a\"b&amp;'>c") << false << QByteArray("<font color=\"a&quot;b&amp;\">c</font>");
        // After a repeated attribute the parser runs the next name into the dropped one ("si ze" read as
        // "size"): a browser reads "si" and "ze".
        QTest::newRow("repeated attribute") << QByteArray("<font si ze=1 si ze=2>x") << false << QByteArray("<font>x</font>");
        QTest::newRow("repeated attribute, one allowed") << QByteArray("<font color=red si color=blue ze=2>x") << false << QByteArray("<font color=\"red\">x</font>");
        QTest::newRow("javascript link") << QByteArray("<a href=\"javascript:x()\">x</a>") << false << QByteArray("<a>x</a>");
        QTest::newRow("encoded javascript link") << QByteArray("<a href=\"jav&#x61;script:x()\">x</a>") << false << QByteArray("<a>x</a>");
        QTest::newRow("data link") << QByteArray("<a href=\"data:text/html,x\">x</a>") << false << QByteArray("<a>x</a>");
        QTest::newRow("file link") << QByteArray("<a href=\"file:///etc/passwd\">x</a>") << false << QByteArray("<a>x</a>");
        QTest::newRow("link inside the title's link") << QByteArray("<a href=\"http://x/\">x</a>") << true << QByteArray("x");
        QTest::newRow("left open") << QByteArray("<b><font color=red>open") << false << QByteArray("<b><font color=red>open</font></b>");
        QTest::newRow("closing the page's table") << QByteArray("x</td></tr></table>y") << false << QByteArray("xy");
        QTest::newRow("closing the page's bold") << QByteArray("x</b>y") << false << QByteArray("xy");
        QTest::newRow("frames, plugins, forms") << QByteArray("<iframe src=x></iframe><object data=x></object><embed src=x><form><input><button>b</button></form>")
                                                << false << QByteArray("b");
        QTest::newRow("text that swallows the page") << QByteArray("<textarea><b>x") << false << QByteArray();
        // Each element is closed by its own name, only the field's own end tags are kept, and the reader sees
        // words only, whatever end tag the parser met and however many tags the field holds.
        QTest::newRow("colour left open") << QByteArray("<font color=#FFFFFF>white") << true << QByteArray("<font color=#FFFFFF>white</font>");
        QTest::newRow("colour closed by a row's end") << QByteArray("<font color=red>x</tr>y</font>") << false << QByteArray("<font color=red>xy</font>");
        QTest::newRow("colour closed by emphasis") << QByteArray("<em><font color=red>x</em>y") << false << QByteArray("<em><font color=red>x</font></em><font color=red>y</font>");
        QTest::newRow("misnested") << QByteArray("<b><i>x</b>y</i>") << false << QByteArray("<b><i>x</i></b><i>y</i>");
        QTest::newRow("runaway title") << QByteArray("SHOUTING ABOUT DOGS</A></B>") << true << QByteArray("SHOUTING ABOUT DOGS");
        QTest::newRow("stray end tag") << QByteArray("Red <i>Dog</i></b>") << true << QByteArray("Red <i>Dog</i>");
        QTest::newRow("own link closed") << QByteArray("x</a>y") << true << QByteArray("xy");
        QTest::newRow("made-up words") << QByteArray("<isindex prompt=p>x") << false << QByteArray("x");
        QTest::newRow("lone angle bracket") << QByteArray("a < b & c") << false << QByteArray("a &lt; b &amp; c");
        QTest::newRow("disallowed element keeps its words") << QByteArray("<div><span>words</span></div>") << false << QByteArray("words");
        QTest::newRow("paragraph in a title is closed") << QByteArray("<p>x") << true << QByteArray("<p>x</p>");
        QByteArray deep, deepClosed;
        for (int i = 0; i < 40; ++i) {
            deep += i % 2 ? "<b>" : "<I>";
            deepClosed.prepend(i % 2 ? "</b>" : "</I>");
        }
        same("forty nested, closed", deep + "x" + deepClosed);
    }
    void fieldsStayInTheirPlace()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, inLink);
        QFETCH(QByteArray, safe);
        QCOMPARE(SafeMarkup(field, inLink ? MarkupPlace::InsideLink : MarkupPlace::Free), safe);
    }

    // A field's sanitizing stops at its budget: the field ends before its (kMaxFieldTags + 1)-th tag, what came
    // before is written and closed; and a charge the build's budget cannot pay does nothing.
    void aFieldsSanitizingStopsAtItsBudget()
    {
        QByteArray field;
        for (int i = 0; i < kMaxFieldTags + 50; ++i)
            field += "<b>w" + QByteArray::number(i) + " ";
        const QByteArray safe = SafeMarkup(field, MarkupPlace::Free);
        QVERIFY(safe.contains("w" + QByteArray::number(kMaxFieldTags - 1) + " "));
        QVERIFY(!safe.contains("w" + QByteArray::number(kMaxFieldTags) + " "));
        QCOMPARE(safe.count("</b>"), kMaxFieldTags);
        QCOMPARE(MarkupCost(field), 1 + qint64(field.size()) + qint64(field.size()) * kMaxFieldTags / 64);

        qint64 work = MarkupCost(field) - 1;
        QVERIFY(!SafeMarkup(field, MarkupPlace::Free, work).has_value());
        QCOMPARE(work, MarkupCost(field) - 1);
        work = MarkupCost(field);
        QCOMPARE(SafeMarkup(field, MarkupPlace::Free, work), std::optional(safe));
        QCOMPARE(work, qint64(0));
    }

    // Fields set into their real place on a page between sentinel results, the whole page parsed as a browser
    // does: the sentinels keep their parents, order and text, and no element outside the allowed set appears.
    void fieldsKeepTheOtherResultsInPlace()
    {
        QList<QByteArray> fields = {
            "<font color=#FFFFFF>white", "x</td></tr></table>y", "</table><table><tr><td>", "</dt><dd>", "</A></B>",
            "<b><i><u><s><em><strong><small><big><tt><code><sub><sup><strike><nobr><font>", "<p><p><p>", "</p></p>",
            "<table><tr><td>x", "<select><option>x", "<textarea>", "<plaintext>", "<!-- x", "<title>", "<xmp>",
            "<svg><b>x</b><foreignObject><font color=red>y", "<math><mi><b>x", "<a href=http://x/>x", "<a>",
            "<frameset>", "<li>x<li>y", "<ul><li>", "<h1>x", "<center>", "<form><button>", "<dl><dt>x", "<br></br>",
            "<object><param>", "<template><b>", "<isindex>", "<image>", "<nobr><nobr><nobr>", "<a><p><a>",
            "<font color=red><p>x</font>y", "<b><table><td></b>x",
            "\xe2\x80\xae", "&#x2067;x", "<b>\xe2\x80\xadx</b>", "\xe2\x81\xa9\xe2\x80\xac\xe2\x80\xab", "<p>&#8238;<br>x",
        };
        // Tag soup made of the allowed and the page's own elements, in random order and nesting.
        const char *const pieces[] = {"<b>", "</b>", "<i>", "</i>", "<font color=red>", "</font>", "<a href=http://e/>",
                                      "</a>", "<p>", "</p>", "<br>", "</br>", "<td>", "</td>", "<tr>", "</tr>",
                                      "<table>", "</table>", "<dt>", "</dt>", "<em>", "</em>", "<nobr>", "x", " ",
                                      "<!--", "-->", "<center>", "</center>", "<div>", "</div>", "<li>", "<h2>"};
        quint32 seed = 17;
        const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
        for (int i = 0; i < 400; ++i) {
            QByteArray soup;
            for (quint32 n = next() % 24; n > 0; --n)
                soup += pieces[next() % std::size(pieces)];
            fields << soup;
        }
        using PagePlacement::Place;
        for (const QByteArray &field : fields) {
            for (const Place place : {Place::Title, Place::Description, Place::Score, Place::Url}) {
                const QString fault = PagePlacement::Check(field, place);
                QVERIFY2(fault.isEmpty(), qPrintable(QString::fromLatin1(field) + QStringLiteral(" in place ")
                                                     + QString::number(int(place)) + QStringLiteral(": ") + fault));
            }
        }
    }

    void charsetOfAnAnswer_data()
    {
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("header") << QByteArray("iso-8859-1") << QByteArray("<meta charset=utf-8>") << QByteArray("WINDOWS-1252");
        QTest::newRow("header, UTF-8") << QByteArray("UTF-8") << QByteArray() << QByteArray("UTF-8");
        QTest::newRow("meta charset") << QByteArray() << QByteArray("<html><head><META CHARSET=\"Shift_JIS\">") << QByteArray("CP932");
        QTest::newRow("meta content type") << QByteArray() << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-2\">") << QByteArray("ISO-8859-2");
        QTest::newRow("unknown header, meta") << QByteArray("no-such-set") << QByteArray("<meta charset='koi8-r'>") << QByteArray("KOI8-R");
        QTest::newRow("UTF-7 is refused") << QByteArray("utf-7") << QByteArray() << QByteArray("WINDOWS-1252");
        QTest::newRow("nothing: detected") << QByteArray() << QByteArray("<p>Gr\xfc\xdf" "e aus M\xfcnchen, sch\xf6ne Gr\xfc\xdf" "e und "
                                                                       "vielen Dank f\xfcr die sch\xf6nen Tage am See, Stra\xdf" "e.</p>").repeated(20)
                                           << QByteArray("WINDOWS-1252");
        QTest::newRow("nothing at all") << QByteArray() << QByteArray("plain ascii") << QByteArray("WINDOWS-1252");
    }
    void charsetOfAnAnswer()
    {
        QFETCH(QByteArray, declared);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, charset);
        QCOMPARE(ResolveCharset(declared, answer, [] { Yield(); }), charset);
    }

    void fieldsBecomeUtf8_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ascii") << QByteArray("WINDOWS-1252") << QByteArray("plain <b>x</b>") << QByteArray("plain <b>x</b>");
        QTest::newRow("latin-1") << QByteArray("iso-8859-1") << QByteArray("caf\xe9") << QByteArray("caf\xc3\xa9");
        QTest::newRow("valid UTF-8 stays") << QByteArray("WINDOWS-1252") << QByteArray("Z\xc3\xbcrich") << QByteArray("Z\xc3\xbcrich");
        QTest::newRow("invalid UTF-8") << QByteArray("UTF-8") << QByteArray("a\xff\xc3" "b") << QByteArray("a\xef\xbf\xbd\xef\xbf\xbd" "b");
        QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << QByteArray("\x93\xfa\x96\x7b") << QByteArray("\xe6\x97\xa5\xe6\x9c\xac");
        QTest::newRow("cut short") << QByteArray("Shift_JIS") << QByteArray("a\x93") << QByteArray("a\xef\xbf\xbd");
    }
    void fieldsBecomeUtf8()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, utf8);
        QCOMPARE(FieldDecoder(charset).ToUtf8(field), utf8);
    }

    // A Latin-1 engine beside a UTF-8 one: both read right on the one UTF-8 page; the header's charset comes
    // first, a page without one is read by its meta or what the detector finds.
    void latin1AndUtf8EnginesOnOnePage()
    {
        ScriptedRun w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://l/", "Caf\xe9", "caf\xe9 cr\xe8me", 1}}));
        folder->writeProgramFile("\\Queries\\Magellan.htm", AnswerPage(Magellan, false, {{"http://m/", "Z\xc3\xbcrich", "Gr\xc3\xbc\xc3\x9f", 1}}));
        w.transfers->SetDeclaredCharset(Lycos, "iso-8859-1");
        w.transfers->SetDeclaredCharset(Magellan, "utf-8");
        w.state.LinkCount = 10;
        w.results->BuildResults();
        const QByteArray page = Page();
        QVERIFY(page.startsWith("<html><head><meta charset=\"utf-8\">"));
        QVERIFY(page.contains(">Caf\xc3\xa9</a>"));
        QVERIFY(page.contains("caf\xc3\xa9 cr\xc3\xa8me"));
        QVERIFY(page.contains(">Z\xc3\xbcrich</a>"));
        QVERIFY(page.contains("Gr\xc3\xbc\xc3\x9f"));
        QVERIFY(IsUtf8(page));
    }

    // The charset an answer's Content-Type header names is kept with the engine when its answer is saved, and
    // the build reads that answer's fields with it.
    void theHeadersCharsetGoesWithTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("Latin-1") << QByteArray("Content-Type: text/html; charset=ISO-8859-1\r\n") << QByteArray("ISO-8859-1") << QByteArray("Caf\xc3\xa9");
        QTest::newRow("quoted") << QByteArray("Content-Type: text/html;charset=\"windows-1250\"\r\n") << QByteArray("windows-1250") << QByteArray("Caf\xc3\xa9");
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray("Caf\xc3\xa9");
        QTest::newRow("Shift_JIS") << QByteArray("Content-Type: text/html; charset=Shift_JIS\r\n") << QByteArray("Shift_JIS") << QByteArray("Caf\xef\xbf\xbd"); // a lead byte cut short
    }
    void theHeadersCharsetGoesWithTheAnswer()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, title);
        TestHttpServer server;
        server.answer("/lycos", AnswerPage(Lycos, false, {{"http://l/", "Caf\xe9", "words", 1}}));
        server.addHeaders("/lycos", header);
        ScriptedRun w;
        auto *http = w.transfers->findChild<HttpRetriever *>(RetrieverName(Lycos));
        QVERIFY(http);
        http->SetOutputFile(folder->path(QStringLiteral("Queries/Lycos.htm")));
        QSignalSpy ended(http, &HttpRetriever::ActivityReport);
        http->StartRetrieval(QStringLiteral("http://") + server.host() + QStringLiteral("/lycos"));
        QVERIFY(ended.wait(20000));
        QVERIFY(!http->Failed());
        QCOMPARE(http->DeclaredCharset(), charset);
        QCOMPARE(w.transfers->DeclaredCharset(Lycos), charset);
        w.state.SearchHalted = true;
        w.state.LinkCount = 5;
        w.results->BuildResults();
        QVERIFY2(Page().contains("\">" + title + "</a><br>"), Page().constData());
    }

    // The query is written in UTF-8 too.
    void queryIsUtf8()
    {
        SearchState state;
        state.SearchText = QStringLiteral("Z\u00fcrich");
        QVERIFY(ResultsPage::OpeningBlock(state).contains("for Z\xc3\xbcrich</b>"));
    }

    void addressesStayInTheirPlace_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("safe");
        for (const char *kept : {"http://a.example/x?y=1&z=2", "HTTPS://A/", "ftp://f/", "news:comp.lang", "mailto:a@b", ""})
            QTest::newRow(*kept ? kept : "empty") << QByteArray(kept) << QByteArray(kept);
        for (const char *blocked : {"javascript:alert(1)", " javascript:x", "data:text/html,x", "file:///etc/passwd",
                                    "/relative", "jav&#x61;script:x", "http:"})
            QTest::newRow(blocked) << QByteArray(blocked) << QByteArray("#");
        QTest::newRow("quote") << QByteArray("http://a/\" onmouseover=\"x") << QByteArray("http://a/%22 onmouseover=%22x");
        QTest::newRow("angle brackets and line ends") << QByteArray("http://a/<b>\r\n") << QByteArray("http://a/%3Cb%3E%0D%0A");
    }
    void addressesStayInTheirPlace()
    {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, safe);
        QCOMPARE(SafeAddress(url), safe);
    }

    // One engine's answer, whatever it holds, spends only its own share of the build's bounds: every other
    // engine's results are written, in their order, and the note names only the engine whose results were cut.
    // The answers made to spend one bound reach it; random ones may or may not.
    // Best first mixes the engines' results: each engine's results keep their own order, and the note may stand
    // anywhere among them.
    void oneAnswerLeavesTheOthersWritten_data()
    {
        QTest::addColumn<int>("hostile");
        QTest::addColumn<int>("spends");
        QTest::addColumn<int>("order");
        const std::pair<int, const char *> spending[] = {
            {int(Spends::Sanitizing), "sanitizing"}, {int(Spends::NestedTags), "nested tags"},
            {int(Spends::PageSize), "page size"},     {int(Spends::DuplicateWork), "duplicate work"},
            {int(Spends::Results), "results"},
        };
        for (const int hostile : {int(Infoseek), int(AltaVista)}) {
            const QByteArray engine = AnswerReadingTable()[size_t(hostile)].resultsName;
            for (const auto &[spends, what] : spending)
                QTest::newRow((engine + ": " + what).constData()) << hostile << spends << int(ResultOrder::AsAnswered);
        }
        for (const int seed : {1, 2, 3})
            QTest::newRow(("random " + QByteArray::number(seed)).constData()) << int(Infoseek) << -seed << int(ResultOrder::AsAnswered);
        for (const int hostile : {int(Infoseek), int(Magellan)}) {
            const QByteArray engine = AnswerReadingTable()[size_t(hostile)].resultsName;
            for (const auto &[spends, what] : spending)
                QTest::newRow(("best first, " + engine + ": " + what).constData()) << hostile << spends << int(ResultOrder::BestFirst);
        }
        QTest::newRow("best first, random 1") << int(Excite) << -1 << int(ResultOrder::BestFirst);
    }
    void oneAnswerLeavesTheOthersWritten()
    {
        QFETCH(int, hostile);
        QFETCH(int, spends);
        QFETCH(int, order);
        const bool bestFirst = order == int(ResultOrder::BestFirst);
        ScriptedRun w;
        w.window.resultOrder = order;
        constexpr int kOrdinary = 30;
        for (const int engine : kResultsOrder) {
            QList<AnswerResult> results;
            for (int i = 0; i < kOrdinary; ++i)
                results << AnswerResult{OrdinaryUrl(engine, i), "Title " + QByteArray::number(i),
                                        QByteArray("Some <b>words</b> of a description. ").repeated(6), 50};
            folder->writeProgramFile(AnswerReadingTable()[size_t(engine)].answerFile,
                                     engine != hostile ? AnswerPage(engine, false, results)
                                     : spends < 0      ? RandomAnswer(engine, quint32(-spends))
                                                       : SpendingAnswer(engine, Spends(spends)));
        }
        w.state.LinkCount = 10'000'000;
        SetYieldEveryCall(false); // the program's own yield: a pass at every one of many thousand yields is the test's cost
        w.results->BuildResults();
        SetYieldEveryCall(true);
        const QByteArray page = Page();
        QVERIFY(page.size() <= ResultsPage::kMaxPageBytes);
        qsizetype last = -1;
        for (const int engine : kResultsOrder) {
            const QByteArray name = AnswerReadingTable()[size_t(engine)].resultsName;
            if (bestFirst)
                last = -1;
            if (engine == hostile) {
                const qsizetype note = page.indexOf(ResultsPage::LeftOutLine(name));
                QVERIFY2(note > last || spends < 0, name.constData()); // the answer did reach its share
                last = qMax(last, note);
                continue;
            }
            QVERIFY2(!page.contains(ResultsPage::LeftOutLine(name)), name.constData());
            for (int i = 0; i < kOrdinary; ++i) {
                const qsizetype at = page.indexOf("<a href = \"" + OrdinaryUrl(engine, i) + "\">Title " + QByteArray::number(i) + "</a>");
                QVERIFY2(at > last, (name + " result " + QByteArray::number(i)).constData());
                last = at;
            }
        }
        QCOMPARE(w.window.opened, QStringList{PagePath()});
    }

    // The shares: each answer gets an even part of what the answers before it left, among itself and those still
    // to come; what it does not spend goes on.
    void sharesOfTheBounds()
    {
        AnswerShares shares({500, 50, 5, 10});
        QCOMPARE(shares.Share().pageBytes, qint64(500)); // one answer until told otherwise
        shares.BeginAnswer(5);
        QCOMPARE(shares.Share().pageBytes, qint64(100));
        QCOMPARE(shares.Share().duplicateWork, qint64(10));
        QCOMPARE(shares.Share().sanitizeWork, qint64(1));
        QCOMPARE(shares.Share().results, qint64(2));
        QVERIFY(shares.MoreToCome());
        shares.Share().pageBytes = 0; // all spent
        shares.BeginAnswer(4);
        QCOMPARE(shares.Share().pageBytes, qint64(100));
        shares.Share().pageBytes -= 40;
        shares.BeginAnswer(3);
        QCOMPARE(shares.Share().pageBytes, qint64(120)); // 300 + 60 left over, among three
        shares.BeginAnswer(1);
        QCOMPARE(shares.Share().pageBytes, qint64(360));
        QVERIFY(!shares.MoreToCome());
    }

    // The heading shows the query as typed, as text.
    void headingShowsTheQueryAsText_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("title") << QStringLiteral("<title> editor") << QByteArray("&lt;title&gt; editor");
        QTest::newRow("textarea") << QStringLiteral("<textarea> widget") << QByteArray("&lt;textarea&gt; widget");
        QTest::newRow("comment") << QStringLiteral("<!-- comment") << QByteArray("&lt;!-- comment");
        QTest::newRow("bold") << QStringLiteral("na\u00efve <b>bold</b>") << QByteArray("na\xc3\xafve &lt;b&gt;bold&lt;/b&gt;");
        QTest::newRow("ampersand") << QStringLiteral("a &amp; b") << QByteArray("a &amp;amp; b");
        QTest::newRow("right-to-left override") << QStringLiteral("abc\u202e") << QByteArray("abc\u202e\u202c");
    }
    void headingShowsTheQueryAsText()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, shown);
        SearchState state;
        state.LinkCount = 50;
        state.SearchText = query;
        QVERIFY2(ResultsPage::OpeningBlock(state).contains("Search results 1-50 for " + shown + "</b></center>\r\n"),
                 ResultsPage::OpeningBlock(state).constData());
    }

    // What a field does to the lines around it: a run of line breaks is one, a field makes a few at most, and
    // every bidi control it opens is closed at its end, however it was written.
    void fieldsKeepTheirLinesAndDirection_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("safe");
        QTest::newRow("run of breaks") << QByteArray("a") + QByteArray("<br>").repeated(127) + "b" << QByteArray("a<br>b");
        QTest::newRow("breaks with space between") << QByteArray("a<br> <br>\n<BR>b") << QByteArray("a<br> \nb");
        QTest::newRow("many breaks") << QByteArray("a<br>b<br>c<br>d<br>e<br>f") << QByteArray("a<br>b<br>c<br>d<br>e f");
        QTest::newRow("paragraphs") << QByteArray("<p>a<p>b<p>c<p>d<p>e") << QByteArray("<p>a<p>b<p>c<p>de");
        QTest::newRow("override at the end") << QByteArray("text\u202e") << QByteArray("text\u202e\u202c");
        QTest::newRow("override as a reference") << QByteArray("&#x202E;x") << QByteArray("\u202ex\u202c");
        QTest::newRow("decimal reference in markup") << QByteArray("<b>&#8238;x</b>") << QByteArray("<b>\u202ex</b>\u202c");
        QTest::newRow("isolate and embedding") << QByteArray("\u2067a\u202bb") << QByteArray("\u2067a\u202bb\u202c\u2069");
        QTest::newRow("closed inside") << QByteArray("\u2067a\u202eb\u2069c") << QByteArray("\u2067a\u202eb\u2069c");
        QTest::newRow("stray closes") << QByteArray("a\u202c\u2069b\u202d") << QByteArray("a\u202c\u2069b\u202d\u202c");
        QTest::newRow("in an attribute") << QByteArray("<font face=\"\u202e\">x\u202e</font>")
                                         << QByteArray("<font face=\"&#x202E;\">x\u202e</font>\u202c");
        QTest::newRow("unbroken run stays") << QByteArray(4000, 'w') << QByteArray(4000, 'w');
    }
    void fieldsKeepTheirLinesAndDirection()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, safe);
        QCOMPARE(SafeMarkup(field, MarkupPlace::Free), safe);
    }

    // Charsets as the answers sent them: a declared charset is used even when its bytes are 7-bit; a detector's
    // guess only when the text reads plausibly in it.
    void charsetsAsSent_data()
    {
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ISO-2022-JP") << QByteArray("ISO-2022-JP") << QByteArray() << QByteArray("\x1b$BF|K\\8l\x1b(B")
                                     << QByteArray("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
        QTest::newRow("HZ") << QByteArray("HZ-GB-2312") << QByteArray() << QByteArray("~{VPND~}") << QByteArray("\xe4\xb8\xad\xe6\x96\x87");
        QTest::newRow("HZ, plain ASCII") << QByteArray("hz-gb-2312") << QByteArray() << QByteArray("a ~~ b") << QByteArray("a ~ b");
        QTest::newRow("UTF-7 stays refused") << QByteArray("utf-7") << QByteArray() << QByteArray("+ADw-b+AD4-") << QByteArray("+ADw-b+AD4-");
        QTest::newRow("undeclared Latin-1") << QByteArray() << QByteArray("<p>Na\xefve</p>") << QByteArray("Na\xefve")
                                            << QByteArray("Na\xc3\xafve");
        QTest::newRow("undeclared Latin-1, longer") << QByteArray()
            << QByteArray("<html><body><h1>Na\xefve caf\xe9 au lait</h1><p>Cr\xe8me br\xfbl\xe9" "e, fa\xe7" "ade, "
                          "r\xe9sum\xe9, \xfc" "ber, se\xf1or.</p></body></html>")
            << QByteArray("r\xe9sum\xe9") << QByteArray("r\xc3\xa9sum\xc3\xa9");
        QTest::newRow("undeclared Cyrillic") << QByteArray()
            << QByteArray("<p>\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0! \xdd\xf2\xee \xf2\xe5\xea\xf1\xf2 \xed\xe0 "
                          "\xf0\xf3\xf1\xf1\xea\xee\xec \xff\xe7\xfb\xea\xe5, \xee\xed \xe4\xee\xeb\xe6\xe5\xed "
                          "\xe1\xfb\xf2\xfc \xef\xf0\xee\xf7\xe8\xf2\xe0\xed \xef\xf0\xe0\xe2\xe8\xeb\xfc\xed\xee.</p>").repeated(8)
            << QByteArray("\xcc\xe8\xf0") << QByteArray("\xd0\x9c\xd0\xb8\xd1\x80");
    }
    void charsetsAsSent()
    {
        QFETCH(QByteArray, declared);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, utf8);
        QCOMPARE(FieldDecoder(ResolveCharset(declared, answer, [] { Yield(); })).ToUtf8(field), utf8);
    }

    // A detector's guess is taken only when the text reads plausibly in it.
    void detectorGuesses_data()
    {
        QTest::addColumn<QByteArray>("guess");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("plausible");
        const QByteArray western = "<p>Na\xefve caf\xe9 cr\xe8me, \xfc" "ber den Stra\xdf" "en.</p>";
        QTest::newRow("Latin-1 as IBM852") << QByteArray("IBM852") << QByteArray("<p>Na\xefve</p>") << false;
        QTest::newRow("Western as TIS-620") << QByteArray("TIS-620") << western << false;
        QTest::newRow("Western as windows-1255") << QByteArray("WINDOWS-1255") << western << false;
        QTest::newRow("Western as windows-1251") << QByteArray("WINDOWS-1251") << western << false;
        QTest::newRow("Western as windows-1252") << QByteArray("WINDOWS-1252") << western << true;
        QTest::newRow("Russian as windows-1251") << QByteArray("WINDOWS-1251")
                                                 << QByteArray("<p>\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!</p>") << true;
        QTest::newRow("Hebrew as windows-1255") << QByteArray("WINDOWS-1255") << QByteArray("<p>\xf9\xec\xe5\xed \xf2\xe5\xec\xed</p>") << true;
        QTest::newRow("Japanese as Shift_JIS") << QByteArray("CP932") << QByteArray("<b>\x93\xfa\x96\x7b\x8c\xea</b>") << true;
        QTest::newRow("Japanese cut short") << QByteArray("CP932") << QByteArray("<b>\x93\xfa\x96</b>") << false;
        QTest::newRow("nothing beyond ASCII") << QByteArray("WINDOWS-1252") << QByteArray("plain") << false;
    }
    void detectorGuesses()
    {
        QFETCH(QByteArray, guess);
        QFETCH(QByteArray, answer);
        QFETCH(bool, plausible);
        QCOMPARE(ReadsPlausibly(guess, answer), plausible);
    }

    // Answers through the real build, each read in the charset it was sent in: declared 7-bit ones decoded, an
    // undeclared Latin-1 one as windows-1252 rather than the detector's guess.
    void charsetsThroughTheBuild_data()
    {
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("ISO-2022-JP") << QByteArray("ISO-2022-JP") << QByteArray("\x1b$BF|K\\8l\x1b(B")
                                     << QByteArray("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
        QTest::newRow("HZ-GB-2312") << QByteArray("HZ-GB-2312") << QByteArray("~{VPND~}") << QByteArray("\xe4\xb8\xad\xe6\x96\x87");
        QTest::newRow("undeclared Latin-1") << QByteArray() << QByteArray("Na\xefve") << QByteArray("Na\xc3\xafve");
    }
    void charsetsThroughTheBuild()
    {
        QFETCH(QByteArray, declared);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, shown);
        ScriptedRun w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://j/", title, "words", 1}}));
        w.transfers->SetDeclaredCharset(Lycos, declared);
        w.state.LinkCount = 10;
        w.results->BuildResults();
        QVERIFY2(Page().contains(">" + shown + "</a>"), Page().constData());
    }
};

TRAWLIX_TEST_MAIN(TestResultsPage)
#include "test_resultspage.moc"
