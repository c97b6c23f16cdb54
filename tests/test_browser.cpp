// The results page in a real browser: nothing that a scraped field carries can run, move the browser, reach the
// network or hide another result.
#include "support/WindowSupport.h"

#include "AnswerPages.h"
#include "support/TestHttpServer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace TestSupport;

namespace {
// Each hostile field marks the document when it runs.
const QByteArray kMark = "document.documentElement.setAttribute('data-pwned','";

QString Chromium()
{
    for (const char *name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

struct Rendered {
    QByteArray dom;
    QByteArray console; // Chromium's log, with the policy's reports
};

// The page after it has loaded in headless Chromium. The event loop keeps running meanwhile, so that a test
// server sees any request the page makes.
Rendered Render(const QString &page, const QString &windowSize = QStringLiteral("800,600"))
{
    QTemporaryDir profile;
    QProcess chromium;
    chromium.start(Chromium(), {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                                QStringLiteral("--disable-background-networking"),
                                QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                                QStringLiteral("--enable-logging=stderr"), QStringLiteral("--v=0"),
                                QStringLiteral("--user-data-dir=") + profile.path(),
                                QStringLiteral("--virtual-time-budget=3000"), QStringLiteral("--dump-dom"),
                                QStringLiteral("--window-size=") + windowSize,
                                QUrl::fromLocalFile(page).toString()});
    if (!QTest::qWaitFor([&chromium] { return chromium.state() == QProcess::NotRunning; }, 60000)) {
        chromium.kill();
        chromium.waitForFinished();
        return {};
    }
    return {chromium.readAllStandardOutput(), chromium.readAllStandardError()};
}

// One screen of page, as the hostile pages were first measured (a glyph 10,000 px tall stood 9.3 screens high).
constexpr int kScreen = 1075;

struct Layout {
    int width = -1;    // the page's scroll width
    int y = -1;        // where the first link to `measured` stands
    int reversed = -1; // the page's own "( Score: ...)" lines that read right to left
    int screen = -1;   // the window's inner height
};

// The results page laid out in a window 1,000 px wide and 1,080 px high (a common screen's height), under its own
// policy (scripts let in for this look).
Layout LayOut(QByteArray page, const QByteArray &measured)
{
    const qsizetype scripts = page.indexOf("script-src 'none'");
    if (scripts < 0)
        return {};
    page.replace(scripts, 17, "script-src 'unsafe-inline'");
    page += "<script>var out = [document.documentElement.scrollWidth], a = document.querySelector('a[href^=\"" + measured
        + "\"]');"
          "out.push(a ? Math.round(a.getBoundingClientRect().top + window.scrollY) : -1);"
          "var reversed = 0;"
          "for (const i of document.querySelectorAll('i')) {"
          "  const t = i.firstChild;"
          "  if (!t || t.nodeType != 3 || !t.data.startsWith('( Score:')) continue;"
          "  const first = document.createRange(), last = document.createRange();" // the S and c of Score, never apart
          "  first.setStart(t, 2); first.setEnd(t, 3); last.setStart(t, 3); last.setEnd(t, 4);"
          "  if (first.getBoundingClientRect().left > last.getBoundingClientRect().left) ++reversed;"
          "}"
          "out.push(reversed, window.innerHeight);"
          "const pre = document.createElement('pre'); pre.id = 'layout'; pre.textContent = out.join(',');"
          "document.body.appendChild(pre);</script>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("laid-out.htm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.flush())
        return {};
    file.close();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("<pre id=\"layout\">(\\d+),(-?\\d+),(\\d+),(\\d+)</pre>"))
            .match(QString::fromUtf8(Render(path, QStringLiteral("1000,1080")).dom));
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
            match.captured(4).toInt()};
}

// The DOM without its comments: what a comment holds is not shown.
QByteArray WithoutComments(QByteArray dom)
{
    for (qsizetype at = dom.indexOf("<!--"); at >= 0; at = dom.indexOf("<!--", at)) {
        const qsizetype end = dom.indexOf("-->", at + 4);
        dom.remove(at, end < 0 ? dom.size() - at : end + 3 - at);
    }
    return dom;
}
} // namespace

