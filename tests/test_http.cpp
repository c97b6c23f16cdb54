// HttpRetriever against a real HTTP server on loopback: phases, the one end report, faults, cancel, encoding.
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"
#include "support/TinyDisk.h"

#include "base/engines/HttpRetriever.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

using namespace TestSupport;
using B = TestHttpServer::Behaviour;

namespace {
// Flattens a spy into the first argument of every recorded signal, in the order of emission. It
// suits signals whose first argument is an int, as PhaseReport and ActivityReport have; at(0)
// needs at least one argument.
QList<int> Values(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &args : spy)
        values << args.at(0).toInt();
    return values;
}

// Everything one retriever reports, in order: "2" for a phase, "fail: text" for a failure, "end 0" for an end.
struct Reports {
    // Grows over the whole life of the retriever and is not cleared between transfers, so after a
    // second transfer ends() counts both and last() shows the newer one.
    QStringList all;
    // The connections have no context object and their lambdas keep this pointer. A Reports must
    // therefore stay at one address and must exist whenever the retriever emits, which is why
    // several of them are held through unique_ptr and not by value in a vector.
    explicit Reports(HttpRetriever &http)
    {
        QObject::connect(&http, &HttpRetriever::PhaseReport, [this](int code) { all << QString::number(code); });
        QObject::connect(&http, &HttpRetriever::FailureReport,
                         [this](const QString &text) { all << QStringLiteral("fail: ") + text; });
        QObject::connect(&http, &HttpRetriever::ActivityReport,
                         [this](int flag) { all << QStringLiteral("end %1").arg(flag); });
    }
    // Counts entries by substring, so a status text that contained "end " would be counted as an
    // end too. The texts used in these tests do not contain it.
    int ends() const { return int(all.filter(QStringLiteral("end ")).size()); }
    // The last status text and the end that follows it.
    QStringList last() const { return all.mid(all.size() - 2); }
};
} // namespace

// The tests share one pattern: give the server its answers, attach spies or a Reports, set the
// output file, start, wait for the end report, and then check the reports, the saved file and what
// the server was asked. The output file is set before the start because the retriever checks it at
// the beginning of a transfer.
class TestHttp : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolder> folder;
    // Held by pointer so that init() can put a new server in its place: routes and recorded
    // requests of one test or data row do not reach the next.
    std::unique_ptr<TestHttpServer> server;

    // The default is the same relative name that the tests pass to folder->read(), so the two must
    // be changed together. The Queries folder has to exist already, since the retriever does not
    // create it but fails with a text of its own.
    QString Out(const QString &name = QStringLiteral("Queries/Excite.htm")) const { return folder->path(name); }
    // Joins the target as it stands, without encoding, so that line breaks and quotes reach the
    // retriever raw. The bytes are read as Latin-1; a character outside it has to be appended to
    // the result as a QString.
    QString Url(const QByteArray &target) const
    {
        return QStringLiteral("http://") + server->host() + QString::fromLatin1(target);
    }

