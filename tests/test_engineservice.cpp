// The local engine service: its catalogue, its reading of each engine's requests, its answers and its server.
#include <xapian.h> // before Qt's headers, whose keywords it would otherwise meet
#include "support/EngineServiceProcess.h"
#include "support/TestSupport.h"

#include "CatalogueIndex.h"
#include "EngineResponder.h"
#include "EngineSearch.h"
#include "EngineSettings.h"
#include "IndexKeeper.h"
#include "IndexProgress.h"
#include "WordForms.h"
#include "base/engines/EngineRequests.h"
#include "base/engines/LocalEngines.h"
#include "base/files/TextFile.h"
#include "base/results/AnswerScan.h"
#include "base/results/ResultsPage.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTcpSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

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
    ScanAnswerText(ExtractionText(SplitLines(page).join()), AnswerReadingTable()[engine],
                   [usenet] { return usenet ? Collection::UsenetArticles : Collection::WebPages; },
                   [&](ResultEntry &e) { taken << e; });
    return taken;
}

// The request target the client sends to the engine for the mode and collection, as the client builds it; empty
// when the client asks the engine nothing for them. `query` is already encoded ("big+red+dog").
QByteArray Target(int engine, SearchMode mode, bool usenet, const QByteArray &query)
{
    const std::optional<QString> url = RequestUrl(EngineRequestTable()[engine], [mode](SearchMode m) { return m == mode; },
                                                  usenet ? 1 : 0, QStringLiteral("h"), QString::fromLatin1(query));
    return url ? url->mid(QStringLiteral("http://h").size()).toLatin1() : QByteArray();
}

