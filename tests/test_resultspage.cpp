// The merged results page, the progress window and the hand-off.
#include "support/WindowSupport.h"

#include "AnswerPages.h"
#include "gui/OpenDocument.h"
#include "base/results/ResultsPage.h"
#include "base/core/Yield.h"

#include "base/results/ExtractionText.h"
#include "base/results/FieldSanitizer.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using namespace TestSupport;

namespace {
const QByteArray kOpening =
    "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self'; "
    "script-src 'none'; style-src 'none'; object-src 'none'; frame-src 'none'; child-src 'none'; "
    "form-action 'none'; base-uri 'none'\"><title>Trawlix Results</title></head>\r\n"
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
                     qint64 maxPage = ResultsPage::kMaxPageBytes, qint64 maxWork = ResultsPage::kMaxDuplicateWork)
        : page(path, maxPage, maxWork)
    {
        state.LinkCount = linkCount;
        state.SearchText = QString::fromLatin1(query);
    }
    void add(const QByteArray &url, const QByteArray &title = "T", QByteArray description = "D")
    {
        page.AddResult(state, url, title, description, "100", "Lycos",
                       {[this] { return gaugeValue; },
                        [this](int v) {
                            gaugeValue = v;
                            gauge << v;
                        }});
    }
};
} // namespace

