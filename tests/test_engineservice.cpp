// The local engine service: its catalogue, its reading of each engine's requests, its answers and its server.
#include "support/EngineServiceProcess.h"
#include "support/TestSupport.h"

#include "EngineSearch.h"
#include "EngineServer.h"
#include "base/files/TextFile.h"
#include "base/results/AnswerScan.h"

#include <QTcpSocket>

#include <csignal>

using namespace TestSupport;

namespace {
QList<Package> Sample()
{
    static const QList<Package> sample = ParseCatalogue(ReadFileBytes(SourcePath(QStringLiteral("tools/engine-service/sample-catalogue.txt"))));
    return sample;
}

// The results a page yields to the client's own scan.
QList<ResultEntry> Scan(int engine, bool usenet, const QByteArray &page)
{
    QList<ResultEntry> taken;
    ScanAnswerText(ExtractionText(SplitLines(page).join()), EngineTable()[engine],
                   [usenet] { return usenet ? Collection::UsenetArticles : Collection::WebPages; },
                   [&](ResultEntry &e) { taken << e; });
    return taken;
}

QByteArray Target(int engine, const QString &mode, bool usenet, const QByteArray &query)
{
    QByteArray marked = query;
    marked.replace("+", "+%2B");
    const QByteArray col = usenet ? "news" : "web";
    switch (engine) {
    case 0:
        if (mode == QLatin1String("Any")) return "/cgi-bin/query?pg=q&what=" + col + "&fmt=.&q=" + query;
        if (mode == QLatin1String("All")) return "/cgi-bin/query?pg=aq&what=" + col + "&fmt=.&q=" + query + "&r=&d0&d1=";
        return "/cgi-bin/query?pg=aq&what=" + col + "&fmt=.&q=%22" + query + "%22&r=&d0&d1=";
    case 1:
        if (mode == QLatin1String("Any")) return "/search.gw?search=" + query + "&collection=" + col + "&display=html2%2Clb";
        if (mode == QLatin1String("All")) return "/search.gw?search=%2B" + marked + "&collection=" + col + "&showqbe=1&display=html2%2Clb";
        return "/search.gw?search=%22" + query + "%22&collection=" + col + "&showqbe=1&display=html2%2Clb";
    case 2: {
        const QByteArray c = usenet ? "NN" : "WW";
        if (mode == QLatin1String("Any")) return "/Titles?qt=" + query + "&col=" + c + "&sv=IS&lk=noframes";
        if (mode == QLatin1String("All")) return "/Titles?qt=%2B" + marked + "&col=" + c + "&sv=IS&lk=noframes";
        return "/Titles?qt=%22" + query + "%22&col=" + c + "&sv=IS&lk=noframes";
    }
    case 3:
        return mode == QLatin1String("All") ? "/cgi-bin/pursuit?query=" + query + "&matchmode=and&minscore=.5&maxhits=10&terse=standard"
                                              : "/cgi-bin/pursuit?query=" + query;
    default:
        return "/searcher.cgi?query=" + query + "&onlyrr=0&q.x=39&q.y=15";
    }
}
} // namespace

class TestEngineService : public QObject {
    Q_OBJECT
private slots:
    void catalogueParsing()
    {
        const QByteArray text = "Package: a\nSection: web\nDescription: first one\n more text\nTag: x::y,\n z::w\n\n"
                                "Package: a\nDescription: the same package again\n\n"
                                "Package: b\nHomepage: http://b/\nMaintainer: B <b@x>\nDescription: second\n";
        const QList<Package> packages = ParseCatalogue(text);
        QCOMPARE(packages.size(), 2);
        QCOMPARE(packages[0].shortDescription, QByteArray("first one"));
        QCOMPARE(packages[0].tags, QByteArray("x::y, z::w"));
        QCOMPARE(packages[1].homepage, QByteArray("http://b/"));
        QCOMPARE(packages[1].maintainer, QByteArray("B <b@x>"));
        QVERIFY(Sample().size() >= 20);
        QVERIFY(!SampleCatalogue().isEmpty()); // bundled for machines without a catalogue
    }

