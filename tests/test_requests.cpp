// Each engine's request for every mode and collection, as it reaches a real server.
#include "support/ScriptedWindow.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include "base/files/ProgramDir.h"
#include "base/engines/EngineRequests.h"
#include "base/engines/HttpRetriever.h"
#include "base/persistence/SettingsStore.h"

#include <QTimer>

using namespace TestSupport;

// A local server answers each request with the same small page and keeps the targets it was asked
// for, and the tests compare those with the expected text. Tests that set EncodedQuery and call
// QueryEngine check only how an engine builds its request; those that go through ClickFind also
// cover the escaping of what was typed. init points the engines at the server before a test makes
// its ScriptedRun. The last two tests send nothing and only look up hosts.
class TestRequests : public ProgramTest {
    Q_OBJECT
    std::unique_ptr<TestHttpServer> server;

    // Text other than "Any" or "All" selects Exact, so a misspelt mode in a data row is not
    // noticed here. In the rows, collection 0 is the Web and 1 is News.
    void Select(ScriptedWindow &window, const QString &mode, int collection)
    {
        window.mode = mode == QLatin1String("Any") ? SearchMode::Any : mode == QLatin1String("All") ? SearchMode::All : SearchMode::Exact;
        window.collection = collection;
    }

private slots:
    // Qt Test calls init before each data row, not just once for each test function, so every row
    // starts with a new server whose list of targets is empty. This slot stands in for the one in
    // ProgramTest, which therefore has to be called by hand.
    void init()
    {
        ProgramTest::init();
        server = std::make_unique<TestHttpServer>();
        server->setDefault({TestHttpServer::Behaviour::Answer, 200, "<html></html>", {}});
        // The host is known only once the server exists, so this comes last.
        PointEnginesAt(server->host());
    }

