// The merged results page, the progress window and the hand-off.
#include "support/WindowSupport.h"

#include "AnswerPages.h"
#include "gui/OpenDocument.h"
#include "base/results/ResultsPage.h"
#include "base/run/Yield.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace TestSupport;

namespace {
const QByteArray kOpening =
    "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src * file: data:; "
    "style-src * 'unsafe-inline'; script-src 'none'; object-src 'none'; frame-src 'none'; form-action 'none'; "
    "base-uri 'none'\"><title>Trawlix Results</title></head>\r\n"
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

// Feeds results with the given addresses to one page and records the gauge.
struct PageRun {
    SearchState state;
    int gaugeValue = 0;
    QList<int> gauge;
    ResultsPage page;
    explicit PageRun(const QString &path, qint64 linkCount, const QByteArray &query = "q") : page(path)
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
        w.ui.run->BuildResults();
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
        w.ui.run->BuildResults();
        QCOMPARE(Page(), Opening(2, "q") + Block(1, "news:2", "Other", "From who@y", "100", "Infoseek")
                             + Block(2, "news:1", "Subject", "Not available.", "100", "Alta Vista") + kClosing);
    }

    void buildWithoutResults()
    {
        Window w;
        folder->write(QStringLiteral("Queries/Excite.htm"), "no results here");
        w.state.LinkCount = 4;
        w.ui.run->BuildResults();
        QVERIFY(!folder->exists(QStringLiteral("Queries/result.htm")));
        QCOMPARE(OpenedDocuments(), QStringList{PagePath()}); // asked all the same; nothing opens
        QVERIFY(w.ui.cmdFind->isEnabled());
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
    }

    void secondBuildInTheSameSearchDoesNothing()
    {
        Window w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 5;
        w.ui.run->BuildResults();
        const QByteArray page = Page();
        w.ui.run->BuildResults();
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
            w.ui.run->BuildResults();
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
        w.ui.run->BuildResults();
        QVERIFY(checked);
    }
};

TRAWLIX_WINDOW_TEST_MAIN(TestResultsPage)
#include "test_resultspage.moc"
