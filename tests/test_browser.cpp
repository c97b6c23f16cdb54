// The results page in a real browser: nothing that a scraped field carries can run.
#include "support/WindowSupport.h"

#include "AnswerPages.h"

#include <QFileInfo>
#include <QProcess>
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

// The page's DOM after it has loaded in headless Chromium.
QByteArray RenderedDom(const QString &page)
{
    QTemporaryDir profile;
    QProcess chromium;
    chromium.start(Chromium(), {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                                QStringLiteral("--disable-background-networking"),
                                QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                                QStringLiteral("--user-data-dir=") + profile.path(),
                                QStringLiteral("--virtual-time-budget=3000"), QStringLiteral("--dump-dom"),
                                QUrl::fromLocalFile(page).toString()});
    if (!chromium.waitForFinished(60000)) {
        chromium.kill();
        return {};
    }
    return chromium.readAllStandardOutput();
}
} // namespace

class TestBrowser : public QObject {
    Q_OBJECT
private slots:
    void hostileFieldsRunNothing()
    {
        if (Chromium().isEmpty())
            QSKIP("Chromium is not installed; scripts/setup installs it");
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
        w.ui.run->BuildResults();
        const QString page = folder.path(QStringLiteral("Queries/result.htm"));
        const QByteArray written = folder.read(QStringLiteral("Queries/result.htm"));
        QVERIFY(written.contains("<script>") && written.contains("onerror="));

        // The same page without its policy: the hostile fields do run, so the check below can see them.
        QByteArray unguarded = written;
        unguarded.replace(QByteArray(written.mid(written.indexOf("<meta"), written.indexOf("<title>") - written.indexOf("<meta"))), "");
        folder.write(QStringLiteral("Queries/unguarded.htm"), unguarded);
        const QByteArray control = RenderedDom(folder.path(QStringLiteral("Queries/unguarded.htm")));
        QVERIFY2(control.contains("data-pwned=\""), "the control page should show a script running");

        const QByteArray dom = RenderedDom(page);
        QVERIFY2(!dom.isEmpty(), "Chromium rendered nothing");
        QVERIFY2(dom.contains("Trawlix Results"), dom.left(400).constData());
        QVERIFY2(!dom.contains("data-pwned=\""), dom.constData()); // the attribute, not the script text
    }
};

TRAWLIX_WINDOW_TEST_MAIN(TestBrowser)
#include "test_browser.moc"