    void everyRequest_data()
    {
        // The same number picks the engine's entry in EngineRequestTable, w.http and
        // window.status, so the rows depend on the order of the engines there.
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("collection");
        QTest::addColumn<QByteArray>("target"); // empty: the engine does not support it
        // In the targets %22 is a quotation mark and %2B a plus. Exact puts the phrase in quotes;
        // All puts a plus before each word for Excite and Infoseek, but is pg=aq for AltaVista and
        // matchmode=and for Lycos. Magellan gets the same request for Any and All. News changes
        // one field: what=news, collection=news or col=NN.
        const QByteArray av = "/cgi-bin/query?";
        QTest::newRow("AltaVista Any Web") << 0 << "Any" << 0 << QByteArray(av + "pg=q&what=web&fmt=.&q=big+red+dog");
        QTest::newRow("AltaVista All Web") << 0 << "All" << 0 << QByteArray(av + "pg=aq&what=web&fmt=.&q=big+red+dog&r=&d0&d1=");
        QTest::newRow("AltaVista Exact Web") << 0 << "Exact" << 0 << QByteArray(av + "pg=aq&what=web&fmt=.&q=%22big+red+dog%22&r=&d0&d1=");
        QTest::newRow("AltaVista Any News") << 0 << "Any" << 1 << QByteArray(av + "pg=q&what=news&fmt=.&q=big+red+dog");
        QTest::newRow("AltaVista All News") << 0 << "All" << 1 << QByteArray(av + "pg=aq&what=news&fmt=.&q=big+red+dog&r=&d0&d1=");
        QTest::newRow("AltaVista Exact News") << 0 << "Exact" << 1 << QByteArray(av + "pg=aq&what=news&fmt=.&q=%22big+red+dog%22&r=&d0&d1=");
        QTest::newRow("Excite Any Web") << 1 << "Any" << 0 << QByteArray("/search.gw?search=big+red+dog&collection=web&display=html2%2Clb");
        QTest::newRow("Excite All Web") << 1 << "All" << 0 << QByteArray("/search.gw?search=%2Bbig+%2Bred+%2Bdog&collection=web&showqbe=1&display=html2%2Clb");
        QTest::newRow("Excite Exact Web") << 1 << "Exact" << 0 << QByteArray("/search.gw?search=%22big+red+dog%22&collection=web&showqbe=1&display=html2%2Clb");
        QTest::newRow("Excite Any News") << 1 << "Any" << 1 << QByteArray("/search.gw?search=big+red+dog&collection=news&display=html2%2Clb");
        QTest::newRow("Excite All News") << 1 << "All" << 1 << QByteArray("/search.gw?search=%2Bbig+%2Bred+%2Bdog&collection=news&showqbe=1&display=html2%2Clb");
        QTest::newRow("Excite Exact News") << 1 << "Exact" << 1 << QByteArray("/search.gw?search=%22big+red+dog%22&collection=news&showqbe=1&display=html2%2Clb");
        QTest::newRow("Infoseek Any Web") << 2 << "Any" << 0 << QByteArray("/Titles?qt=big+red+dog&col=WW&sv=IS&lk=noframes");
        QTest::newRow("Infoseek All Web") << 2 << "All" << 0 << QByteArray("/Titles?qt=%2Bbig+%2Bred+%2Bdog&col=WW&sv=IS&lk=noframes");
        QTest::newRow("Infoseek Exact Web") << 2 << "Exact" << 0 << QByteArray("/Titles?qt=%22big+red+dog%22&col=WW&sv=IS&lk=noframes");
        QTest::newRow("Infoseek Any News") << 2 << "Any" << 1 << QByteArray("/Titles?qt=big+red+dog&col=NN&sv=IS&lk=noframes");
        QTest::newRow("Infoseek All News") << 2 << "All" << 1 << QByteArray("/Titles?qt=%2Bbig+%2Bred+%2Bdog&col=NN&sv=IS&lk=noframes");
        QTest::newRow("Infoseek Exact News") << 2 << "Exact" << 1 << QByteArray("/Titles?qt=%22big+red+dog%22&col=NN&sv=IS&lk=noframes");
        QTest::newRow("Lycos Any Web") << 3 << "Any" << 0 << QByteArray("/cgi-bin/pursuit?query=big+red+dog");
        QTest::newRow("Lycos All Web") << 3 << "All" << 0 << QByteArray("/cgi-bin/pursuit?query=big+red+dog&matchmode=and&minscore=.5&maxhits=10&terse=standard");
        QTest::newRow("Lycos Exact Web") << 3 << "Exact" << 0 << QByteArray();
        QTest::newRow("Lycos Any News") << 3 << "Any" << 1 << QByteArray();
        QTest::newRow("Lycos All News") << 3 << "All" << 1 << QByteArray();
        QTest::newRow("Lycos Exact News") << 3 << "Exact" << 1 << QByteArray();
        QTest::newRow("Magellan Any Web") << 4 << "Any" << 0 << QByteArray("/searcher.cgi?query=big+red+dog&onlyrr=0&q.x=39&q.y=15");
        QTest::newRow("Magellan All Web") << 4 << "All" << 0 << QByteArray("/searcher.cgi?query=big+red+dog&onlyrr=0&q.x=39&q.y=15");
        QTest::newRow("Magellan Exact Web") << 4 << "Exact" << 0 << QByteArray();
        QTest::newRow("Magellan Any News") << 4 << "Any" << 1 << QByteArray();
        QTest::newRow("Magellan All News") << 4 << "All" << 1 << QByteArray();
        QTest::newRow("Magellan Exact News") << 4 << "Exact" << 1 << QByteArray();
    }
    void everyRequest()
    {
        QFETCH(int, engine);
        QFETCH(QString, mode);
        QFETCH(int, collection);
        QFETCH(QByteArray, target);
        ScriptedRun w;
        Select(w.window, mode, collection);
        // Already in encoded form, as no click on Find prepares it here.
        w.state.EncodedQuery = QStringLiteral("big+red+dog");
        // Set first because a refusal is expected to clear it; otherwise the check for an engine
        // that is no longer pending would prove nothing.
        w.state.SetPending(int(engine), true);
        w.transfers->QueryEngine(engine);
        // The output file is set whether or not anything is sent.
        QCOMPARE(w.http[engine]->OutputFile(), ProgramPath(QLatin1String(EngineRequestTable()[engine].answerFile)));
        if (target.isEmpty()) {
            QVERIFY(!w.state.Pending(int(engine)));
            QCOMPARE(w.window.status[engine], QStringLiteral("Doesn't support search."));
            QVERIFY(!w.http[engine]->IsBusy()); // nothing started, so nothing can still be sent
            // Events already posted are worked off before the server is asked, so a request
            // waiting in the queue would not be missed.
            QVERIFY(DrainPostedEvents());
            QVERIFY(server->targets().isEmpty());
        } else {
            QVERIFY(w.state.Pending(int(engine)));
            // The request travels through the event loop, so the test waits up to five seconds for
            // it. Only then does the list have a first entry to compare.
            QTRY_COMPARE_WITH_TIMEOUT(server->targets().size(), 1, 5000);
            QCOMPARE(server->targets().first(), target);
            QCOMPARE(server->hosts().first(), server->host().toLatin1());
        }
    }

