// The local engine service: its catalogue, its reading of each engine's requests, its answers and its server.
#include <xapian.h> // before Qt's headers, whose keywords it would otherwise meet
#include "support/EngineServiceProcess.h"
#include "support/TestSupport.h"

#include "CatalogueIndex.h"
#include "EngineSearch.h"
#include "EngineServer.h"
#include "EngineSettings.h"
#include "base/files/TextFile.h"
#include "base/results/AnswerScan.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <csignal>

using namespace TestSupport;

namespace {
QString SamplePath() { return SourcePath(QStringLiteral("tools/engine-service/sample-catalogue.txt")); }

QList<Package> Sample()
{
    static const QList<Package> sample = ParseCatalogue(ReadFileBytes(SamplePath()));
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
QByteArray Get(quint16 port, const QByteArray &target)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: anything.example\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(10000))
        answer += socket.readAll();
    return answer;
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

quint16 PortOf(const EngineServiceProcess &service) { return service.host().section(QLatin1Char(':'), 1).toUShort(); }

QByteArray Words(int count)
{
    QByteArray words;
    for (int i = 0; i < count; ++i)
        words += (i ? "+" : "") + QByteArray("w") + QByteArray::number(i);
    return words;
}
} // namespace

class TestEngineService : public QObject {
    Q_OBJECT

    QTemporaryDir m_indexDir;
    std::unique_ptr<Xapian::Database> m_sample;

    QList<ResultEntry> Answer(int engine, const QString &mode, bool usenet, const QByteArray &query, int count = 0)
    {
        return Scan(engine, usenet, AnswerFor(*ParseRequest(Target(engine, mode, usenet, query)), *m_sample, count));
    }

private slots:
    void initTestCase()
    {
        const QString path = m_indexDir.filePath(QStringLiteral("sample"));
        BuildIndex(Sample(), path, "the sample");
        m_sample = std::make_unique<Xapian::Database>(QFile::encodeName(path).toStdString());
        QCOMPARE(qsizetype(m_sample->get_doccount()), Sample().size());
    }