    void requestsAreRead_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("usenet");
        for (int engine = 0; engine < 5; ++engine)
            for (const char *mode : {"Any", "All", "Exact"})
                for (bool usenet : {false, true}) {
                    if (engine >= 3 && (usenet || QByteArray(mode) == "Exact"))
                        continue; // the client never asks these
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(engine).arg(QLatin1String(mode)).arg(usenet))) << engine << QString::fromLatin1(mode) << usenet;
                }
    }
    void requestsAreRead()
    {
        QFETCH(int, engine);
        QFETCH(QString, mode);
        QFETCH(bool, usenet);
        const auto request = ParseRequest(Target(engine, mode, usenet, "Big+Red+dog"));
        QVERIFY(request);
        QCOMPARE(request->engine, engine);
        QCOMPARE(request->usenet, usenet);
        QCOMPARE(request->words, (QList<QByteArray>{"big", "red", "dog"}));
        const auto expected = mode == QLatin1String("Exact") ? EngineRequest::Mode::Exact
            : mode == QLatin1String("All") && engine != 4     ? EngineRequest::Mode::All
                                                               : EngineRequest::Mode::Any;
        QCOMPARE(request->mode, expected);
    }

    void modesMeanWhatTheySay()
    {
        auto urls = [](const QByteArray &target) {
            QStringList found;
            for (const ResultEntry &e : Scan(2, false, AnswerFor(*ParseRequest(target), Sample(), 50)))
                found << QString::fromLatin1(e.Url);
            return found;
        };
        const QStringList any = urls(Target(2, QStringLiteral("Any"), false, "red+dog"));
        const QStringList all = urls(Target(2, QStringLiteral("All"), false, "red+dog"));
        const QStringList exact = urls(Target(2, QStringLiteral("Exact"), false, "red+dog"));
        QVERIFY(any.size() > all.size());
        QVERIFY(all.size() > exact.size());
        QVERIFY(!exact.isEmpty());
        for (const QString &url : exact)
            QVERIFY(all.contains(url));
        for (const QString &url : all)
            QVERIFY(any.contains(url));
        // Without regard to case.
        QCOMPARE(urls(Target(2, QStringLiteral("Exact"), false, "RED+DOG")), exact);
    }

    void everyAnswerScansIntoItsResults_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("usenet");
        for (int engine = 0; engine < 5; ++engine)
            for (bool usenet : {false, true})
                if (engine < 3 || !usenet)
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(engine).arg(usenet))) << engine << usenet;
    }
    void everyAnswerScansIntoItsResults()
    {
        QFETCH(int, engine);
        QFETCH(bool, usenet);
        const EngineRequest request = *ParseRequest(Target(engine, QStringLiteral("Any"), usenet, "a"));
        const QByteArray page = AnswerFor(request, Sample());
        const QList<ResultEntry> results = Scan(engine, usenet, page);
        // Ten or more results, each counted once by the client's count marker.
        QCOMPARE(results.size(), EngineResultCount(engine));
        const QByteArray marker = usenet ? EngineTable()[engine].counting.markerUsenet : EngineTable()[engine].counting.markerWeb;
        QCOMPARE(page.toLower().count(marker), qsizetype(results.size()));
        for (const ResultEntry &e : results) {
            QVERIFY(!e.Url.isEmpty());
            QVERIFY(!e.Title.isEmpty());
        }
    }

    void enginesRankDifferently()
    {
        QList<QByteArray> firsts;
        for (int engine = 0; engine < 5; ++engine) {
            const QList<ResultEntry> r = Scan(engine, false, AnswerFor(*ParseRequest(Target(engine, QStringLiteral("Any"), false, "dog+web")), Sample()));
            QVERIFY(r.size() >= 3);
            firsts << r[0].Url + r[1].Url + r[2].Url;
        }
        QVERIFY(QSet<QByteArray>(firsts.begin(), firsts.end()).size() >= 4);
    }

    void responses_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("engine request") << QByteArray("GET /Titles?qt=dog&col=WW&sv=IS&lk=noframes HTTP/1.1") << QByteArray("HTTP/1.1 200 OK");
        QTest::newRow("unknown path") << QByteArray("GET /favicon.ico HTTP/1.1") << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("path without its query") << QByteArray("GET /Titles HTTP/1.1") << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("other method") << QByteArray("POST /Titles?qt=dog HTTP/1.1") << QByteArray("HTTP/1.1 405 Method Not Allowed");
        QTest::newRow("garbage") << QByteArray("\x01\x02 nonsense") << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("empty") << QByteArray() << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("bad escapes") << QByteArray("GET /search.gw?search=%ZZ%&collection=web HTTP/1.0") << QByteArray("HTTP/1.1 200 OK");
    }
    void responses()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        EngineServer server(Sample(), 0);
        const QByteArray response = server.Respond(request);
        QVERIFY2(response.startsWith(status + "\r\n"), response.left(60).constData());
        QVERIFY(response.contains("\r\nContent-Length: "));
    }

    void serviceProcessAnswersAndStopsOnASignal()
    {
        EngineServiceProcess service({QStringLiteral("--catalogue"),
                                      SourcePath(QStringLiteral("tools/engine-service/sample-catalogue.txt"))});
        QVERIFY2(service.started(), service.firstLine().constData());
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), service.host().section(QLatin1Char(':'), 1).toUShort());
        QVERIFY(socket.waitForConnected(5000));
        // A request that never ends, of any size, does not stop the service from answering others.
        socket.write(QByteArray(100 * 1024, 'x'));
        QVERIFY(socket.waitForBytesWritten(5000));
        QTcpSocket second;
        second.connectToHost(QStringLiteral("127.0.0.1"), service.host().section(QLatin1Char(':'), 1).toUShort());
        QVERIFY(second.waitForConnected(5000));
        second.write("GET /cgi-bin/pursuit?query=dog HTTP/1.1\r\nHost: anything.example\r\n\r\n");
        QByteArray answer;
        while (second.waitForReadyRead(5000))
            answer += second.readAll();
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK"));
        QVERIFY(answer.contains(") <a href=\""));
        ::kill(pid_t(service.process().processId()), SIGTERM);
        QVERIFY(service.process().waitForFinished(5000));
        QCOMPARE(service.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(service.process().exitCode(), 0);
        QVERIFY(service.process().readAllStandardOutput().contains("Stopped."));
    }
};

TRAWLIX_TEST_MAIN(TestEngineService)
#include "test_engineservice.moc"