private slots:
    // Qt Test runs this before every test function and again before every data row, so no row sees
    // files or routes left by an earlier one.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        server = std::make_unique<TestHttpServer>();
    }

    void normalTransferReportsEveryPhaseAndOneEnd()
    {
        server->answer("/page", "<html>hello</html>");
        HttpRetriever http;
        QSignalSpy phases(&http, &HttpRetriever::PhaseReport);
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/page"));
        QVERIFY(phases.isEmpty()); // returns at once
        // wait() counts only signals that arrive while it runs. An end emitted inside
        // StartRetrieval would be missed here and the wait would time out, so this also holds the
        // retriever to reporting from the event loop.
        QVERIFY(ends.wait(5000));
        // The codes are not in numeric order: 2 and 3 come before 1. A success closes with 6.
        // Other tests rely on 4 being reported for an answer that hangs and on 5 while a body is
        // still arriving.
        QCOMPARE(Values(phases), (QList<int>{2, 3, 1, 4, 5, 6}));
        QCOMPARE(Values(ends), QList<int>{0});
        QCOMPARE(folder->read(QStringLiteral("Queries/Excite.htm")), QByteArray("<html>hello</html>"));
        QVERIFY(!http.IsBusy());
        QVERIFY(!http.Failed());
        // The body is asked for as it is, never compressed.
        QCOMPARE(server->heads().first().Field("accept-encoding"), QByteArray("identity"));
        // The count is taken again once the connection is down, so a second end sent while the
        // transfer is torn down would show.
        QVERIFY(server->waitUntilClosed());
        QCOMPARE(ends.size(), 1);
    }

    void requestTargetCannotBeBent()
    {
        // Any target gets this answer, so a wrongly encoded one still completes and is then caught
        // by the comparison of targets, not by a timeout.
        server->setDefault({B::Answer, 200, "ok", {}});
        HttpRetriever http;
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        // The line break becomes %0D%0A, so X-Evil stays inside the target and does not become a
        // header line. The # becomes %23, so what follows is sent and not cut off as a fragment.
        // In %zz the percent sign is escaped because no two hex digits follow, while %2B is a
        // valid escape and is kept. The é goes out as its UTF-8 bytes C3 A9.
        http.StartRetrieval(Url("/search.gw?search=a\r\nX-Evil: 1 \"q\"#frag%zz%2B") + QStringLiteral("\u00e9<>|"));
        QVERIFY(ends.wait(5000));
        QCOMPARE(server->targets(),
                 QList<QByteArray>{"/search.gw?search=a%0D%0AX-Evil:%201%20%22q%22%23frag%25zz%2B%C3%A9%3C%3E%7C"});
    }

    // An escape that is already valid passes unchanged, so an encoded address is not encoded
    // twice. A percent sign without two hex digits after it is itself escaped: "%4" becomes
    // "%254". Separators such as : / ? & = and + are left alone.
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

    // Every way a transfer ends: its own status text, then exactly one end; a failure leaves no file.
    void faultsEndInExactlyOneReport_data()
    {
        // An index into urls[] in the test function, so the rows and that array must keep the same
        // order. The value 8 also selects an output path in a folder that does not exist.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("file"); // "-" for no file at all
        QTest::newRow("refused") << 0 << "fail: Connection refused." << QByteArray("-");
        QTest::newRow("host not found") << 1 << "fail: Host not found." << QByteArray("-");
        QTest::newRow("reset in the body") << 2 << "fail: Connection lost." << QByteArray("-");
        QTest::newRow("404 with a body") << 3 << "fail: Server error 404." << QByteArray("-");
        QTest::newRow("500 with a body") << 4 << "fail: Server error 500." << QByteArray("-");
        QTest::newRow("redirect loop") << 5 << "fail: Too many redirects." << QByteArray("-");
        QTest::newRow("slow drip") << 6 << "6" << QByteArray("drip drip drip drip drip drip");
        QTest::newRow("redirect followed") << 7 << "6" << QByteArray("moved here");
        // Asks for /target, which answers normally in the "redirect followed" row, so the missing
        // folder alone accounts for the failure.
        QTest::newRow("no Queries folder") << 8 << "fail: No Queries folder." << QByteArray("-");
        QTest::newRow("not a web address") << 9 << "fail: Bad address." << QByteArray("-");
        QTest::newRow("gzip body") << 10 << "fail: Unreadable answer." << QByteArray("-");
        // An empty body is a success: the file must exist with no bytes in it, which is why the
        // expected value is an empty array and not "-".
        QTest::newRow("empty answer") << 11 << "6" << QByteArray("");
        QTest::newRow("identity encoding named") << 12 << "6" << QByteArray("plain");
    }
    void faultsEndInExactlyOneReport()
    {
        QFETCH(int, fault);
        QFETCH(QString, status);
        QFETCH(QByteArray, file);
        server->route("/reset", {B::ResetMidBody, 200, "partial body", {}});
        // The error answers carry a body on purpose: the test then shows that the text of an error
        // page is not saved as a result.
        server->answer("/404", "missing page", 404);
        server->answer("/500", "server broke <dt><dt>", 500);
        server->route("/loop", {B::RedirectLoop, 302, {}, {}});
        server->route("/drip", {B::Drip, 200, "drip drip drip drip drip drip", {}});
        server->route("/moved", {B::RedirectTo, 302, {}, "/target"});
        server->answer("/target", "moved here");
        // Not gzip at all: a body that claims an encoding is never decoded, however it looks.
        server->answer("/gzip", QByteArray("\x1f\x8b\x08\x00garbage", 12));
        server->addHeaders("/gzip", "Content-Encoding: gzip\r\n");
        server->answer("/empty", "");
        server->answer("/identity", "plain");
        // The capital letter matters: the encoding name is compared without regard to case, and
        // identity means that the body is already plain.
        server->addHeaders("/identity", "Content-Encoding: Identity\r\n");
        // Position n serves the row with fault n: 0 is the refusing port, 8 is /target and 12 is
        // /identity. The top-level name .invalid is reserved and does not resolve, so row 1 needs
        // no outside host.
        const QString urls[] = {
            QStringLiteral("http://127.0.0.1:%1/x").arg(TestHttpServer::RefusingPort()),
            QStringLiteral("http://no-such-host.invalid/x"),
            Url("/reset"), Url("/404"), Url("/500"), Url("/loop"), Url("/drip"), Url("/moved"), Url("/target"),
            QStringLiteral("ftp://127.0.0.1/x"), Url("/gzip"), Url("/empty"), Url("/identity"),
        };
        HttpRetriever http;
        Reports reports(http);
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        const QString out = fault == 8 ? folder->path(QStringLiteral("NoSuchFolder/Excite.htm")) : Out();
        http.SetOutputFile(out);
        http.StartRetrieval(urls[fault]);
        // Rows such as the bad address fail before any connection is made, yet their end must
        // still come from the event loop, or this wait would miss it.
        QVERIFY(ends.wait(15000));
        QVERIFY(server->waitUntilClosed());
        QCOMPARE(reports.ends(), 1);
        // The end flag is 0 after a success and after a failure alike. What tells them apart is
        // the status before it and Failed(), which is checked next.
        QCOMPARE(reports.last(), (QStringList{status, QStringLiteral("end 0")}));
        QCOMPARE(http.Failed(), status.startsWith(QLatin1String("fail")));
        if (file == "-") {
            QVERIFY(!QFileInfo::exists(out));
        } else {
            QFile saved(out);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), file);
        }
    }

    // Answers sent as they stand, the n-th at /a<n>, the first asked for: an answer counts only once its head has
    // ended, a redirect or "not modified" without a page fails with its own text, and curl follows every other
    // redirect, at most kMaxRedirects of them. An HTTP/1.0 answer without a length ends where its connection closes.
    void answerSentAsItStands_data()
    {
        // Holds complete answers, status line included, so a row decides exactly where the bytes
        // stop. Answers beyond the first are reached only through a redirect.
        QTest::addColumn<QByteArrayList>("answers");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("file"); // "-" for no file at all
        QTest::addColumn<int>("requests");
        const QByteArray page = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\npage";
        // Builds a redirect with a five-byte body, so a followed redirect also shows that "moved"
        // does not end up in the file. The lines passed in must each end with a line break of
        // their own, because Content-Length follows directly.
        const auto moved = [](int status, const QByteArray &lines) {
            return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\n" + lines
                   + "Content-Length: 5\r\nConnection: close\r\n\r\nmoved";
        };
        // Gives one answer more than there are redirects: chain(2) is a redirect to /a1, a
        // redirect to /a2, and then the page as /a2.
        const auto chain = [&](int redirects) {
            QByteArrayList answers;
            for (int i = 0; i < redirects; ++i)
                answers << moved(302, "Location: /a" + QByteArray::number(i + 1) + "\r\n");
            return answers << page;
        };
        const QString lost = QStringLiteral("fail: Connection lost.");
        // Without a length the close of the connection marks the end, so a head that was cut off
        // could pass for an empty answer. These rows require it to be a failure.
        QTest::newRow("cut in the status line") << QByteArrayList{"HTTP/1.0 20"} << lost << QByteArray("-") << 1;
        QTest::newRow("cut in a header line")
            << QByteArrayList{"HTTP/1.0 200 OK\r\nContent-Ty"} << lost << QByteArray("-") << 1;
        QTest::newRow("cut after a header line")
            << QByteArrayList{"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"} << lost << QByteArray("-") << 1;
        // The interim answer has a whole head of its own, but that must not count for the final
        // answer, whose head is cut off.
        QTest::newRow("cut after an interim answer")
            << QByteArrayList{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"} << lost << QByteArray("-") << 1;
        // The counterpart of the cut heads: the empty line has arrived, so the close means a body
        // of no bytes and the transfer succeeds.
        QTest::newRow("whole head, no body") << QByteArrayList{"HTTP/1.0 200 OK\r\n\r\n"} << "6" << QByteArray("") << 1;
        QTest::newRow("whole head, body to the close")
            << QByteArrayList{"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nbody"} << "6" << QByteArray("body")
            << 1;
        // The page waits at /a1 in both rows. Without a target one request is expected, which
        // shows that the retriever did not go there by itself; with a target there are two.
        for (int status : {300, 301, 302, 307}) {
            QTest::addRow("%d without a target", status)
                << QByteArrayList{moved(status, {}), page} << "fail: Redirect without target." << QByteArray("-") << 1;
            QTest::addRow("%d followed", status)
                << QByteArrayList{moved(status, "Location: /a1\r\n"), page} << "6" << QByteArray("page") << 2;
        }
        // A Location field with nothing in it counts as no target at all.
        QTest::newRow("empty target") << QByteArrayList{moved(302, "Location: \r\n"), page}
                                      << "fail: Redirect without target." << QByteArray("-") << 1;
        QTest::newRow("304") << QByteArrayList{moved(304, {})} << "fail: Not modified." << QByteArray("-") << 1;
        // A 304 is not followed even if it names a target: the page at /a1 stays unrequested.
        QTest::newRow("304 with a target")
            << QByteArrayList{moved(304, "Location: /a1\r\n"), page} << "fail: Not modified." << QByteArray("-") << 1;
        // curl follows the first target a head names: the check looks at that one, not at a later one.
        QTest::newRow("two targets, the first unsafe")
            << QByteArrayList{moved(302, "Location: gopher://127.0.0.1/x\r\nLocation: /a1\r\n"), page}
            << "fail: Unsafe redirect." << QByteArray("-") << 1;
        // The first request is not a redirect, so the full allowance leads to kMaxRedirects + 1
        // requests.
        QTest::newRow("as many redirects as allowed")
            << chain(HttpRetriever::kMaxRedirects) << "6" << QByteArray("page") << HttpRetriever::kMaxRedirects + 1;
        // The last answer reached is one more redirect, and it is not followed. The request count
        // is therefore the same as in the row before, and the page at the end of the chain is not
        // asked for.
        QTest::newRow("one redirect more") << chain(HttpRetriever::kMaxRedirects + 1) << "fail: Too many redirects."
                                           << QByteArray("-") << HttpRetriever::kMaxRedirects + 1;
    }
    void answerSentAsItStands()
    {
        QFETCH(QByteArrayList, answers);
        QFETCH(QString, status);
        QFETCH(QByteArray, file);
        QFETCH(int, requests);
        for (qsizetype i = 0; i < answers.size(); ++i)
            server->route("/a" + QByteArray::number(i), {B::Raw, 200, answers[i], {}});
        HttpRetriever http;
        Reports reports(http);
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/a0"));
        QVERIFY(ends.wait(15000));
        QVERIFY(server->waitUntilClosed());
        QCOMPARE(reports.ends(), 1);
        QCOMPARE(reports.last(), (QStringList{status, QStringLiteral("end 0")}));
        QCOMPARE(http.Failed(), status.startsWith(QLatin1String("fail")));
        // Counts what reached the server, so a redirect that was followed and then reported as a
        // failure would still be noticed.
        QCOMPARE(server->targets().size(), requests);
        if (file == "-") {
            QVERIFY(!QFileInfo::exists(Out()));
        } else {
            QCOMPARE(folder->read(QStringLiteral("Queries/Excite.htm")), file);
        }
    }

    // Up to the cap the body is saved whole; one byte more and the answer is refused.
    void bodyIsCapped_data()
    {
        // Qt Test checks the type of every value against its column, so kBodyCap has to be a
        // qint64 for these rows to be accepted.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("saved");
        QTest::newRow("exactly the cap") << HttpRetriever::kBodyCap << true;
        QTest::newRow("one byte over") << HttpRetriever::kBodyCap + 1 << false;
        // Here the excess is large, not just the final byte, so the refusal must also hold when
        // much more data is on its way.
        QTest::newRow("far over") << HttpRetriever::kBodyCap + 300000 << false;
    }
    void bodyIsCapped()
    {
        QFETCH(qint64, size);
        QFETCH(bool, saved);
        server->answer("/big", QByteArray(size, 'x'));
        HttpRetriever http;
        Reports reports(http);
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/big"));
        QVERIFY(ends.wait(15000));
        QVERIFY(server->waitUntilClosed());
        QCOMPARE(reports.ends(), 1);
        if (saved) {
            QCOMPARE(reports.last().first(), QStringLiteral("6"));
            QCOMPARE(QFileInfo(Out()).size(), size);
        } else {
            QCOMPARE(reports.last().first(), QStringLiteral("fail: Answer too large."));
            QVERIFY(!QFileInfo::exists(Out()));
        }
    }

    // A disk that fills up during the body: the answer is not kept, and the user is told.
    void fullDiskIsAFailure()
    {
        // The disk holds 64 KiB and the body is 200 KiB, so writing starts well and fails on the
        // way. Where such a disk can't be mounted the test is skipped, not failed.
        TinyDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        // The new disk has no folders. Without this one the retriever would fail with "No Queries
        // folder." before it wrote anything.
        QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("Queries")));
        server->answer("/page", QByteArray(200 * 1024, 'y'));
        HttpRetriever http;
        Reports reports(http);
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(disk.path(QStringLiteral("Queries/Excite.htm")));
        http.StartRetrieval(Url("/page"));
        QVERIFY(ends.wait(15000));
        QVERIFY(server->waitUntilClosed());
        QCOMPARE(reports.ends(), 1);
        QCOMPARE(reports.last().first(), QStringLiteral("fail: Can't save answer."));
        // The part that did fit must be gone as well, or a cut answer could be taken for a whole
        // one.
        QVERIFY(!QFileInfo::exists(disk.path(QStringLiteral("Queries/Excite.htm"))));
    }

    // A Queries folder that cannot take a file: nothing is asked of the engine.
    void unwritableFolderSendsNothing()
    {
        TinyDisk disk(64 * 1024, /*readOnly=*/true);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        server->answer("/page", "answer");
        HttpRetriever http;
        Reports reports(http);
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        // The file goes into the root of the disk because a read-only disk can't be given a
        // Queries folder.
        http.SetOutputFile(disk.path(QStringLiteral("Excite.htm")));
        http.StartRetrieval(Url("/page"));
        QVERIFY(ends.wait(5000));
        // Lets anything still queued arrive before the reports are compared, so a late phase or a
        // second end would be seen.
        QVERIFY(DrainPostedEvents());
        // The whole list is compared, not just its last two entries: no phase may be reported
        // before this failure.
        QCOMPARE(reports.all, (QStringList{QStringLiteral("fail: Can't save answer."), QStringLiteral("end 0")}));
        QVERIFY(server->targets().isEmpty());
    }

    // The answer file is made afresh: a link in its place is removed, never written through.
    void answerIsNeverWrittenThroughALink_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("dangling link") << true;
        QTest::newRow("link to a file") << false;
    }
    void answerIsNeverWrittenThroughALink()
    {
        QFETCH(bool, dangling);
        // Lies apart from the program folder, so a write that followed the link would land outside
        // it and be visible there.
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("victim"));
        if (!dangling) {
            QFile victim(target);
            QVERIFY(victim.open(QIODevice::WriteOnly));
            // The file is closed at the end of this block, so its text is on disk before the
            // transfer starts.
            victim.write("precious");
        }
        // The link stands where the answer will be saved. In the dangling case its target does not
        // exist, and opening the link for writing would create it.
        QVERIFY(QFile::link(target, Out()));
        server->answer("/page", "answer");
        HttpRetriever http;
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/page"));
        QVERIFY(ends.wait(5000));
        QVERIFY(!QFileInfo(Out()).isSymLink());
        QCOMPARE(folder->read(QStringLiteral("Queries/Excite.htm")), QByteArray("answer"));
        if (dangling) {
            // A file here would mean that the answer had been written through the link.
            QVERIFY(!QFileInfo::exists(target));
        } else {
            QFile victim(target);
            QVERIFY(victim.open(QIODevice::ReadOnly));
            QCOMPARE(victim.readAll(), QByteArray("precious"));
        }
    }

    // One answer that never ends beside four good ones: the four are answered, the endless one fails with its own
    // text as soon as it passes its bound and its connection is closed, and its retriever's next transfer goes
    // through.
    void endlessAnswerHoldsUpNoOther_data()
    {
        // The enum value travels through the table as an int and is cast back when the route is
        // set.
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("status");
        // The failure text depends on which part has no end: a status line or chunk size becomes
        // unreadable, while header lines and a chunk extension exceed a size bound.
        QTest::newRow("endless status line") << int(B::EndlessStatusLine) << "fail: Unreadable answer.";
        QTest::newRow("endless header lines") << int(B::EndlessHeaders) << "fail: Answer too large.";
        QTest::newRow("endless chunk size") << int(B::EndlessChunkSize) << "fail: Unreadable answer.";
        QTest::newRow("endless chunk extension") << int(B::EndlessChunkExtension) << "fail: Answer too large.";
    }
    void endlessAnswerHoldsUpNoOther()
    {
        QFETCH(int, behaviour);
        QFETCH(QString, status);
        server->route("/endless", {B(behaviour), 200, {}, {}});
        server->answer("/page", "<html>good</html>");
        // Both vectors hold pointers because a QObject can't be copied or moved, and a Reports
        // must not change its address when the vector grows.
        std::vector<std::unique_ptr<HttpRetriever>> http;
        std::vector<std::unique_ptr<Reports>> reports;
        // All five are started before the event loop runs, so they are under way together. The
        // endless one is number 2, with two good ones started before it and two after it.
        for (int i = 0; i < 5; ++i) {
            http.push_back(std::make_unique<HttpRetriever>());
            reports.push_back(std::make_unique<Reports>(*http.back()));
            http.back()->SetOutputFile(Out(QStringLiteral("Queries/engine%1.htm").arg(i)));
            http.back()->StartRetrieval(Url(i == 2 ? "/endless" : "/page"));
        }
        // Waits on the five counts instead of one spy, because the order in which the transfers
        // end is open. A count above zero is enough here; exactly one is checked after the
        // connections are closed.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(reports.begin(), reports.end(), [](const auto &r) { return r->ends(); }),
                                 30000);
        for (int i = 0; i < 5; ++i) {
            if (i == 2)
                continue;
            QCOMPARE(reports[i]->last(), (QStringList{QStringLiteral("6"), QStringLiteral("end 0")}));
            QCOMPARE(folder->read(QStringLiteral("Queries/engine%1.htm").arg(i)), QByteArray("<html>good</html>"));
        }
        QCOMPARE(reports[2]->last(), (QStringList{status, QStringLiteral("end 0")}));
        QVERIFY(!QFileInfo::exists(Out(QStringLiteral("Queries/engine2.htm"))));
        // The failed transfer reads nothing more: its connection is closed.
        QVERIFY(server->waitUntilClosed());
        for (const auto &r : reports)
            QCOMPARE(r->ends(), 1);
        // No output file is set again: the retriever keeps the path from before, so the good
        // answer appears as engine2.htm. The reports go on in the same list, hence the wait for a
        // second end.
        http[2]->StartRetrieval(Url("/page"));
        QTRY_VERIFY_WITH_TIMEOUT(reports[2]->ends() == 2, 10000);
        QCOMPARE(reports[2]->last(), (QStringList{QStringLiteral("6"), QStringLiteral("end 0")}));
        QCOMPARE(folder->read(QStringLiteral("Queries/engine2.htm")), QByteArray("<html>good</html>"));
    }

    // A head just under the bound is read; the answers of a redirect share the bound with the final one.
    void headBound_data()
    {
        // A lower limit for what is added: whole lines of about 1 KiB are appended until it is
        // reached. For 40 KiB, or 40960 bytes, that makes 41 lines with 41523 bytes. No single
        // line is long, so it is the sum that reaches the bound.
        QTest::addColumn<int>("headerBytes");
        QTest::addColumn<QString>("status");
        QTest::newRow("40 KiB of header lines") << 40 * 1024 << "6";
        QTest::newRow("70 KiB of header lines") << 70 * 1024 << "fail: Answer too large.";
    }
    void headBound()
    {
        QFETCH(int, headerBytes);
        QFETCH(QString, status);
        QByteArray lines;
        for (int i = 0; lines.size() < headerBytes; ++i)
            lines += "X-Line-" + QByteArray::number(i) + ": " + QByteArray(1000, 'v') + "\r\n";
        server->answer("/page", "body");
        server->addHeaders("/page", lines);
        HttpRetriever http;
        Reports reports(http);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/page"));
        QTRY_VERIFY_WITH_TIMEOUT(reports.ends() == 1, 10000);
        QCOMPARE(reports.last(), (QStringList{status, QStringLiteral("end 0")}));
    }

    // Redirects lead only to the web.
    void redirectOffTheWebIsRefused()
    {
        // The first address is a web address and passes; the refusal has to come from a check of
        // the redirect target itself.
        server->route("/moved", {B::RedirectTo, 302, {}, "ftp://127.0.0.1/x"});
        HttpRetriever http;
        Reports reports(http);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/moved"));
        QTRY_VERIFY_WITH_TIMEOUT(reports.ends() == 1, 10000);
        QCOMPARE(reports.last(), (QStringList{QStringLiteral("fail: Unsafe redirect."), QStringLiteral("end 0")}));
        QVERIFY(!QFileInfo::exists(Out()));
    }

    // The charset that the answer's Content-Type names, as sent, and nothing when it names none.
    void declaredCharset_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("none named") << QByteArray() << QByteArray();
        QTest::newRow("plain") << QByteArray("Content-Type: text/html; charset=iso-8859-1\r\n")
                               << QByteArray("iso-8859-1");
        // Field name and parameter name match in any case, the blank after the semicolon may be
        // missing, and the quotes are removed. The value keeps its capitals.
        QTest::newRow("quoted, as sent") << QByteArray("content-type: text/html;Charset=\"Windows-1252\"\r\n")
                                         << QByteArray("Windows-1252");
    }
    void declaredCharset()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, charset);
        server->answer("/page", "body");
        server->addHeaders("/page", header);
        HttpRetriever http;
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/page"));
        QVERIFY(ends.wait(10000));
        QVERIFY(!http.Failed());
        // Read after the end report, when the head has been taken in; the value belongs to the
        // transfer just finished.
        QCOMPARE(http.DeclaredCharset(), charset);
    }

    void cancelReportsNothing()
    {
        server->route("/hang", {B::Hang, 200, {}, {}});
        HttpRetriever http;
        http.CancelTransfer(); // idle: harmless
        QSignalSpy phases(&http, &HttpRetriever::PhaseReport);
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/hang"));
        // Cancelling any earlier might hit a transfer that has not yet reached the server; phase 4
        // shows that it is truly under way.
        QTRY_VERIFY_WITH_TIMEOUT(Values(phases).contains(4), 5000);
        http.CancelTransfer();
        // Cancelling takes effect within the call: the retriever is idle before the event loop
        // runs again.
        QVERIFY(!http.IsBusy());
        http.CancelTransfer(); // twice: still harmless
        QVERIFY(server->waitUntilClosed());
        // Checked after the connection is closed, so an end sent during the teardown would be
        // caught. Callers must not wait for an end after they cancel.
        QVERIFY(ends.isEmpty());
    }

    void cancelledTransferNeverReachesTheNext()
    {
        // Long enough to be still dripping when it is cancelled, so bytes of the first body may be
        // on their way while the second transfer starts.
        server->route("/drip", {B::Drip, 200, QByteArray(400, 'A'), {}});
        server->answer("/page", "second");
        HttpRetriever http;
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        QSignalSpy phases(&http, &HttpRetriever::PhaseReport);
        http.SetOutputFile(Out(QStringLiteral("Queries/first.htm")));
        http.StartRetrieval(Url("/drip"));
        QTRY_VERIFY_WITH_TIMEOUT(Values(phases).contains(5), 5000); // reading the first transfer's body
        http.CancelTransfer();
        http.SetOutputFile(Out(QStringLiteral("Queries/second.htm")));
        http.StartRetrieval(Url("/page"));
        QVERIFY(ends.wait(5000));
        QVERIFY(server->waitUntilClosed());
        // A late end of the cancelled transfer would make this two, or would have ended the wait
        // above before the second file was complete.
        QCOMPARE(ends.size(), 1);
        QCOMPARE(folder->read(QStringLiteral("Queries/second.htm")), QByteArray("second"));
    }

    void startWhileBusyStartsAfresh()
    {
        server->route("/hang", {B::Hang, 200, {}, {}});
        server->answer("/page", "fresh");
        HttpRetriever http;
        QSignalSpy ends(&http, &HttpRetriever::ActivityReport);
        http.SetOutputFile(Out());
        http.StartRetrieval(Url("/hang"));
        // The first transfer is dropped without an end of its own, and both use the same output
        // file, so the one end and the file's content must come from the second.
        http.StartRetrieval(Url("/page"));
        QVERIFY(ends.wait(5000));
        QVERIFY(server->waitUntilClosed());
        QCOMPARE(ends.size(), 1);
        QCOMPARE(folder->read(QStringLiteral("Queries/Excite.htm")), QByteArray("fresh"));
    }
};

// The .moc file included next holds the meta-object code for the class above. It has to come after
// the class, because Q_OBJECT is used in a .cpp file and not in a header.
TRAWLIX_TEST_MAIN(TestHttp)
#include "test_http.moc"
