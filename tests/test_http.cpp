// HttpRetriever against a real HTTP server on loopback: phases, the one end report, faults, cancel, encoding.
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include "base/engines/HttpRetriever.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

using namespace TestSupport;
using B = TestHttpServer::Behaviour;

namespace {
QList<int> Values(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &args : spy)
        values << args.at(0).toInt();
    return values;
}
} // namespace

class TestHttp : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<TestHttpServer> server;
    std::unique_ptr<QNetworkAccessManager> network;

    QString Out(const QString &name = QStringLiteral("Queries/Excite.htm")) const { return folder->path(name); }
    QString Url(const QByteArray &target) const
    {
        return QStringLiteral("http://") + server->host() + QString::fromLatin1(target);
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        server = std::make_unique<TestHttpServer>();
        network = std::make_unique<QNetworkAccessManager>();
    }

    void normalTransferReportsEveryPhaseAndOneEnd()
    {
        server->answer("/page", "<html>hello</html>");
        HttpRetriever http(network.get());
        QSignalSpy phases(&http, &HttpRetriever::PhaseReport);
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/page"));
        QVERIFY(phases.isEmpty()); // returns at once
        QVERIFY(ends.wait(5000));
        QCOMPARE(Values(phases), (QList<int>{2, 3, 1, 4, 5, 6}));
        QCOMPARE(Values(ends), QList<int>{0});
        QCOMPARE(folder->read(QStringLiteral("Queries/Excite.htm")), QByteArray("<html>hello</html>"));
        QVERIFY(!http.IsBusy());
        QTest::qWait(100);
        QCOMPARE(ends.size(), 1);
    }

    void requestTargetCannotBeBent()
    {
        server->setDefault({B::Answer, 200, "ok", {}});
        HttpRetriever http(network.get());
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/search.gw?search=a\r\nX-Evil: 1 \"q\"#frag%zz%2B") + QStringLiteral("\u00e9<>|"));
        QVERIFY(ends.wait(5000));
        QCOMPARE(server->targets(),
                 QList<QByteArray>{"/search.gw?search=a%0D%0AX-Evil:%201%20%22q%22%23frag%25zz%2B%C3%A9%3C%3E%7C"});
    }

    void encodeUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("table text unchanged")
            << "http://h/search.gw?search=%2Bbig+%2Bred&collection=web&display=html2%2Clb"
            << QByteArray("http://h/search.gw?search=%2Bbig+%2Bred&collection=web&display=html2%2Clb");
        QTest::newRow("controls and space") << "a\tb c\x7f" << QByteArray("a%09b%20c%7F");
        QTest::newRow("lone percent") << "100%" << QByteArray("100%25");
        QTest::newRow("percent with one hex digit") << "%4" << QByteArray("%254");
        QTest::newRow("specials") << "\"<>\\^`{|}#" << QByteArray("%22%3C%3E%5C%5E%60%7B%7C%7D%23");
    }
    void encodeUrl()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, encoded);
        QCOMPARE(HttpRetriever::EncodeUrl(url), encoded);
    }

    void faultsEndInExactlyOneReport_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("file"); // "-" for no file at all
        QTest::newRow("refused") << 0 << QByteArray("");
        QTest::newRow("host not found") << 1 << QByteArray("");
        QTest::newRow("reset in the body") << 2 << QByteArray("partial body");
        QTest::newRow("404 with a body") << 3 << QByteArray("missing page");
        QTest::newRow("500 with a body") << 4 << QByteArray("server broke");
        QTest::newRow("redirect loop") << 5 << QByteArray("");
        QTest::newRow("slow drip") << 6 << QByteArray("drip drip drip drip drip drip");
        QTest::newRow("redirect followed") << 7 << QByteArray("moved here");
        QTest::newRow("no Queries folder") << 8 << QByteArray("-");
        QTest::newRow("not a web address") << 9 << QByteArray("-");
    }
    void faultsEndInExactlyOneReport()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, file);
        server->route("/reset", {B::ResetMidBody, 200, "partial body", {}});
        server->answer("/404", "missing page", 404);
        server->answer("/500", "server broke", 500);
        server->route("/loop", {B::RedirectLoop, 302, {}, {}});
        server->route("/drip", {B::Drip, 200, "drip drip drip drip drip drip", {}});
        server->route("/moved", {B::RedirectTo, 302, {}, "/target"});
        server->answer("/target", "moved here");
        const QString urls[] = {
            QStringLiteral("http://127.0.0.1:%1/x").arg(TestHttpServer::RefusingPort()),
            QStringLiteral("http://no-such-host.invalid/x"),
            Url("/reset"), Url("/404"), Url("/500"), Url("/loop"), Url("/drip"), Url("/moved"), Url("/target"),
            QStringLiteral("ftp://127.0.0.1/x"),
        };
        HttpRetriever http(network.get());
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        const QString out = fault == 8 ? folder->path(QStringLiteral("NoSuchFolder/Excite.htm")) : Out();
        http.SetOutputFile(out);
        http.StartRetrieval(urls[fault]);
        QVERIFY(ends.wait(15000));
        QTest::qWait(150);
        QCOMPARE(Values(ends), QList<int>{0});
        if (file == "-") {
            QVERIFY(!QFile::exists(out));
        } else {
            QFile saved(out);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), file);
        }
    }

    void bodyIsCapped()
    {
        server->answer("/big", QByteArray(HttpRetriever::kBodyCap + 300000, 'x'));
        HttpRetriever http(network.get());
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/big"));
        QVERIFY(ends.wait(15000));
        QTest::qWait(100);
        QCOMPARE(ends.size(), 1);
        QCOMPARE(QFileInfo(Out()).size(), HttpRetriever::kBodyCap);
    }

    void cancelReportsNothing()
    {
        server->route("/hang", {B::Hang, 200, {}, {}});
        HttpRetriever http(network.get());
        http.CancelTransfer(); // idle: harmless
        QSignalSpy phases(&http, &HttpRetriever::PhaseReport);
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/hang"));
        QTRY_VERIFY_WITH_TIMEOUT(Values(phases).contains(4), 5000);
        http.CancelTransfer();
        QVERIFY(!http.IsBusy());
        http.CancelTransfer(); // twice: still harmless
        QTest::qWait(200);
        QVERIFY(ends.isEmpty());
    }

    void cancelledTransferNeverReachesTheNext()
    {
        server->route("/drip", {B::Drip, 200, QByteArray(400, 'A'), {}});
        server->answer("/page", "second");
        HttpRetriever http(network.get());
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        QSignalSpy phases(&http, &HttpRetriever::PhaseReport);
        http.SetOutputFile(Out(QStringLiteral("Queries/first.htm")));
        http.StartRetrieval(Url("/drip"));
        QTRY_VERIFY_WITH_TIMEOUT(Values(phases).contains(5), 5000); // reading the first transfer's body
        http.CancelTransfer();
        http.SetOutputFile(Out(QStringLiteral("Queries/second.htm")));
        http.StartRetrieval(Url("/page"));
        QVERIFY(ends.wait(5000));
        QTest::qWait(300);
        QCOMPARE(ends.size(), 1);
        QCOMPARE(folder->read(QStringLiteral("Queries/second.htm")), QByteArray("second"));
    }

    void startWhileBusyStartsAfresh()
    {
        server->route("/hang", {B::Hang, 200, {}, {}});
        server->answer("/page", "fresh");
        HttpRetriever http(network.get());
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/hang"));
        http.StartRetrieval(Url("/page"));
        QVERIFY(ends.wait(5000));
        QTest::qWait(100);
        QCOMPARE(ends.size(), 1);
        QCOMPARE(folder->read(QStringLiteral("Queries/Excite.htm")), QByteArray("fresh"));
    }
};

TRAWLIX_TEST_MAIN(TestHttp)
#include "test_http.moc"