QByteArray Target(int engine, const QString &mode, bool usenet, const QByteArray &query)
{
    return Target(engine, mode == QLatin1String("Exact") ? SearchMode::Exact
                          : mode == QLatin1String("All") ? SearchMode::All
                                                         : SearchMode::Any,
                  usenet, query);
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

// The packages of the results, by name, in their order.
QList<QByteArray> Names(const QList<ResultEntry> &results)
{
    QList<QByteArray> names;
    for (const ResultEntry &e : results)
        names << e.Title.split(' ').first();
    return names;
}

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
        // A long query is asked with the words that weigh most: one word the catalogue knows, last after a
        // hundred it never saw, finds what it finds alone.
        QCOMPARE(urls("Any", Words(100) + "+dog"), urls("Any", "dog"));
        QCOMPARE(urls("Any", Words(100) + "+red+dog"), urls("Any", "red+dog"));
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
        const QByteArray marker = usenet ? AnswerReadingTable()[engine].counting.markerUsenet : AnswerReadingTable()[engine].counting.markerWeb;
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
            QTest::newRow(EngineRequestTable()[engine].name) << engine;
    }
    void bestMatchesFirst()
    {
        QFETCH(int, engine);
        // The browser before the chat program that mentions a browser in passing, and before pages about
        // the web alone.
        const QList<ResultEntry> results = Answer(engine, QStringLiteral("Any"), false, "web+browser");
        QVERIFY(results.size() >= 3);
        // (An engine that lacks the browser, as each lacks a share of the well-known packages, finds it nowhere.)
        const QByteArray browser = "https://packages.debian.org/stable/swiftbrowse/";
        const QList<ResultEntry> byName = Answer(engine, QStringLiteral("Any"), false, "swiftbrowse");
        if (!byName.isEmpty() && byName[0].Url == browser)
            QCOMPARE(results[0].Url, browser);
        else
            QVERIFY(std::none_of(results.begin(), results.end(), [&](const ResultEntry &e) { return e.Url == browser; }));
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
        const QByteArray bugs = "https://bugs.debian.org/cgi-bin/pkgreport.cgi?pkg=";
        const QList<ResultEntry> results = Answer(0, QStringLiteral("Any"), true, "usenet");
        QVERIFY(results.size() >= 2);
        for (const ResultEntry &e : results) {
            // The package's bug reports, titled with its name.
            const QByteArray name = e.Url.mid(bugs.size()).split(';').first();
            QVERIFY2(e.Url.startsWith(bugs) && !name.isEmpty() && e.Url.endsWith(";dist=stable"), e.Url.constData());
            QVERIFY2(e.Title.startsWith(name + " - "), e.Title.constData());
        }
        QCOMPARE(Answer(0, QStringLiteral("Any"), true, "nntp+tools").first().Url, bugs + "nntp-tools;dist=stable");
        // On the web, each package is found at its own page in Debian's package directory.
        QCOMPARE(Answer(0, QStringLiteral("Any"), false, "nntp+tools").first().Url,
                 QByteArray("https://packages.debian.org/stable/nntp-tools/"));
    }

    void everyPackageHasAnAddressOfItsOwn()
    {
        // No address begins another's, though packages share a homepage ("dogwalker", "kennel", "websearch")
        // or one's name begins another's ("red-c" and "red-dog-data"), so the results page keeps them all.
        for (const bool usenet : {false, true}) {
            QList<QByteArray> urls;
            for (const ResultEntry &e : Answer(0, QStringLiteral("Any"), usenet, "role+a+the+of+for+and+to+red+dog+web", 1000))
                urls << e.Url;
            QVERIFY(urls.size() >= 25);
            for (const QByteArray &a : urls)
                for (const QByteArray &b : urls)
                    QVERIFY2(&a == &b || !b.startsWith(a), (a + " begins " + b).constData());
        }
        // Descriptions are readable: no raw tags, the long description where there is one, and the home page.
        for (const ResultEntry &e : Answer(0, QStringLiteral("Any"), false, "dog+web+torrent", 50))
            QVERIFY2(!e.Description.contains("::"), e.Description.constData());
        const QList<ResultEntry> swarm = Answer(0, QStringLiteral("Any"), false, "magnet");
        QVERIFY(!swarm.isEmpty());
        QVERIFY2(swarm[0].Description.contains("magnet links") && swarm[0].Description.contains("https://swarmget.example.org/"),
                 swarm[0].Description.constData());
    }

    void whatTheCatalogueKnowsIsSearched_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("first");
        // A part of a compound word: "torrent" in "BitTorrent", and the tag protocol::bittorrent as a word.
        QTest::newRow("part of a word") << 0 << QByteArray("torrent") << QByteArray("swarmget");
        QTest::newRow("part of a word, Infoseek") << 2 << QByteArray("torrent") << QByteArray("swarmget");
        QTest::newRow("tag as a word") << 4 << QByteArray("bittorrent+downloading") << QByteArray("swarmget");
        // Words of the long description only.
        QTest::newRow("long description") << 0 << QByteArray("magnet+peers") << QByteArray("swarmget");
        // The program before its data, which says the same words.
        QTest::newRow("program before data") << 1 << QByteArray("big+red+dog") << QByteArray("dog-walker");
    }
    void whatTheCatalogueKnowsIsSearched()
    {
        QFETCH(int, engine);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, first);
        const QList<ResultEntry> results = Answer(engine, QStringLiteral("Any"), false, query);
        QVERIFY(!results.isEmpty());
        QCOMPARE(results[0].Title.split(' ').first(), first);
    }

    void rankingKnowsRolesAndUse()
    {
        auto package = [](const QByteArray &name, const QByteArray &section, const QByteArray &tags) {
            Package p;
            p.name = name;
            p.section = section;
            p.tags = tags;
            return p;
        };
        // The role tag says what a package is; without one, its name and section do.
        QCOMPARE(Standing(package("libreoffice-writer", "editors", "role::program")), 1.0);
        QCOMPARE(Standing(package("fonts-thing", "fonts", "role::data")), 0.0);
        QCOMPARE(Standing(package("foo-data", "games", "")), 0.0);
        QCOMPARE(Standing(package("foo", "games", "role::shared-lib")), 0.0);
        QCOMPARE(Standing(package("foo", "games", "")), 1.0);
        // How many packages depend on one, counted over the catalogue's Depends, Pre-Depends and Recommends.
        QList<Package> packages = ParseCatalogue("Package: a\nDepends: c (>= 1), d:any | e\n\nPackage: b\nPre-Depends: c\n"
                                                 "Recommends: e [amd64]\n\nPackage: c\n\nPackage: e\n");
        CountReverseDepends(packages);
        QCOMPARE(packages[2].reverseDepends, 2);
        QCOMPARE(packages[3].reverseDepends, 2);
        QCOMPARE(packages[0].reverseDepends, 0);
        QVERIFY(Popularity(packages[2]) > Popularity(packages[0]));
        QCOMPARE(TagWords("works-with::image:raster, use::editing, implemented-in::c, role::program, game::board"),
                 QByteArray("image raster editing game board"));
        QVERIFY(WordParts("BitTorrent KeePassXC").contains("torrent"));
        QVERIFY(WordParts("KeePassXC").contains("pass"));
        QVERIFY(WordParts("qbittorrent").contains("torrent"));
        QVERIFY(WordParts("dog").isEmpty());
    }

    void onlyPluralEndingsAreJoined_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QByteArray>("stem");
        QTest::newRow("plural") << QByteArray("managers") << QByteArray("manager");
        QTest::newRow("other word") << QByteArray("management") << QByteArray("management");
        QTest::newRow("ies") << QByteArray("libraries") << QByteArray("library");
        QTest::newRow("xes") << QByteArray("boxes") << QByteArray("box");
        QTest::newRow("sses") << QByteArray("processes") << QByteArray("process");
        QTest::newRow("es of an e") << QByteArray("files") << QByteArray("file");
        QTest::newRow("eys") << QByteArray("keys") << QByteArray("key");
        QTest::newRow("ss") << QByteArray("class") << QByteArray("class");
        QTest::newRow("us") << QByteArray("status") << QByteArray("status");
        QTest::newRow("is") << QByteArray("analysis") << QByteArray("analysis");
        QTest::newRow("news is not new") << QByteArray("news") << QByteArray("news");
        QTest::newRow("short") << QByteArray("gps") << QByteArray("gps");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void onlyPluralEndingsAreJoined()
    {
        QFETCH(QByteArray, word);
        QFETCH(QByteArray, stem);
        QCOMPARE(PluralStem(word), stem);
    }

    void managerIsNotManagement()
    {
        // The package management tool never answers "manager"; the file manager does, and answers "managers".
        int holding = 0;
        for (int engine = 0; engine < 5; ++engine) {
            const QList<QByteArray> manager = Names(Answer(engine, QStringLiteral("Any"), false, "manager", 1000));
            QVERIFY2(!manager.contains("pkgledger"), EngineRequestTable()[engine].name);
            QCOMPARE(Names(Answer(engine, QStringLiteral("Any"), false, "managers", 1000)), manager);
            // "file manager": the file manager before what manages files, wherever the engine holds it.
            const QList<QByteArray> fileManager = Names(Answer(engine, QStringLiteral("Any"), false, "file+manager", 1000));
            if (manager.contains("filewright")) {
                ++holding;
                QCOMPARE(fileManager.first(), QByteArray("filewright"));
            }
        }
        QVERIFY(holding >= 3);
        QVERIFY(Names(Answer(0, QStringLiteral("Any"), false, "management", 1000)).contains("pkgledger"));
        QVERIFY(!Names(Answer(0, QStringLiteral("Any"), false, "management", 1000)).contains("filewright"));
    }

    void programBeforeItsHelpers()
    {
        // Its common files (tagged a program all the same), a plug-in that needs what it provides and a Perl
        // module say "PDF viewer" in their summaries; the program only says "viewer" there. Still the program
        // comes first wherever an engine holds it.
        QList<Package> packages = Sample();
        FindExtensions(packages);
        QHash<QByteArray, double> standing;
        for (const Package &p : packages)
            standing.insert(p.name, Standing(p));
        QVERIFY(standing.value("paperview") >= 1.0);
        for (const char *helper : {"paperview-common", "paperview-pdf-render", "libpaperview-pdf-perl"})
            QCOMPARE(standing.value(helper, -1), 0.0);
        QCOMPARE(standing.value("swarmget"), 1.0); // needs nothing it is named after
        int holding = 0;
        for (int engine = 0; engine < 5; ++engine) {
            const QList<QByteArray> names = Names(Answer(engine, QStringLiteral("Any"), false, "pdf+viewer", 1000));
            const qsizetype program = names.indexOf("paperview");
            if (program < 0)
                continue;
            ++holding;
            for (const char *helper : {"paperview-common", "paperview-pdf-render", "libpaperview-pdf-perl"}) {
                const qsizetype at = names.indexOf(helper);
                QVERIFY2(at < 0 || at > program, qPrintable(QStringLiteral("%1: %2 at %3, the program at %4")
                                                               .arg(QLatin1String(EngineRequestTable()[engine].name), QLatin1String(helper))
                                                               .arg(at).arg(program)));
            }
        }
        QVERIFY(holding >= 3);
    }

    void phrasesFindEndingsAndParts_data()
    {
        QTest::addColumn<QByteArray>("phrase");
        QTest::addColumn<QByteArray>("found"); // empty: nothing is found
        QTest::newRow("a plural in the text") << QByteArray("mind+map") << QByteArray("idealeaf");
        QTest::newRow("as written") << QByteArray("mind+maps") << QByteArray("idealeaf");
        QTest::newRow("part of a compound word") << QByteArray("torrent+client") << QByteArray("swarmget");
        QTest::newRow("the word whole") << QByteArray("bittorrent+client") << QByteArray("swarmget");
        QTest::newRow("out of order") << QByteArray("map+mind") << QByteArray();
        QTest::newRow("words apart") << QByteArray("mind+drawing") << QByteArray();
        QTest::newRow("a plural asked of a singular") << QByteArray("torrent+clients") << QByteArray();
    }
    void phrasesFindEndingsAndParts()
    {
        QFETCH(QByteArray, phrase);
        QFETCH(QByteArray, found);
        QSet<QByteArray> names;
        for (int engine = 0; engine < 3; ++engine) {
            for (const QByteArray &name : Names(Answer(engine, QStringLiteral("Exact"), false, phrase, 1000)))
                names.insert(name);
        }
        QCOMPARE(names, found.isEmpty() ? QSet<QByteArray>() : QSet<QByteArray>{found});
    }

    void descriptionsStandApartFromTheScore()
    {
        // The client's page writes the score right after the description: one that ends in an address keeps a
        // space before it, on every engine's page, for web pages and for Usenet articles.
        for (int engine = 0; engine < 5; ++engine) {
            for (const bool usenet : {false, true}) {
                if (engine >= 3 && usenet)
                    continue;
                const QList<ResultEntry> results = Answer(engine, QStringLiteral("Any"), usenet, "mind+maps+magnet", 50);
                QVERIFY(!results.isEmpty());
                for (const ResultEntry &e : results) {
                    if (engine == 0 && usenet) {
                        QVERIFY(e.Description.isEmpty()); // AltaVista's Usenet results carry none
                        continue;
                    }
                    QVERIFY2(e.Description.endsWith(' ') && !e.Description.endsWith("  "), e.Description.constData());
                    if (e.Title.startsWith("idealeaf ") && !usenet) {
                        QVERIFY2(e.Description.endsWith("https://idealeaf.example.org/ "), e.Description.constData());
                        const QByteArray block = ResultsPage::ResultBlock(1, e.Url, e.Title, e.Description, e.Score, "E");
                        QVERIFY2(block.contains("https://idealeaf.example.org/ <b><i>( Score: "), block.constData());
                    }
                }
            }
        }
    }

    void enginesDifferInWhatTheyFind()
    {
        // Each engine searches fields of its own and lacks a fifth of the packages: together they find more
        // than any one of them.
        QSet<QByteArray> together;
        qsizetype most = 0;
        for (int engine = 0; engine < 5; ++engine) {
            QSet<QByteArray> found;
            for (const ResultEntry &e : Answer(engine, QStringLiteral("Any"), false, "dog+web+search+game+magnet+editing", 1000))
                found.insert(e.Url);
            most = qMax(most, found.size());
            together += found;
        }
        QVERIFY2(together.size() > most, qPrintable(QStringLiteral("%1 together, %2 at most").arg(together.size()).arg(most)));
    }

    void responses_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::newRow("engine request") << QByteArray("GET") << QByteArray("/Titles?qt=dog&col=WW&sv=IS&lk=noframes") << 200;
        QTest::newRow("unknown path") << QByteArray("GET") << QByteArray("/favicon.ico") << 404;
        QTest::newRow("path without its query") << QByteArray("GET") << QByteArray("/Titles") << 404;
        QTest::newRow("other method") << QByteArray("POST") << QByteArray("/Titles?qt=dog") << 405;
        QTest::newRow("empty") << QByteArray("GET") << QByteArray() << 404;
        QTest::newRow("bad escapes") << QByteArray("GET") << QByteArray("/search.gw?search=%ZZ%&collection=web") << 200;
        // A thousand words are answered; more are refused, however many the request holds.
        QTest::newRow("1,000 words") << QByteArray("GET") << "/cgi-bin/pursuit?query=" + Words(1000) << 200;
        QTest::newRow("1,001 words") << QByteArray("GET") << "/cgi-bin/pursuit?query=" + Words(1001) << 414;
        QTest::newRow("30,000 words") << QByteArray("GET") << "/Titles?qt=" + QByteArray("a+").repeated(30000) << 414;
        QTest::newRow("1,001 words as a phrase") << QByteArray("GET") << "/Titles?qt=%22" + Words(1001) + "%22" << 414;
    }
    void responses()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        EngineResponder responder(m_indexDir.filePath(QStringLiteral("sample")), 0, 1);
        const HttpAnswer answer = responder.Respond(method, target);
        QCOMPARE(answer.status, status);
        QVERIFY(answer.body.endsWith("</html>\r\n"));
    }

    void malformedRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("garbage") << QByteArray("\x01\x02 nonsense\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
        QTest::newRow("no version") << QByteArray("GET /Titles?qt=dog\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
        QTest::newRow("head too large") << "GET /Titles?qt=" + QByteArray(200 * 1024, 'a') + " HTTP/1.1\r\n\r\n"
                                        << QByteArray("HTTP/1.1 414 ");
        QTest::newRow("raw target kept") << QByteArray("GET /search.gw?search=%2Bdog+%2Bweb&collection=web HTTP/1.1\r\nHost: x\r\n\r\n")
                                         << QByteArray("HTTP/1.1 200 ");
    }
    void malformedRequestsAreRefused()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        EngineServiceProcess service({QStringLiteral("--catalogue"), SamplePath()});
        QVERIFY2(service.started(), service.firstLine().constData());
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), PortOf(service));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(request);
        QByteArray answer;
        while (socket.waitForReadyRead(10000))
            answer += socket.readAll();
        QVERIFY2(answer.startsWith(status), answer.left(80).constData());
    }

    // A large catalogue says how far its indexing got, a line at every tenth, as the keeper reads them; a small
    // one (above: the sample) says only that it is indexing.
    void largeCatalogueSaysItsProgress()
    {
        QTemporaryDir root;
        QByteArray text;
        for (int i = 0; i < 1000; ++i)
            text += "Package: tool" + QByteArray::number(i) + "\nDescription: tool number " + QByteArray::number(i) + "\n\n";
        const QString catalogue = root.filePath(QStringLiteral("catalogue.txt"));
        QVERIFY(WriteFileBytes(catalogue, text));
        QList<int> percents;
        auto say = [&](const QByteArray &line) {
            if (const std::optional<int> percent = IndexProgressOf(line))
                percents << *percent;
        };
        QString error;
        const auto built = EnsureIndex(root.filePath(QStringLiteral("index")), catalogue, say, &error);
        QVERIFY2(built, qPrintable(error));
        QCOMPARE(built->packages, qlonglong(1000));
        QCOMPARE(percents, (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
        QCOMPARE(IndexProgressLine(40), QByteArray("Indexing the package catalogue: 40%..."));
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
        const QDir folder(CatalogueFolder(indexes, catalogue));
        QCOMPARE(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{changed->name});

        // Another catalogue has an index of its own beside it; neither removes the other's.
        const QString other = root.filePath(QStringLiteral("other.txt"));
        QVERIFY(WriteFileBytes(other, "Package: zebra-tool\nDescription: a new package\n"));
        const auto second = EnsureIndex(indexes, other, say, &error);
        QVERIFY2(second && second->built, qPrintable(error));
        QVERIFY(CatalogueFolder(indexes, other) != folder.path());
        QVERIFY(QFileInfo::exists(changed->path));
        const auto firstAgain = EnsureIndex(indexes, catalogue, say, &error);
        QVERIFY(firstAgain && !firstAgain->built);
        QVERIFY(QFileInfo::exists(second->path));

        // A catalogue that cannot be read is said so.
        QVERIFY(!EnsureIndex(indexes, root.filePath(QStringLiteral("missing.txt")), say, &error));
        QVERIFY(error.contains(QLatin1String("missing.txt")));
    }

    void aChangedCatalogueIsIndexedWhileTheOldIndexAnswers()
    {
        QTemporaryDir root;
        const QString catalogue = root.filePath(QStringLiteral("catalogue.txt"));
        QByteArray text = ReadFileBytes(SamplePath());
        QVERIFY(WriteFileBytes(catalogue, text));
        const QStringList arguments = {QStringLiteral("--catalogue"), catalogue, QStringLiteral("--index"),
                                       root.filePath(QStringLiteral("index")), QStringLiteral("--recheck"), QStringLiteral("1")};
        auto finds = [](quint16 port, const QByteArray &query) {
            return Get(port, "/cgi-bin/pursuit?query=" + query).contains("zebra-tool - ");
        };
        const QByteArray zebra = "\nPackage: zebra-tool\nDescription: stripes for every zebra\n";
        {
            // Changed while the service runs: it goes on answering, and finds the new package once indexed.
            EngineServiceProcess service(arguments);
            QVERIFY2(service.started(), service.firstLine().constData());
            QVERIFY(!finds(PortOf(service), "zebra"));
            QVERIFY(WriteFileBytes(catalogue, text + zebra));
            QTRY_VERIFY_WITH_TIMEOUT(finds(PortOf(service), "zebra"), 60000);
            QVERIFY(Get(PortOf(service), "/Titles?qt=dog&col=WW").contains("dog-walker - "));
        }
        {
            // Changed while no service ran: the next one answers at once from the older index, without the new
            // package, and with it once the changed catalogue is indexed.
            QVERIFY(WriteFileBytes(catalogue, text + zebra + "\nPackage: okapi-tool\nDescription: an okapi helper\n"));
            EngineServiceProcess service(arguments);
            QVERIFY2(service.started(), service.firstLine().constData());
            QByteArray said;
            QTRY_VERIFY_WITH_TIMEOUT((said += service.process().readAllStandardError()).contains("older state"), 10000);
            QVERIFY(finds(PortOf(service), "zebra"));
            QTRY_VERIFY_WITH_TIMEOUT(Get(PortOf(service), "/cgi-bin/pursuit?query=okapi").contains("okapi-tool - "), 60000);
            // The older index goes once the new one answers.
            QTRY_COMPARE_WITH_TIMEOUT(QDir(CatalogueFolder(root.filePath(QStringLiteral("index")), catalogue))
                                          .entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1, 60000);
        }
    }

    // The index of an older catalogue answers until the new one is ready, also once the finished indexing has
    // removed it from disk: it is indexed anew only after every handle the answers need is open.
    void theOlderIndexIsHeldOpenBeforeItIsReplaced()
    {
        QTemporaryDir root;
        const QString catalogue = root.filePath(QStringLiteral("catalogue.txt"));
        const QByteArray text = ReadFileBytes(SamplePath());
        QVERIFY(WriteFileBytes(catalogue, text));
        QString error;
        const std::optional<IndexInfo> older = EnsureIndex(root.path(), catalogue, [](const QByteArray &) {}, &error);
        QVERIFY2(older, qPrintable(error));
        QVERIFY(WriteFileBytes(catalogue, text + "\nPackage: okapi-tool\nDescription: an okapi helper\n"));

        IndexKeeper keeper(root.path(), catalogue, [](const QByteArray &) {});
        const std::optional<IndexInfo> found = keeper.Start(&error);
        QVERIFY2(found, qPrintable(error));
        QCOMPARE(found->path, older->path);
        QVERIFY(!keeper.Busy()); // nothing is indexed before the older index is open
        EngineResponder responder(found->path, 10, 2);
        QVERIFY(QDir(found->path).removeRecursively()); // as the finished indexing does
        const QByteArray dogs = "/Titles?qt=dog&col=WW";
        QVERIFY(responder.Respond("GET", dogs).body.contains("dog-walker - "));

        std::optional<IndexInfo> ready;
        connect(&keeper, &IndexKeeper::IndexReady, this, [&ready](const IndexInfo &index) { ready = index; });
        keeper.KeepInStep(0);
        QTRY_VERIFY_WITH_TIMEOUT(ready.has_value(), 600000);
        QVERIFY(responder.Respond("GET", dogs).body.contains("dog-walker - ")); // still the older one, held open
        responder.UseIndex(ready->path);
        QVERIFY(responder.Respond("GET", "/cgi-bin/pursuit?query=okapi").body.contains("okapi-tool - "));
    }

    void everyQueryIsAnswered()
    {
        // Queries made of the catalogue's own words, one to four, asked of every engine in every mode and
        // collection the client asks: each one is answered with a page of at most the engine's results.
        const bool machine = !QStandardPaths::findExecutable(QStringLiteral("apt-cache")).isEmpty();
        QString error;
        const auto index = EnsureIndex(machine ? MachineIndexRoot() : m_indexDir.filePath(QStringLiteral("sweep")),
                                       machine ? QString() : SamplePath(), [](const QByteArray &) {}, &error);
        QVERIFY2(index, qPrintable(error));
        const Xapian::Database db(QFile::encodeName(index->path).toStdString());
        QList<QByteArray> words;
        for (const std::string prefix : {"D", "N"}) {
            int n = 0;
            for (auto t = db.allterms_begin(prefix); t != db.allterms_end(prefix); ++t)
                if (n++ % (machine ? 23 : 1) == 0)
                    words << QByteArray::fromStdString((*t).substr(1));
        }
        QVERIFY(words.size() >= 50);
        struct Asked {
            int engine;
            SearchMode mode;
            bool usenet;
        };
        QList<Asked> combinations;
        for (int engine = 0; engine < 5; ++engine)
            for (const SearchMode mode : {SearchMode::Any, SearchMode::All, SearchMode::Exact})
                for (const bool usenet : {false, true})
                    if (!Target(engine, mode, usenet, "x").isEmpty())
                        combinations << Asked{engine, mode, usenet};
        QCOMPARE(combinations.size(), 22);
        // Queries that once brought the service down, then pseudo-random ones, the same every run.
        QList<QByteArray> queries = {"password+manager", "file+backup", "text+terminal", "mail+system", "image+editor"};
        quint32 seed = 12345;
        auto next = [&seed](quint32 below) { seed = seed * 1664525u + 1013904223u; return (seed >> 8) % below; };
        while (queries.size() < 100) {
            QByteArray query;
            for (quint32 w = 0, count = 1 + next(4); w < count; ++w)
                query += (w ? "+" : "") + QUrl::toPercentEncoding(QString::fromUtf8(words[int(next(quint32(words.size())))]));
            queries << query;
        }
        int asked = 0;
        for (const QByteArray &query : queries) {
            for (const Asked &a : combinations) {
                const std::optional<EngineRequest> request = ParseRequest(Target(a.engine, a.mode, a.usenet, query));
                QVERIFY(request);
                const QByteArray page = AnswerFor(*request, db);
                QVERIFY2(page.endsWith("</html>\r\n"), query.constData());
                QVERIFY(Scan(a.engine, a.usenet, page).size() <= EngineResultCount(a.engine));
                ++asked;
            }
        }
        QCOMPARE(asked, 2200);
        // And the service itself, over HTTP, on the same catalogue: every request answered.
        EngineServiceProcess service(machine ? QStringList{} : QStringList{QStringLiteral("--catalogue"), SamplePath()});
        QVERIFY2(service.started(), service.firstLine().constData());
        for (int q = 0; q < 20; ++q)
            for (const Asked &a : combinations) {
                const QByteArray answer = Get(PortOf(service), Target(a.engine, a.mode, a.usenet, queries[q]));
                QVERIFY2(answer.startsWith("HTTP/1.1 200 OK") && answer.endsWith("</html>\r\n"), queries[q].constData());
            }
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

    // Once it answers, the service names itself as every engine's host in the file given, as the program reads
    // it; a file left from a service that has gone is replaced whole, and one that cannot be written ends the
    // service with the reason.
    void serviceWritesTheEnginesFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("local-engines.conf"));
        QVERIFY(WriteFileBytes(file, "Excite=127.0.0.1:1\nLycos=127.0.0.1:1\n"));
        {
            EngineServiceProcess service(
                {QStringLiteral("--catalogue"), SamplePath(), QStringLiteral("--engines-file"), file});
            QVERIFY2(service.started(), service.firstLine().constData());
            const QByteArray content = ReadFileBytes(file);
            for (const EngineRequestRow &row : EngineRequestTable())
                QCOMPARE(LocalEngineHostIn(content, QLatin1String(row.name)), service.host());
            QCOMPARE(LocalEngineHostIn(content, QStringLiteral("INFOSEEK")), service.host());
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("local-engines.conf")});
        }
        QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("a-file")), "x"));
        QProcess refused;
        refused.start(QStringLiteral(TRAWLIX_ENGINES_BINARY),
                      {QStringLiteral("--catalogue"), SamplePath(), QStringLiteral("--index"),
                       QStringLiteral(TRAWLIX_TEST_INDEX_DIR), QStringLiteral("--engines-file"),
                       dir.filePath(QStringLiteral("a-file/local-engines.conf"))});
        QVERIFY(refused.waitForFinished(120000));
        QCOMPARE(refused.exitCode(), 1);
        QVERIFY(refused.readAllStandardOutput().isEmpty()); // it never said it was listening
        QVERIFY(refused.readAllStandardError().contains("Cannot write"));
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

    // Slow clients that hold every connection the service takes, each with a head that never ends, and more waiting
    // to be taken, do not keep an ordinary request from being answered: beyond its limit the service lets the
    // oldest unfinished heads go. The idle and head limits are far off here, so only that makes room.
    void slowClientsHoldingEveryConnection()
    {
        EngineServiceProcess service({QStringLiteral("--catalogue"), SamplePath(), QStringLiteral("--connections"),
                                      QStringLiteral("20"), QStringLiteral("--idle-timeout"), QStringLiteral("600"),
                                      QStringLiteral("--head-timeout"), QStringLiteral("600")});
        QVERIFY2(service.started(), service.firstLine().constData());
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 80; ++i) {
            slow.push_back(std::make_unique<QTcpSocket>());
            slow.back()->connectToHost(QStringLiteral("127.0.0.1"), PortOf(service));
            QVERIFY(slow.back()->waitForConnected(5000));
            slow.back()->write("GET /cgi-bin/pursuit?query=dog HTTP/1.1\r\nX-Slow: ");
            QVERIFY(slow.back()->waitForBytesWritten(5000));
        }
        const QByteArray answer = Get(PortOf(service), "/cgi-bin/pursuit?query=dog");
        QVERIFY2(answer.startsWith("HTTP/1.1 200 OK"), answer.left(100).constData());
    }

    // A head that keeps coming a byte at a time is let go at its deadline, however lively the client.
    void aHeadHasADeadline()
    {
        EngineServiceProcess service({QStringLiteral("--catalogue"), SamplePath(), QStringLiteral("--idle-timeout"),
                                      QStringLiteral("600"), QStringLiteral("--head-timeout"), QStringLiteral("1")});
        QVERIFY2(service.started(), service.firstLine().constData());
        QTcpSocket slow;
        slow.connectToHost(QStringLiteral("127.0.0.1"), PortOf(service));
        QVERIFY(slow.waitForConnected(5000));
        slow.write("GET /cgi-bin/pursuit?query=dog HTTP/1.1\r\nX-Slow: ");
        const auto letGo = [&slow] { return slow.state() == QAbstractSocket::UnconnectedState; };
        for (int sent = 0; !QTest::qWaitFor(letGo, 20); ++sent) {
            QVERIFY2(sent < 3000, "the slow head was never let go");
            slow.write("x");
            slow.waitForBytesWritten(5000);
        }
        QVERIFY(Get(PortOf(service), "/cgi-bin/pursuit?query=dog").startsWith("HTTP/1.1 200 OK"));
    }

    // A request of any number of arguments or header lines is answered, or refused with a status when its head
    // passes the service's bound; none waits for the idle limit (far off here).
    void requestsOfAnyShapeGetAStatus_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("status");
        const auto arguments = [](int count, const QByteArray &each) {
            QByteArray all;
            for (int i = 0; i < count; ++i)
                all += "&" + each + QByteArray::number(i) + "=v";
            return all;
        };
        const QByteArray dog = "GET /cgi-bin/pursuit?query=dog";
        QTest::newRow("1,500 arguments") << dog + arguments(1500, "p") + " HTTP/1.1\r\n\r\n" << QByteArray("200");
        QTest::newRow("9,000 arguments") << dog + arguments(9000, "") + " HTTP/1.1\r\n\r\n" << QByteArray("200");
        QTest::newRow("90,000 empty arguments") << dog + QByteArray(90000, '&') + " HTTP/1.1\r\n\r\n" << QByteArray("200");
        QTest::newRow("40,000 arguments") << dog + arguments(40000, "p") + " HTTP/1.1\r\n\r\n" << QByteArray("414");
        QTest::newRow("20,000 header lines") << dog + " HTTP/1.1\r\n" + QByteArray("a:b\r\n").repeated(20000) + "\r\n"
                                             << QByteArray("431");
    }
    void requestsOfAnyShapeGetAStatus()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, status);
        EngineServiceProcess service(
            {QStringLiteral("--catalogue"), SamplePath(), QStringLiteral("--idle-timeout"), QStringLiteral("600")});
        QVERIFY2(service.started(), service.firstLine().constData());
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), PortOf(service));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(head);
        QByteArray answer;
        while (!answer.contains("\r\n") && socket.waitForReadyRead(30000))
            answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status), answer.left(100).constData());
    }

    void fiveHundredConnectionsAtOnce()
    {
        // A connection waits here for its answer, not for the service's idle or head limit: with 500 queued on two
        // cores (slower still under the sanitizers or beside busy loops) the last ones may wait for longer than the
        // default ten seconds before the service reads their heads.
        EngineServiceProcess service({QStringLiteral("--catalogue"), SamplePath(), QStringLiteral("--idle-timeout"),
                                      QStringLiteral("600"), QStringLiteral("--head-timeout"), QStringLiteral("600")});
        QVERIFY2(service.started(), service.firstLine().constData());
        const int count = 500;
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        QHash<QTcpSocket *, QByteArray> answers;
        QSet<QTcpSocket *> done;
        for (int i = 0; i < count; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            QTcpSocket *s = sockets.back().get();
            connect(s, &QTcpSocket::connected, s, [s] { s->write("GET /Titles?qt=dog+web&col=WW HTTP/1.1\r\n\r\n"); });
            connect(s, &QTcpSocket::readyRead, s, [s, &answers, &done] {
                answers[s] += s->readAll();
                if (answers[s].contains("</html>"))
                    done.insert(s);
            });
            connect(s, &QTcpSocket::disconnected, s, [s, &done] { done.insert(s); });
            connect(s, &QTcpSocket::errorOccurred, s, [s, &done] { done.insert(s); });
            s->connectToHost(QStringLiteral("127.0.0.1"), PortOf(service));
        }
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), count, 300000);
        int answered = 0;
        for (const QByteArray &answer : answers)
            answered += answer.startsWith("HTTP/1.1 200 OK") && answer.contains("</html>") ? 1 : 0;
        QCOMPARE(answered, count);
    }
};

TRAWLIX_TEST_MAIN(TestEngineService)
#include "test_engineservice.moc"
