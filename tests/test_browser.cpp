// The results page in a real browser: nothing that a scraped field carries can run, move the browser, reach the
// network or hide another result.
#include "support/WindowSupport.h"

#include "AnswerPages.h"
#include "support/TestHttpServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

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
Rendered Render(const QString &page)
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
                                QUrl::fromLocalFile(page).toString()});
    if (!QTest::qWaitFor([&chromium] { return chromium.state() == QProcess::NotRunning; }, 60000)) {
        chromium.kill();
        chromium.waitForFinished();
        return {};
    }
    return {chromium.readAllStandardOutput(), chromium.readAllStandardError()};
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
};

TRAWLIX_WINDOW_TEST_MAIN(TestBrowser)
#include "test_browser.moc"