    void catalogueParsing()
    {
        const QByteArray text = "Package: a\nSection: web\nDescription: first one\n more text\nTag: x::y,\n z::w\n\n"
                                "Package: a\nDescription: the same package again\n\n"
                                "Package: b\nHomepage: http://b/\nMaintainer: B <b@x>\nDescription: second\n"
                                "Provides: www-browser (= 1.0), gnome-www-browser\n";
        const QList<Package> packages = ParseCatalogue(text);
        QCOMPARE(packages.size(), 2);
        QCOMPARE(packages[0].shortDescription, QByteArray("first one"));
        QCOMPARE(packages[0].tags, QByteArray("x::y, z::w"));
        QCOMPARE(packages[1].homepage, QByteArray("http://b/"));
        QCOMPARE(packages[1].maintainer, QByteArray("B <b@x>"));
        QCOMPARE(packages[1].provides, QByteArray("www-browser, gnome-www-browser"));
        QVERIFY(Sample().size() >= 20);
        QVERIFY(!SampleCatalogue().isEmpty()); // bundled for machines without a catalogue
        // A package comes back from its document as it went in.
        const Package p = Sample().first();
        const Package back = PackageFromData(PackageData(p));
        QCOMPARE(back.name + back.homepage + back.maintainer + back.shortDescription + back.section + back.tags,
                 p.name + p.homepage + p.maintainer + p.shortDescription + p.section + p.tags);
        QCOMPARE(IndexWords("Firefox-ESR: web_browser, über 2x"),
                 (QList<QByteArray>{"firefox", "esr", "web", "browser", "\xc3\xbc" "ber", "2x"}));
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
        // What the three engines that serve every mode find together (each one's index lacks some packages).
        auto urls = [this](const char *mode, const QByteArray &query) {
            QStringList found;
            for (int engine = 0; engine < 3; ++engine) {
                for (const ResultEntry &e : Answer(engine, QLatin1String(mode), false, query, 50)) {
                    if (!found.contains(QString::fromLatin1(e.Url)))
                        found << QString::fromLatin1(e.Url);
                }
            }
            found.sort();
            return found;
        };
        const QStringList any = urls("Any", "red+dog");
        const QStringList all = urls("All", "red+dog");
        const QStringList exact = urls("Exact", "red+dog");
        QVERIFY(any.size() > all.size());
        QVERIFY(all.size() > exact.size());
        QVERIFY(!exact.isEmpty());
        for (const QString &url : exact)
            QVERIFY(all.contains(url));
        for (const QString &url : all)
            QVERIFY(any.contains(url));
        // Without regard to case; and with stemming, "dogs" finds what "dog" finds, but not in a phrase.
        QCOMPARE(urls("Exact", "RED+DOG"), exact);
        QCOMPARE(urls("Any", "dogs"), urls("Any", "dog"));
        QVERIFY(urls("Exact", "red+dogs").isEmpty());
        // The words of a phrase side by side and in order: "big red dog" is, "dog red big" is not.
        QVERIFY(!urls("Exact", "big+red+dog").isEmpty());
        QVERIFY(urls("Exact", "dog+red+big").isEmpty());
        QVERIFY(!urls("All", "dog+red+big").isEmpty());
        // Words the index never saw, and no words at all.
        QVERIFY(urls("Any", "zzzqqq").isEmpty());
        QVERIFY(urls("Any", "%2B%2B").isEmpty());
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
        // Words that most of the sample's summaries and tags hold.
        const EngineRequest request = *ParseRequest(Target(engine, QStringLiteral("Any"), usenet, "role+a+the+of+for+and+to"));
        const QByteArray page = AnswerFor(request, *m_sample);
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

    void bestMatchesFirst_data()
    {
        QTest::addColumn<int>("engine");
        for (int engine = 0; engine < 5; ++engine)
            QTest::newRow(EngineTable()[engine].name) << engine;
    }
    void bestMatchesFirst()
    {
        QFETCH(int, engine);
        // The browser before the chat program that mentions a browser in passing, and before pages about
        // the web alone.
        const QList<ResultEntry> results = Answer(engine, QStringLiteral("Any"), false, "web+browser");
        QVERIFY(results.size() >= 3);
        QCOMPARE(results[0].Url, QByteArray("https://swiftbrowse.example.org/"));
        // Scores fall from the first result down.
        for (qsizetype i = 1; i < results.size(); ++i)
            QVERIFY(results[i].Score.toInt() <= results[i - 1].Score.toInt());
    }

    void enginesRankDifferently()
    {
        QList<QByteArray> orders;
        for (int engine = 0; engine < 5; ++engine) {
            const QList<ResultEntry> r = Answer(engine, QStringLiteral("Any"), false, "dog+web+garden+search");
            QVERIFY(r.size() >= 5);
            orders << r[0].Url + r[1].Url + r[2].Url + r[3].Url + r[4].Url;
        }
        QVERIFY(QSet<QByteArray>(orders.begin(), orders.end()).size() >= 4);
    }

    void usenetArticlesOpenInABrowser()
    {
        const QList<ResultEntry> results = Answer(0, QStringLiteral("Any"), true, "usenet");
        QVERIFY(results.size() >= 2);
        for (const ResultEntry &e : results) {
            // The package's bug reports, titled with its name.
            const QByteArray name = e.Url.mid(QByteArray("https://bugs.debian.org/").size());
            QVERIFY2(e.Url.startsWith("https://bugs.debian.org/") && !name.isEmpty(), e.Url.constData());
            QVERIFY2(e.Title.startsWith(name + " - "), e.Title.constData());
        }
        // A package without a homepage is found on the web at its page in Debian's package directory.
        QCOMPARE(Answer(0, QStringLiteral("Any"), true, "nntp+tools").first().Url, QByteArray("https://bugs.debian.org/nntp-tools"));
        QCOMPARE(Answer(0, QStringLiteral("Any"), false, "nntp+tools").first().Url, QByteArray("https://packages.debian.org/nntp-tools"));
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
        QTest::newRow("head too large") << "GET /Titles?qt=" + QByteArray(70 * 1024, 'a') + " HTTP/1.1"
                                        << QByteArray("HTTP/1.1 431 Request Header Fields Too Large");
        // A thousand words are answered; more are refused, however many the request holds.
        QTest::newRow("1,000 words") << "GET /cgi-bin/pursuit?query=" + Words(1000) + " HTTP/1.1" << QByteArray("HTTP/1.1 200 OK");
        QTest::newRow("1,001 words") << "GET /cgi-bin/pursuit?query=" + Words(1001) + " HTTP/1.1" << QByteArray("HTTP/1.1 414 URI Too Long");
        QTest::newRow("30,000 words") << "GET /Titles?qt=" + QByteArray("a+").repeated(30000) + " HTTP/1.1"
                                      << QByteArray("HTTP/1.1 414 URI Too Long");
        QTest::newRow("1,001 words as a phrase") << "GET /Titles?qt=%22" + Words(1001) + "%22 HTTP/1.1"
                                                 << QByteArray("HTTP/1.1 414 URI Too Long");
    }
    void responses()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        EngineServer server(m_indexDir.filePath(QStringLiteral("sample")), 0);
        HttpRequestHead head;
        const HttpRequestReader::Status read = ReadRequestHead(request + "\r\n\r\n", &head);
        const QByteArray response = server.Respond(read, head);
        QVERIFY2(response.startsWith(status + "\r\n"), response.left(60).constData());
        QVERIFY(response.contains("\r\nContent-Length: "));
    }