class TestBrowser : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (Chromium().isEmpty())
            QSKIP("Chromium is not installed; scripts/setup installs it");
    }

    void hostileFieldsRunNothing()
    {
        ProgramFolder folder;
        Window w;
        const QList<AnswerResult> hostile = {
            {"http://a.example/", "<script>" + kMark + "script')</script>Title", "plain", 90},
            {"http://b.example/", "B", "<img src=\"missing.png\" onerror=\"" + kMark + "onerror')\">", 80},
            {"javascript:" + kMark + "href')", "Click me", "<iframe src=\"javascript:parent." + kMark + "iframe')\"></iframe>", 70},
            {"http://c.example/", "C", "<svg onload=\"" + kMark + "svg')\"></svg><object data=\"x.swf\"></object>", 60},
        };
        folder.writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, hostile));
        w.state.LinkCount = 10;
        w.state.SearchText = QStringLiteral("<script>") + QString::fromLatin1(kMark) + QStringLiteral("query')</script>");
        w.ui.results->BuildResults();
        const QString page = folder.path(QStringLiteral("Queries/result.htm"));
        QVERIFY(folder.read(QStringLiteral("Queries/result.htm")).count("<DT>") == 4);

        // The same fields written as they came, without the policy: they do run, so the check below can see them.
        QByteArray unguarded = "<html><head><title>Trawlix Results</title></head><body>";
        for (const AnswerResult &r : hostile)
            unguarded += "<DT><a href = \"" + r.url + "\">" + r.title + "</a><br>" + r.description + "<p>\r\n";
        folder.write(QStringLiteral("Queries/unguarded.htm"), unguarded);
        const QByteArray control = Render(folder.path(QStringLiteral("Queries/unguarded.htm"))).dom;
        QVERIFY2(control.contains("data-pwned=\""), "the control page should show a script running");

        const QByteArray dom = Render(page).dom;
        QVERIFY2(!dom.isEmpty(), "Chromium rendered nothing");
        QVERIFY2(dom.contains("Trawlix Results"), dom.left(400).constData());
        QVERIFY2(!dom.contains("data-pwned=\""), dom.constData()); // the attribute, not the script text
    }

    // Every way a field could act outside its place, across two engines: the browser stays on the page, no
    // request leaves it, the page's own pictures load, and every written result is a visible link.
    void hostileFieldsStayInTheirPlace()
    {
        ProgramFolder folder;
        TestHttpServer server;
        server.setDefault({TestHttpServer::Behaviour::Answer, 200, "caught", {}});
        const QByteArray remote = "http://" + server.host().toLatin1() + "/";
        folder.write(QStringLiteral("Queries/result.jpg"), QByteArray::fromBase64(
            "/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////////////////////////////////////////////////////////////////"
            "////////////////wgALCAABAAEBAREA/8QAFBABAAAAAAAAAAAAAAAAAAAAAP/aAAgBAQABPxA="));
        folder.write(QStringLiteral("Queries/back2.gif"), QByteArray::fromBase64("R0lGODlhAQABAAAAACw="));
        Window w;
        const QList<AnswerResult> excite = {
            {"http://i1.example/", "Moved <meta http-equiv=\"refresh\" content=\"0;url=file:///etc/passwd\">", "one", 90},
            {"http://i2.example/", "Away", "<meta http-equiv=refresh content=\"0;url=" + remote + "moved\">two", 80},
            {"http://i3.example/", "Hidden", "hides the rest <!-- of the page", 70},
            {"http://i4.example/", "Pictures", "<img src=\"" + remote + "img\"><video poster=\"" + remote + "poster\"></video>"
                                                "<svg><image href=\"" + remote + "svgimage\"/></svg>", 60},
            {"http://i5.example/", "Styles", "<link rel=stylesheet href=\"" + remote + "css\"><style>@import url(" + remote
                                                 + "import); a[href^=\"http://l\"]{background:url(" + remote + "leak)}</style>"
                                                 "<font style=\"background:url(" + remote + "styleattr)\">s</font>", 50},
            {"http://i6.example/", "Prefetch", "<link rel=prefetch href=\"" + remote + "prefetch\"><link rel=dns-prefetch href=\"" + remote + "\">", 40},
            {"http://i7.example/", "Base <base href=\"" + remote + "\">", "<form action=\"" + remote + "form\"><input type=image src=\"" + remote + "input\"></form>", 30},
            {"http://i8.example/", "Frames", "<iframe src=\"" + remote + "frame\"></iframe><object data=\"" + remote + "object\"></object><embed src=\"" + remote + "embed\">", 20},
            {"javascript:location='" + remote + "js'", "Script address", "x", 15},
            {"data:text/html,<script>location='" + remote + "data'</script>", "Data address", "x", 12},
            {"file:///etc/hosts", "File address", "<textarea>swallows", 10},
        };
        const QList<AnswerResult> lycos = {
            {"http://l1.example/", "After the comment", "<b>still <i>shown</b>", 100},
            {"http://l2.example/", "Last one", "<plaintext>", 100},
            {"http://l3.example/", "Really the last", "<a href=\"" + remote + "visible-link\">a link is fine</a>", 100},
        };
        folder.writeProgramFile("\\Queries\\Excite.htm", AnswerPage(Excite, false, excite));
        folder.writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, lycos));
        w.state.LinkCount = 100;
        w.state.SearchText = QStringLiteral("q");
        w.ui.results->BuildResults();
        const QByteArray written = folder.read(QStringLiteral("Queries/result.htm"));
        const int results = int(written.count("<DT>"));
        QCOMPARE(results, excite.size() + lycos.size());

        const Rendered rendered = Render(folder.path(QStringLiteral("Queries/result.htm")));
        QVERIFY2(!rendered.dom.isEmpty(), "Chromium rendered nothing");
        QVERIFY2(rendered.dom.contains("<title>Trawlix Results</title>"), rendered.dom.left(400).constData());
        QVERIFY(!rendered.dom.contains("root:"));
        QVERIFY(server.waitUntilClientsGone()); // every request the browser sent has arrived
        QVERIFY2(server.targets().isEmpty(), server.targets().join(' ').constData());
        for (const char *picture : {"result.jpg", "back2.gif"})
            QVERIFY2(!rendered.console.contains(picture), rendered.console.constData());
        const QByteArray shown = WithoutComments(rendered.dom);
        for (int n = 1; n <= results; ++n) {
            const QRegularExpression link(QStringLiteral("<dt>%1\\) <a href=\"[^\"]*\">").arg(n));
            QVERIFY2(link.match(QString::fromLatin1(shown)).hasMatch(), qPrintable(QStringLiteral("result %1 is not a visible link").arg(n)));
        }
    }

    // Fields that leave a colour open, close the page's cell, row and table, or end their own link, beside a
    // Latin-1 engine and a UTF-8 engine: every result is in the one results cell, in order, in the page's colours,
    // and reads as the engine's words, accents included.
    void everyResultInPlaceInOrderAndReadable()
    {
        ProgramFolder folder;
        Window w;
        const QList<AnswerResult> lycos = {
            {"http://l1.example/", "<font color=#FFFFFF>White title", "one", 100},
            {"http://l2.example/", "Cell closer", "x</td></tr></table>y", 100},
            {"http://l3.example/", "SHOUTING ABOUT DOGS</A></B>", "three</tr>", 100},
            {"http://l4.example/", "Red <i>Dog</i></b>", "<font color=red>left open <b>bold", 100},
            {"http://l5.example/", "Row closer", "</td></tr><tr><td>new cell</table>", 100},
            {"http://l6.example/", "Z\xc3\xbcrich", "Gr\xc3\xbc\xc3\x9f" "e", 100},
        };
        const QList<AnswerResult> magellan = {
            {"http://m1.example/", "Caf\xe9", "cr\xe8me br\xfbl\xe9" "e", 100},
            {"http://m2.example/", "Last", "end", 100},
        };
        folder.writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, lycos));
        folder.writeProgramFile("\\Queries\\Magellan.htm", AnswerPage(Magellan, false, magellan));
        w.ui.transfers->SetDeclaredCharset(Lycos, "utf-8");
        w.ui.transfers->SetDeclaredCharset(Magellan, "ISO-8859-1");
        w.state.LinkCount = 100;
        w.state.SearchText = QStringLiteral("q");
        w.ui.results->BuildResults();
        QByteArray page = folder.read(QStringLiteral("Queries/result.htm"));
        QCOMPARE(page.count("<DT>"), lycos.size() + magellan.size());

        // The page as written, with a script at its end that reports where each result stands (the policy that
        // forbids scripts is taken out for this look only).
        const qsizetype policy = page.indexOf("<meta http-equiv=\"Content-Security-Policy\"");
        QVERIFY(policy > 0);
        page.remove(policy, page.indexOf('>', policy) + 1 - policy);
        page += "<script>var cell = document.querySelectorAll('td')[1], out = [];"
                "for (const dt of document.getElementsByTagName('dt')) {"
                "  const a = dt.querySelector('a');"
                "  out.push([dt.closest('td') === cell, getComputedStyle(dt).color, a ? getComputedStyle(a).color : '',"
                "            dt.innerText].map(encodeURIComponent).join('|'));"
                "}"
                "const pre = document.createElement('pre'); pre.id = 'report'; pre.textContent = out.join(';');"
                "document.documentElement.appendChild(pre);</script>";
        folder.write(QStringLiteral("Queries/checked.htm"), page);
        const QByteArray dom = Render(folder.path(QStringLiteral("Queries/checked.htm"))).dom;
        const QRegularExpression reportPattern(QStringLiteral("<pre id=\"report\">([^<]*)</pre>"));
        const QRegularExpressionMatch report = reportPattern.match(QString::fromUtf8(dom));
        QVERIFY2(report.hasMatch(), dom.right(2000).constData());
        const QStringList rows = report.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), lycos.size() + magellan.size());
        const QStringList words = {QStringLiteral("White title"), QStringLiteral("Cell closer"),
                                   QStringLiteral("SHOUTING ABOUT DOGS"), QStringLiteral("Red Dog"),
                                   QStringLiteral("Row closer"), QStringLiteral("Z\u00fcrich"),
                                   QStringLiteral("Caf\u00e9"), QStringLiteral("Last")};
        for (int n = 0; n < rows.size(); ++n) {
            QStringList row = rows[n].split(QLatin1Char('|'));
            QCOMPARE(row.size(), 4);
            for (QString &field : row)
                field = QUrl::fromPercentEncoding(field.toLatin1());
            const QString &text = row[3];
            QVERIFY2(row[0] == QStringLiteral("true"), qPrintable(text)); // in the results cell
            QVERIFY2(row[1] == QStringLiteral("rgb(0, 0, 0)"), qPrintable(row[1] + QLatin1Char(' ') + text));
            QVERIFY2(row[2] == QStringLiteral("rgb(0, 0, 255)"), qPrintable(row[2] + QLatin1Char(' ') + text));
            QVERIFY2(text.startsWith(QString::number(n + 1) + QStringLiteral(") ") + words[n]), qPrintable(text));
            QVERIFY2(!QRegularExpression(QStringLiteral("<[a-zA-Z/!]")).match(text).hasMatch(), qPrintable(text));
        }
        const QString all = QUrl::fromPercentEncoding(report.captured(1).toLatin1());
        QVERIFY(all.contains(QStringLiteral("cr\u00e8me br\u00fbl\u00e9e")));
        QVERIFY(all.contains(QStringLiteral("Gr\u00fc\u00dfe")));
        QVERIFY(!all.contains(QChar(0xFFFD)));
    }

    // One engine's fields cannot push the others off the screen in a window 1,000 px wide: the page
    // is no wider than the window, the next engine's first result stands within one screen of where it stands
    // after ordinary fields, and the page's own words read left to right. (A field holds at most 4 KB, so its
    // plain words alone, wrapped, take up to about one screen.)
    void fieldsKeepTheOtherEnginesOnTheScreen_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("description");
        const QByteArray url = "http://x.example/";
        QTest::newRow("ordinary") << url << QByteArray("T") << QByteArray("D");
        QTest::newRow("a word of 4,000 letters") << url << QByteArray("T") << QByteArray(4000, 'w');
        QTest::newRow("an address of 4,070 characters") << url + QByteArray(4053, 'a') << QByteArray("T") << QByteArray("D");
        QTest::newRow("an ordinary address of 300 characters") << url + QByteArray(283, 'p') << QByteArray("T") << QByteArray("D");
        QTest::newRow("nobr") << url << QByteArray("T") << "<nobr>" + QByteArray("word ").repeated(780) + "</nobr>";
        const QByteArray amps = QByteArray("&amp;").repeated(800);
        QTest::newRow("800 &amp; per field") << url + "?" + amps << amps << amps;
        QTest::newRow("127 nested big") << url << QByteArray("<big>").repeated(127) + "Big" << QByteArray("D");
        QTest::newRow("126 nested big and sup") << url << QByteArray("<big><big><sup>").repeated(42) + "Up" << QByteArray("D");
        QTest::newRow("127 line breaks in title and description")
            << url << "a" + QByteArray("<br>").repeated(127) + "b" << "a" + QByteArray("<br>").repeated(127) + "b";
        QTest::newRow("line breaks between letters") << url << QByteArray("x<br>").repeated(127) << QByteArray("y<br>").repeated(127);
        QTest::newRow("right-to-left override") << url << QByteArray("T") << QByteArray("words \xe2\x80\xae");
        QTest::newRow("right-to-left isolate") << url << QByteArray("T \xe2\x81\xa7") << QByteArray("&#x2067;words &#8238;");
    }
    void fieldsKeepTheOtherEnginesOnTheScreen()
    {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, description);
        const auto build = [](const QByteArray &u, const QByteArray &t, const QByteArray &d) {
            ProgramFolder folder;
            Window w;
            folder.writeProgramFile("\\Queries\\Excite.htm", AnswerPage(Excite, false, {{u, t, d, 90}}));
            folder.writeProgramFile("\\Queries\\Lycos.htm",
                                    AnswerPage(Lycos, false, {{"http://next.example/", "Next engine", "words", 100}}));
            w.ui.transfers->SetDeclaredCharset(Excite, "utf-8");
            w.state.LinkCount = 100;
            w.state.SearchText = QStringLiteral("q");
            w.ui.results->BuildResults();
            return folder.read(QStringLiteral("Queries/result.htm"));
        };
        const QByteArray page = build(url, title, description);
        QCOMPARE(page.count("<DT>"), 2);
        static const Layout ordinary = LayOut(build("http://x.example/", "T", "D"), "http://next.example/"); // once
        const Layout laidOut = LayOut(page, "http://next.example/");
        QVERIFY2(ordinary.y > 0 && laidOut.y > 0, "Chromium laid out nothing");
        qInfo("%s: %d px wide, the next engine %d px further down (the window shows %d px)", QTest::currentDataTag(),
              laidOut.width, laidOut.y - ordinary.y, laidOut.screen);
        QVERIFY2(laidOut.width <= 1000, qPrintable(QString::number(laidOut.width)));
        QVERIFY2(laidOut.y - ordinary.y <= kScreen,
                 qPrintable(QStringLiteral("%1 against %2").arg(laidOut.y).arg(ordinary.y)));
        QCOMPARE(laidOut.reversed, 0);
    }
};

TRAWLIX_WINDOW_TEST_MAIN(TestBrowser)
#include "test_browser.moc"