class TestResultsPage : public ProgramTest {
    Q_OBJECT
    QString PagePath() const { return folder->path(QStringLiteral("Queries/result.htm")); }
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
        run.page.AddResult(run.state, "http://a/", "T", description, "100", "Lycos", {});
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
        Window w;
        for (int engine = 0; engine < EngineCount; ++engine)
            folder->writeProgramFile(EngineTable()[engine].responseFile.written,
                                     AnswerPage(engine, false,
                                                {{"http://e" + QByteArray::number(engine) + "/", "Title", "Words", 80},
                                                 {"http://shared/", "Shared", "Same page", 70}}));
        w.state.LinkCount = 10;
        w.state.SearchText = QStringLiteral("red  dog ");
        w.ui.results->BuildResults();
        const QByteArray expected = Opening(10, "red  dog ")
            + Block(1, "http://e2/", "Title", "Words", "80", "Infoseek")
            + Block(2, "http://shared/", "Shared", "Same page", "70", "Infoseek")
            + Block(3, "http://e1/", "Title", "Words", "80", "Excite")
            + Block(5, "http://e0/", "Title", "Words", "100", "Alta Vista")
            + Block(7, "http://e3/", "Title", "Words", "100%", "Lycos")
            + Block(9, "http://e4/", "Title", "Words", "100", "Magellan");
        QCOMPARE(Page(), expected);
        QCOMPARE(OpenedDocuments(), QStringList{PagePath()});
        // The hand-off reset the window.
        QVERIFY(w.ui.cmdFind->isEnabled());
        QVERIFY(!w.ui.cmdStop->isEnabled());
        QVERIFY(!w.ui.frmParse());
    }

    void usenetBuild()
    {
        Window w;
        w.ui.cboCol->setCurrentIndex(1);
        folder->writeProgramFile("\\Queries\\AltaVista.htm", AnswerPage(AltaVista, true, {{"news:1", "Subject", "who@x", 0}}));
        folder->writeProgramFile("\\Queries\\InfoSeek.htm", AnswerPage(Infoseek, true, {{"news:2", "Other", "who@y", 0}}));
        w.state.LinkCount = 2;
        w.state.SearchText = QStringLiteral("q");
        w.ui.results->BuildResults();
        QCOMPARE(Page(), Opening(2, "q") + Block(1, "news:2", "Other", "From who@y", "100", "Infoseek")
                             + Block(2, "news:1", "Subject", "Not available.", "100", "Alta Vista") + kClosing);
    }

    void buildWithoutResults()
    {
        Window w;
        folder->write(QStringLiteral("Queries/Excite.htm"), "no results here");
        w.state.LinkCount = 4;
        w.ui.results->BuildResults();
        QVERIFY(!folder->exists(QStringLiteral("Queries/result.htm")));
        QVERIFY(OpenedDocuments().isEmpty()); // a page that does not exist is not handed on
        QVERIFY(w.ui.cmdFind->isEnabled());
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
    }

    void secondBuildInTheSameSearchDoesNothing()
    {
        Window w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 5;
        w.ui.results->BuildResults();
        const QByteArray page = Page();
        w.ui.results->BuildResults();
        QCOMPARE(Page(), page);
        QCOMPARE(OpenedDocuments().size(), 1);
    }

    void progressWindowStartsFreshAndFollowsTheGauge()
    {
        Window w;
        QList<AnswerResult> four;
        for (int i = 0; i < 4; ++i)
            four << AnswerResult{"http://r" + QByteArray::number(i) + "/", "T", "d", 1};
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, four));
        for (int build = 0; build < 2; ++build) {
            QStringList labels;
            FrmParse *seen = nullptr;
            SetYieldHook([&](long long) {
                if (FrmParse *p = w.ui.frmParse()) {
                    seen = p;
                    if (labels.isEmpty() || labels.last() != Find<QLabel>(p, "lblDone")->text())
                        labels << Find<QLabel>(p, "lblDone")->text();
                }
            });
            w.state.ResultsBuilding = false;
            w.state.PageClosed = false;
            w.state.ResultsProcessed = 0; // as Find It! leaves them
            QFile::remove(PagePath());
            w.state.LinkCount = 4;
            w.ui.results->BuildResults();
            SetYieldHook({});
            QVERIFY(seen);
            QCOMPARE(labels, (Strings({"0%", "25%", "50%", "75%", "100%"})));
            QVERIFY(!w.ui.frmParse());
        }
    }

    void buttonsDisabledBeforeTheFirstYield()
    {
        Window w;
        w.ui.cmdStop->setEnabled(true);
        w.ui.cmdAdd->setEnabled(true);
        bool checked = false;
        SetYieldHook([&](long long call) {
            if (call == 1) {
                checked = true;
                QVERIFY(!w.ui.cmdStop->isEnabled() && !w.ui.cmdFind->isEnabled()
                        && !w.ui.cmdAdd->isEnabled());
                QVERIFY(w.ui.frmParse() && w.ui.frmParse()->isVisible());
                QCOMPARE(w.ui.frmParse()->windowTitle(), QStringLiteral("Preparing results..."));
            }
        });
        w.state.LinkCount = 1;
        w.ui.results->BuildResults();
        QVERIFY(checked);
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
        QTest::newRow("unterminated line joined") << QByteArray("old http://ol") << QByteArray("http://ol<DT>1) <a href") << true;
        QTest::newRow("terminated line not joined") << QByteArray("old http://ol\r\n") << QByteArray("http://ol<DT>1) <a href") << false;
        QTest::newRow("lone CR ends a line") << QByteArray("old http://ol\r") << QByteArray("http://ol<DT>1) <a href") << false;
        QTest::newRow("lone LF stays in the line") << QByteArray("old\nhttp://ol") << QByteArray("old\nhttp://ol<DT>1)") << true;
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
        QTest::addColumn<int>("written");
        const qint64 opening = ResultsPage::OpeningBlock(SearchState()).size();
        const qint64 block = Block(1, "http://r0.example/", "T", "D", "100", "Lycos").size();
        QTest::newRow("page size") << opening + 2 * block + ResultsPage::LeftOutLine().size() + 5 << ResultsPage::kMaxDuplicateWork << 2;
        QTest::newRow("duplicate work") << ResultsPage::kMaxPageBytes << qint64(1) << 1;
    }
    void boundsEndThePageWithANote()
    {
        QFETCH(qint64, maxPage);
        QFETCH(qint64, maxWork);
        QFETCH(int, written);
        PageRun run(PagePath(), 10, "q", maxPage, maxWork);
        for (int i = 0; i < 5; ++i)
            run.add("http://r" + QByteArray::number(i) + ".example/");
        QByteArray expected = Opening(10, "q");
        for (int i = 0; i < written; ++i)
            expected += Block(i + 1, "http://r" + QByteArray::number(i) + ".example/", "T", "D", "100", "Lycos");
        QCOMPARE(Page(), expected + ResultsPage::LeftOutLine());
        QVERIFY(run.state.PageClosed);
        QVERIFY(Page().size() <= maxPage);
    }

    // A page that could not be written whole is not handed on: the user is told what failed and where.
    void aPageThatCannotBeWrittenIsReported()
    {
        Window w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 5;
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        {
            FileSizeLimit limit(100);
            w.ui.results->BuildResults();
        }
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        const QString box = MessageBoxTesting::ShownTexts().first();
        QVERIFY2(box.contains(QStringLiteral("could not be written")) && box.contains(QStringLiteral("File too large"))
                     && box.contains(QDir::toNativeSeparators(PagePath())),
                 qPrintable(box));
        QVERIFY(OpenedDocuments().isEmpty());
        QVERIFY(!folder->exists(QStringLiteral("Queries/result.htm"))); // nothing half is left
        QVERIFY(w.ui.cmdFind->isEnabled());
        QVERIFY(!w.ui.frmParse());
    }

    // An answer read in pieces joins its lines as a whole reading does: a CR LF line end that falls across the
    // boundary of the first megabyte is one line end, so a marker broken by it is found.
    void aLineEndAcrossTheFirstMegabyteIsOneLineEnd()
    {
        Window w;
        const QByteArray before = ") <a hr";
        const QByteArray after = "ef=\"http://split.example/\">Split</a><br><b>Abs:words</b><br>\r\n";
        const QByteArray padding(1024 * 1024 - before.size() - 1, 'x');
        folder->writeProgramFile("\\Queries\\Lycos.htm", padding + before + "\r\n" + after);
        w.state.LinkCount = 5;
        w.ui.results->BuildResults();
        QVERIFY(Page().contains("<DT>1) <a href = \"http://split.example/\">Split</a><br>"));
    }

    // A page left as a symbolic link (dangling or not) is never written through: the target stays untouched.
    void aPageThatIsASymbolicLinkIsNotWrittenThrough()
    {
        Window w;
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("elsewhere.htm"));
        QVERIFY(QFile::link(target, PagePath()));
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 5;
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.ui.results->BuildResults();
        QVERIFY(!QFile::exists(target));
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        QVERIFY(OpenedDocuments().isEmpty());
    }

    // Closing the program during a build stops it at the next yield: nothing is handed on, nothing is written
    // half, the window is not reset (the history is not written).
    void exitDuringTheBuildEndsIt()
    {
        Window w;
        QList<AnswerResult> many;
        for (int i = 0; i < 50; ++i)
            many << AnswerResult{"http://r" + QByteArray::number(i) + ".example/", "T", "d", 1};
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, many));
        w.state.LinkCount = 100;
        long long abandonedAt = 0, lastCall = 0;
        SetYieldHook([&](long long call) {
            lastCall = call;
            if (call == 80) {
                abandonedAt = call;
                w.ui.run->Abandon();
            }
        });
        w.ui.results->BuildResults();
        SetYieldHook({});
        QCOMPARE(abandonedAt, 80);
        QVERIFY(lastCall <= abandonedAt + 1);
        QVERIFY(OpenedDocuments().isEmpty());
        const QByteArray page = Page();
        QVERIFY(page.endsWith("</i><p>\r\n"));
        QVERIFY(page.count("<DT>") < 50);
        QVERIFY(!w.ui.cmdFind->isEnabled()); // no reset ran
    }

    // A hostile answer through the real build: a filler every description falls back to, and more results than
    // the page may hold. The page ends at its bound with the note, and is handed on.
    void amplifyingAnswerStopsAtThePageBound()
    {
        Window w;
        QByteArray page = "<font size=-1>" + QByteArray(1024 * 1024, 'y') + "</font>";
        const qsizetype perResult = ExtractionText::kMaxFieldBytes;
        for (qsizetype i = 0; i * perResult < ResultsPage::kMaxPageBytes + 100 * perResult; ++i)
            page += "border=0><a href=\"http://host.example/result/" + QByteArray::number(i) + "/\"><font size=+0>T</a><br>\r\n";
        folder->writeProgramFile("\\Queries\\Magellan.htm", page);
        w.state.LinkCount = 1'000'000;
        SetYieldEveryCall(false); // the program's own yield: a pass at every one of 20,000 yields is the test's cost
        w.ui.results->BuildResults();
        SetYieldEveryCall(true);
        const QByteArray written = Page();
        QVERIFY(written.size() <= ResultsPage::kMaxPageBytes);
        QVERIFY(written.endsWith(ResultsPage::LeftOutLine()));
        QCOMPARE(OpenedDocuments(), QStringList{PagePath()});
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
        QTest::newRow("comment opener") << QByteArray("a <!-- b") << false << QByteArray("a &lt;!-- b");
        QTest::newRow("comment") << QByteArray("a <!-- b --> c") << false << QByteArray("a &lt;!-- b --> c");
        QTest::newRow("meta refresh") << QByteArray("<meta http-equiv=refresh content=\"0;url=file:///etc/passwd\">")
                                      << false << QByteArray("&lt;meta http-equiv=refresh content=\"0;url=file:///etc/passwd\">");
        QTest::newRow("script") << QByteArray("<script>x()</script>") << false << QByteArray("&lt;script>x()&lt;/script>");
        QTest::newRow("style element") << QByteArray("<style>a{}</style>") << false << QByteArray("&lt;style>a{}&lt;/style>");
        QTest::newRow("a tag inside an attribute") << QByteArray("<img src=x alt=\"<b>\">") << false << QByteArray("&lt;img src=x alt=\"&lt;b>\">");
        QTest::newRow("event handler") << QByteArray("<b onmouseover=\"x()\">b</b>") << false << QByteArray("<b>b</b>");
        QTest::newRow("style attribute") << QByteArray("<font style=\"x\" color=red>r</font>") << false << QByteArray("<font color=red>r</font>");
        QTest::newRow("javascript link") << QByteArray("<a href=\"javascript:x()\">x</a>") << false << QByteArray("<a>x</a>");
        QTest::newRow("encoded javascript link") << QByteArray("<a href=\"jav&#x61;script:x()\">x</a>") << false << QByteArray("<a>x</a>");
        QTest::newRow("data link") << QByteArray("<a href=\"data:text/html,x\">x</a>") << false << QByteArray("<a>x</a>");
        QTest::newRow("file link") << QByteArray("<a href=\"file:///etc/passwd\">x</a>") << false << QByteArray("<a>x</a>");
        QTest::newRow("link inside the title's link") << QByteArray("<a href=\"http://x/\">x</a>") << true << QByteArray("&lt;a href=\"http://x/\">x&lt;/a>");
        QTest::newRow("left open") << QByteArray("<b><font color=red>open") << false << QByteArray("<b><font color=red>open</font></b>");
        QTest::newRow("closing the page's table") << QByteArray("x</td></tr></table>y") << false << QByteArray("x&lt;/td>&lt;/tr>&lt;/table>y");
        QTest::newRow("closing the page's bold") << QByteArray("x</b>y") << false << QByteArray("x&lt;/b>y");
        QTest::newRow("frames, plugins, forms") << QByteArray("<iframe src=x></iframe><object data=x></object><embed src=x><form><input><button>b</button></form>")
                                                << false << QByteArray("&lt;iframe src=x>&lt;/iframe>&lt;object data=x>&lt;/object>&lt;embed src=x>&lt;form>&lt;input>&lt;button>b&lt;/button>&lt;/form>");
        QTest::newRow("text that swallows the page") << QByteArray("<textarea><b>x") << false << QByteArray("&lt;textarea>&lt;b>x");
    }
    void fieldsStayInTheirPlace()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, inLink);
        QFETCH(QByteArray, safe);
        QCOMPARE(SafeMarkup(field, inLink ? MarkupPlace::InsideLink : MarkupPlace::Free), safe);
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
};

TRAWLIX_WINDOW_TEST_MAIN(TestResultsPage)
#include "test_resultspage.moc"