    void indexKeptAndRebuiltWhenTheCatalogueChanges()
    {
        QTemporaryDir root;
        const QString catalogue = root.filePath(QStringLiteral("catalogue.txt"));
        QByteArray text = ReadFileBytes(SamplePath());
        QVERIFY(WriteFileBytes(catalogue, text));
        QString error;
        QList<QByteArray> said;
        auto say = [&](const QByteArray &line) { said << line; };
        const QString indexes = root.filePath(QStringLiteral("index"));

        const auto first = EnsureIndex(indexes, catalogue, say, &error);
        QVERIFY2(first, qPrintable(error));
        QVERIFY(first->built);
        QCOMPARE(first->packages, qlonglong(Sample().size()));
        QCOMPARE(said.size(), 1); // it says it is indexing, and how many packages
        QVERIFY(said[0].contains(QByteArray::number(Sample().size()) + " packages"));

        const auto again = EnsureIndex(indexes, catalogue, say, &error);
        QVERIFY(again && !again->built);
        QCOMPARE(again->path, first->path);
        QCOMPARE(said.size(), 1);

        // A changed catalogue is indexed anew, and the index of the old one goes.
        text += "\nPackage: zebra-tool\nDescription: a new package\n";
        QVERIFY(WriteFileBytes(catalogue, text));
        const auto changed = EnsureIndex(indexes, catalogue, say, &error);
        QVERIFY(changed && changed->built);
        QCOMPARE(changed->packages, qlonglong(Sample().size() + 1));
        QVERIFY(changed->path != first->path);
        QVERIFY(!QFileInfo::exists(first->path));
        QCOMPARE(QDir(indexes).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

        // A catalogue that cannot be read is said so.
        QVERIFY(!EnsureIndex(indexes, root.filePath(QStringLiteral("missing.txt")), say, &error));
        QVERIFY(error.contains(QLatin1String("missing.txt")));
    }

    void servicesStartingTogetherIndexOnce()
    {
        QTemporaryDir indexes;
        QList<QProcess *> services;
        for (int i = 0; i < 3; ++i) {
            auto *p = new QProcess(this);
            p->start(QStringLiteral(TRAWLIX_ENGINES_BINARY),
                     {QStringLiteral("--catalogue"), SamplePath(), QStringLiteral("--index"), indexes.path()});
            services << p;
        }
        int indexing = 0;
        QSet<quint16> ports;
        for (QProcess *p : services) {
            while (!p->canReadLine() && p->waitForReadyRead(60000)) {
            }
            const QByteArray line = p->readLine();
            QVERIFY2(line.startsWith("Listening on 127.0.0.1:"), line.constData());
            ports.insert(quint16(QRegularExpression(QStringLiteral(":(\\d+)")).match(QString::fromLatin1(line)).captured(1).toUInt()));
            indexing += p->readAllStandardError().contains("Indexing") ? 1 : 0;
        }
        QCOMPARE(indexing, 1);
        QCOMPARE(ports.size(), 3);
        for (quint16 port : ports)
            QVERIFY(Get(port, "/cgi-bin/pursuit?query=dog").startsWith("HTTP/1.1 200 OK"));
        for (QProcess *p : services) {
            p->terminate();
            QVERIFY(p->waitForFinished(5000));
        }
    }

    void enginesWithoutAHostAreFilledIn()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Trawlix.conf"));
        QVERIFY(WriteFileBytes(file, "[settings]\nTimeLimit=30\n\n[ENGINES]\nexcite=my.server:81\nLycos=\n"));
        const auto filled = FillEngines(file, QStringLiteral("127.0.0.1:9"));
        QVERIFY(filled);
        QCOMPARE(*filled, (QStringList{QStringLiteral("AltaVista"), QStringLiteral("Infoseek"), QStringLiteral("Lycos"),
                                       QStringLiteral("Magellan")}));
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.childGroups().size(), 2); // the sections found again whatever their case
        QCOMPARE(settings.value(QStringLiteral("ENGINES/excite")).toString(), QStringLiteral("my.server:81"));
        QCOMPARE(settings.value(QStringLiteral("ENGINES/Lycos")).toString(), QStringLiteral("127.0.0.1:9"));
        QCOMPARE(settings.value(QStringLiteral("ENGINES/AltaVista")).toString(), QStringLiteral("127.0.0.1:9"));
        QCOMPARE(settings.value(QStringLiteral("settings/TimeLimit")).toString(), QStringLiteral("30"));
        // A settings file that cannot be written is said so: here its folder would be a file.
        QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("a-file")), "x"));
        QVERIFY(!FillEngines(dir.filePath(QStringLiteral("a-file/Trawlix.conf")), QStringLiteral("x")));
    }

    void serviceProcessAnswersAndStopsOnASignal()
    {
        EngineServiceProcess service({QStringLiteral("--catalogue"), SamplePath()});
        QVERIFY2(service.started(), service.firstLine().constData());
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), PortOf(service));
        QVERIFY(socket.waitForConnected(5000));
        // A request that never ends, of any size, does not stop the service from answering others.
        socket.write(QByteArray(100 * 1024, 'x'));
        QVERIFY(socket.waitForBytesWritten(5000));
        const QByteArray answer = Get(PortOf(service), "/cgi-bin/pursuit?query=dog");
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK"));
        QVERIFY(answer.contains(") <a href=\""));
        // A signal ends it while a request is half read.
        QTcpSocket half;
        half.connectToHost(QStringLiteral("127.0.0.1"), PortOf(service));
        QVERIFY(half.waitForConnected(5000));
        half.write("GET /cgi-bin/pursuit?query=dog HTTP/1.1\r\n");
        QVERIFY(half.waitForBytesWritten(5000));
        ::kill(pid_t(service.process().processId()), SIGTERM);
        QVERIFY(service.process().waitForFinished(5000));
        QCOMPARE(service.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(service.process().exitCode(), 0);
        QVERIFY(service.process().readAllStandardOutput().contains("Stopped."));
    }

    void onlyIdleConnectionsTimeOut()
    {
        EngineServiceProcess service({QStringLiteral("--catalogue"), SamplePath(), QStringLiteral("--idle-timeout"), QStringLiteral("2")});
        QVERIFY2(service.started(), service.firstLine().constData());
        QTcpSocket slow, silent;
        for (QTcpSocket *s : {&slow, &silent}) {
            s->connectToHost(QStringLiteral("127.0.0.1"), PortOf(service));
            QVERIFY(s->waitForConnected(5000));
        }
        // A slow client that keeps sending, a byte now and then, outlives one that connected with it and sent
        // nothing: the service lets the silent one go, and still answers the slow one when its request is whole.
        slow.write("GET /cgi-bin/pursuit?query=dog HTTP/1.1\r\nHost: x\r\nX-Slow: ");
        const auto letGo = [&silent] { return silent.state() == QAbstractSocket::UnconnectedState; };
        for (int sent = 0; !QTest::qWaitFor(letGo, 20); ++sent) {
            QVERIFY2(sent < 1000, "the silent client was never let go");
            slow.write("x");
            QVERIFY(slow.waitForBytesWritten(5000));
        }
        QCOMPARE(slow.state(), QAbstractSocket::ConnectedState);
        slow.write("\r\n\r\n");
        QByteArray answer = slow.readAll();
        while (slow.waitForReadyRead(5000))
            answer += slow.readAll();
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK"));
    }

    void fiveHundredConnectionsAtOnce()
    {
        EngineServiceProcess service({QStringLiteral("--catalogue"), SamplePath()});
        QVERIFY2(service.started(), service.firstLine().constData());
        const int count = 500;
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        QHash<QTcpSocket *, QByteArray> answers;
        QSet<QTcpSocket *> done;
        for (int i = 0; i < count; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            QTcpSocket *s = sockets.back().get();
            connect(s, &QTcpSocket::connected, s, [s] { s->write("GET /Titles?qt=dog+web&col=WW HTTP/1.1\r\n\r\n"); });
            connect(s, &QTcpSocket::readyRead, s, [s, &answers] { answers[s] += s->readAll(); });
            connect(s, &QTcpSocket::disconnected, s, [s, &done] { done.insert(s); });
            connect(s, &QTcpSocket::errorOccurred, s, [s, &done] { done.insert(s); });
            s->connectToHost(QStringLiteral("127.0.0.1"), PortOf(service));
        }
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), count, 60000);
        int answered = 0;
        for (const QByteArray &answer : answers)
            answered += answer.startsWith("HTTP/1.1 200 OK") && answer.contains("</html>") ? 1 : 0;
        QCOMPARE(answered, count);
    }
};

TRAWLIX_TEST_MAIN(TestEngineService)
#include "test_engineservice.moc"