    // All gives a sign to each part between pluses, empty parts included. "big++dog" has the parts
    // big, nothing and dog, which makes %2Bbig+%2B+%2Bdog; "c+" ends in an empty part, which makes
    // %2Bc+%2B.
    void queryShapes_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("one word, Infoseek All") << 2 << "dog" << QByteArray("/Titles?qt=%2Bdog&col=WW&sv=IS&lk=noframes");
        QTest::newRow("two spaces, Excite All") << 1 << "big++dog" << QByteArray("/search.gw?search=%2Bbig+%2B+%2Bdog&collection=web&showqbe=1&display=html2%2Clb");
        QTest::newRow("typed plus, Infoseek All") << 2 << "c+" << QByteArray("/Titles?qt=%2Bc+%2B&col=WW&sv=IS&lk=noframes");
    }
    void queryShapes()
    {
        QFETCH(int, engine);
        QFETCH(QString, encoded);
        QFETCH(QByteArray, target);
        ScriptedRun w;
        // Mode and collection stay as a new ScriptedRun has them, and the expected targets are
        // those of All and Web.
        w.state.EncodedQuery = encoded;
        w.transfers->QueryEngine(engine);
        QTRY_COMPARE_WITH_TIMEOUT(server->targets().size(), 1, 5000);
        QCOMPARE(server->targets().first(), target);
    }

    // What the user typed reaches the engine as typed: the characters that would change the query string are
    // escaped, spaces stay "+", and a plain query is sent byte for byte as before.
    void typedQueryReachesTheEngine_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("target");
        const QByteArray av = "/cgi-bin/query?pg=q&what=web&fmt=.&q=";
        const QByteArray exciteAll = "&collection=web&showqbe=1&display=html2%2Clb";
        const QByteArray infoseek = "&col=WW&sv=IS&lk=noframes";
        QTest::newRow("ampersand, AltaVista Any") << 0 << "Any" << "AT&T" << QByteArray(av + "AT%26T");
        // Two steps show here: the typed pluses are escaped, giving C%2B%2B, and All then puts its
        // own %2B in front. Were the typed ones left as "+", the engine would read them as spaces.
        QTest::newRow("plus, Excite All") << 1 << "All" << "C++" << QByteArray("/search.gw?search=%2BC%2B%2B" + exciteAll);
        QTest::newRow("plus and words, Infoseek All")
            << 2 << "All" << "C++ rocks" << QByteArray("/Titles?qt=%2BC%2B%2B+%2Brocks" + infoseek);
        QTest::newRow("percent, Lycos Any") << 3 << "Any" << "100%" << QByteArray("/cgi-bin/pursuit?query=100%25");
        // The percent sign is escaped itself, so the engine decodes %2541 back to the typed %41
        // and not to the letter A.
        QTest::newRow("escape typed, AltaVista Any") << 0 << "Any" << "%41" << QByteArray(av + "%2541");
        // Left bare, the hash would start a fragment, which is not sent to a server, and the
        // equals sign and semicolon could be read as parts of the query string.
        QTest::newRow("equals, semicolon, hash, Magellan Any")
            << 4 << "Any" << "a=b;c#d" << QByteArray("/searcher.cgi?query=a%3Db%3Bc%23d&onlyrr=0&q.x=39&q.y=15");
        // The quotes are added around the phrase, and the ampersand becomes %26 so that it does
        // not begin a new field.
        QTest::newRow("exact phrase with an ampersand, Excite")
            << 1 << "Exact" << "salt & pepper"
            << QByteArray("/search.gw?search=%22salt+%26+pepper%22&collection=web&showqbe=1&display=html2%2Clb");
        // The outer spaces go, but the double space inside stays as an empty word, which gets a
        // lone %2B between big and red.
        QTest::newRow("plain words, Excite All")
            << 1 << "All" << " big  red dog " << QByteArray("/search.gw?search=%2Bbig+%2B+%2Bred+%2Bdog" + exciteAll);
        // The accented letter goes out as its two UTF-8 bytes, C3 A9, and the quotes as %22, while
        // / ? : and @ stay as they are.
        QTest::newRow("quotes and accents as before, Infoseek Any")
            << 2 << "Any" << "caf\u00e9 \"x\" a/b?c:d@e" << QByteArray("/Titles?qt=caf%C3%A9+%22x%22+a/b?c:d@e" + infoseek);
    }
    void typedQueryReachesTheEngine()
    {
        QFETCH(int, engine);
        QFETCH(QString, mode);
        QFETCH(QString, typed);
        QFETCH(QByteArray, target);
        ScriptedRun w;
        Select(w.window, mode, 0);
        // Only the row's engine stays selected. With a second one the count of targets could pass
        // 1, and the first target might be the wrong engine's.
        for (int other = 0; other < EngineCount; ++other)
            w.window.engines[size_t(other)] = other == engine;
        w.window.query = typed;
        // Unlike QueryEngine with a ready EncodedQuery, this starts from the text in the window,
        // so the escaping is part of what is tested.
        w.ClickFind();
        w.poll->stop(); // only the request is looked at: the search is not ended
        QTRY_COMPARE_WITH_TIMEOUT(server->targets().size(), 1, 5000);
        QCOMPARE(server->targets().first(), target);
        // With the poll stopped the search is still under way, so it is given up before w is
        // destroyed.
        w.run.Abandon();
    }

    void noModeSelected()
    {
        ScriptedRun w;
        // The mode is optional, and having none is a state of its own: it must not be taken for
        // Any, All or Exact.
        w.window.mode.reset(); // no option button is on
        w.state.EncodedQuery = QStringLiteral("x");
        for (int engine = 0; engine < EngineCount; ++engine) {
            // All engines start out pending, so that those which refuse can be told from those
            // which simply send nothing.
            w.state.SetPending(engine, true);
            w.transfers->QueryEngine(engine);
        }
        // AltaVista, Excite and Infoseek send nothing and stay pending; Lycos and Magellan say they cannot.
        QVERIFY(w.state.Pending(AltaVista) && w.state.Pending(Excite) && w.state.Pending(Infoseek));
        QVERIFY(!w.state.Pending(Lycos) && !w.state.Pending(Magellan));
        // An engine that was not asked must not claim that it does not support the search.
        QCOMPARE(w.window.status[Excite], QStringLiteral("Waiting."));
        for (HttpRetriever *http : w.http)
            QVERIFY(!http->IsBusy()); // nothing started, so nothing can still be sent
        QVERIFY(DrainPostedEvents());
        // One server stands behind all the engines, so a single empty list covers the whole loop.
        QVERIFY(server->targets().isEmpty());
    }

    void defaultHosts()
    {
        // init has pointed the engines at the test server; the public host shows only once the
        // settings are cleared.
        ClearSettings();
        QCOMPARE(EngineHost(Excite), QStringLiteral("www.excite.com"));
        // Section and key are written here as "engines" and "EXCITE", and in the test below as
        // "Engines" and "Excite". Both must be found, so the lookup may not depend on case.
        SettingsStore::Write(QStringLiteral("Trawlix"), QStringLiteral("engines"), QStringLiteral("EXCITE"),
                             QStringLiteral("127.0.0.1:9"));
        QCOMPARE(EngineHost(Excite), QStringLiteral("127.0.0.1:9"));
    }

    // The user's own host wins; an engine without one (or with an empty one) is asked at the local service
    // started for this program folder, and without that at its public host.
    void hostsOfYourOwnThenTheLocalServiceThenThePublicHost_data()
    {
        // A null value means that the row writes no setting, or no file, at all. That differs from
        // the row with two spaces, where a setting is there but blank.
        QTest::addColumn<QString>("own");
        QTest::addColumn<QByteArray>("localFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing set") << QString() << QByteArray() << QStringLiteral("www.excite.com");
        QTest::newRow("the local service") << QString() << QByteArray("Excite=127.0.0.1:4711\n")
                                           << QStringLiteral("127.0.0.1:4711");
        // The spaces around the host are cut off, and the local service is passed over although
        // its file has a line for the engine.
        QTest::newRow("own host wins") << QStringLiteral(" my.server:81 ") << QByteArray("Excite=127.0.0.1:4711\n")
                                       << QStringLiteral("my.server:81");
        QTest::newRow("an empty own host is none") << QStringLiteral("  ") << QByteArray("Excite=127.0.0.1:4711\n")
                                                   << QStringLiteral("127.0.0.1:4711");
        QTest::newRow("names without case, comments, CR LF")
            << QString() << QByteArray("# a comment Excite=no\r\nAltaVista=a:1\r\n  EXCITE = 127.0.0.1:4712 \r\n")
            << QStringLiteral("127.0.0.1:4712");
        // A line for another engine, one without a name and one without an equals sign all give no
        // host for Excite, so the public one stands.
        QTest::newRow("no line for the engine") << QString() << QByteArray("Lycos=127.0.0.1:4711\n=x\nExcite\n")
                                                << QStringLiteral("www.excite.com");
    }
    void hostsOfYourOwnThenTheLocalServiceThenThePublicHost()
    {
        QFETCH(QString, own);
        QFETCH(QByteArray, localFile);
        QFETCH(QString, expected);
        // Removes the hosts set by init, which would otherwise win over the file in every row that
        // sets none of its own.
        ClearSettings();
        if (!own.isNull())
            QVERIFY(SettingsStore::Write(QStringLiteral("Trawlix"), QStringLiteral("Engines"), QStringLiteral("Excite"), own));
        if (!localFile.isNull())
            folder->write(QStringLiteral("Local-Engines.conf"), localFile); // found without regard to case
        QCOMPARE(EngineHost(Excite), expected);
        // The host written by this row is not left behind for whatever runs next.
        ClearSettings();
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the code that moc makes for it is
// included after it, at the end of the file.
TRAWLIX_TEST_MAIN(TestRequests)
#include "test_requests.moc"
