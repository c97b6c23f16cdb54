// The HTTP request reader that the engine service and the tests' server share: heads as they arrive in pieces,
// and the bounds that keep a hostile client's bytes from costing more than they should.
#include "HttpRequestReader.h"

#include <QTest>

using Status = HttpRequestReader::Status;
// Lets a Status be stored in a QVariant, which the data tables use for their columns and QFETCH
// for reading them back. It must stand outside any namespace and before the first such use.
Q_DECLARE_METATYPE(HttpRequestReader::Status)

class TestHttpRequest : public QObject {
    Q_OBJECT
private slots:
    // Rows that end as Malformed also name a target and a host, but heads() returns before it
    // compares them; for these rows the status alone is tested.
    void heads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("plain") << QByteArray("GET /Titles?qt=dog HTTP/1.1\r\nHost: a.example\r\n\r\n")
                               << Status::Complete << QByteArray("/Titles?qt=dog") << QByteArray("a.example");
        QTest::newRow("bare line feeds") << QByteArray("GET / HTTP/1.0\nhost:  b.example \n\n")
                                         << Status::Complete << QByteArray("/") << QByteArray("b.example");
        // Empty lines ahead of the request line are skipped and do not count as the end of a head.
        QTest::newRow("empty lines first") << QByteArray("\r\n\r\nGET /x HTTP/1.1\r\n\r\n")
                                           << Status::Complete << QByteArray("/x") << QByteArray();
        // Reading stops at the empty line: the second request is left out and does not replace the
        // first target.
        QTest::newRow("bytes after the head") << QByteArray("GET /x HTTP/1.1\r\nHost: h\r\n\r\nGET /y HTTP/1.1")
                                              << Status::Complete << QByteArray("/x") << QByteArray("h");
        // The lines that are complete have been taken in already, so target and host can be read
        // while the status is still NeedMore.
        QTest::newRow("not ended yet") << QByteArray("GET /x HTTP/1.1\r\nHost: h\r\n") << Status::NeedMore
                                       << QByteArray("/x") << QByteArray("h");
        QTest::newRow("nothing") << QByteArray() << Status::NeedMore << QByteArray() << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02 nonsense\r\n\r\n") << Status::Malformed << QByteArray()
                                 << QByteArray();
        QTest::newRow("no version") << QByteArray("GET /x\r\n\r\n") << Status::Malformed << QByteArray() << QByteArray();
        QTest::newRow("other protocol") << QByteArray("GET /x FTP/1.1\r\n\r\n") << Status::Malformed << QByteArray()
                                        << QByteArray();
        QTest::newRow("blank in the target") << QByteArray("GET /a b HTTP/1.1\r\n\r\n") << Status::Malformed
                                             << QByteArray() << QByteArray();
        QTest::newRow("control byte in the target") << QByteArray("GET /a\x7f HTTP/1.1\r\n\r\n") << Status::Malformed
                                                    << QByteArray() << QByteArray();
        QTest::newRow("field without a colon") << QByteArray("GET /x HTTP/1.1\r\nHost h\r\n\r\n") << Status::Malformed
                                               << QByteArray("/x") << QByteArray();
        // A line that begins with a blank would continue the field before it in the old folded
        // form. It is refused, not joined to the value.
        QTest::newRow("folded field") << QByteArray("GET /x HTTP/1.1\r\nHost: h\r\n more\r\n\r\n") << Status::Malformed
                                      << QByteArray("/x") << QByteArray("h");
        QTest::newRow("blank before the colon") << QByteArray("GET /x HTTP/1.1\r\nHost : h\r\n\r\n")
                                                << Status::Malformed << QByteArray("/x") << QByteArray();
    }
    void heads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Status, status);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, host);
        // The same head whole, and one byte at a time as a slow client sends it.
        HttpRequestHead whole;
        QCOMPARE(ReadRequestHead(bytes, &whole), status);
        HttpRequestReader reader;
        // Feeding goes on after a final status too, as in the malformed rows, so that status must
        // hold to the last byte.
        for (char c : bytes)
            reader.Feed(QByteArrayView(&c, 1));
        QCOMPARE(reader.status(), status);
        if (status == Status::Malformed)
            return;
        // Both ways of reading must give the same head. The name is asked for as "HOST" though the
        // rows write Host or host, so the lookup must ignore case.
        for (const HttpRequestHead &head : {whole, reader.Head()}) {
            QCOMPARE(head.target, target);
            QCOMPARE(head.Field("HOST"), host);
        }
    }

    void requestLineAndFields()
    {
        HttpRequestHead head;
        QCOMPARE(ReadRequestHead("POST /p?a=1 HTTP/1.0\r\nX-One: 1\r\nx-two:\t2 \r\nX-One: again\r\n\r\n", &head),
                 Status::Complete);
        QCOMPARE(head.method, QByteArray("POST"));
        QCOMPARE(head.version, QByteArray("HTTP/1.0"));
        // The repeated X-One is stored as a field of its own, so there are three; a lookup by name
        // returns the first.
        QCOMPARE(head.fields.size(), 3);
        QCOMPARE(head.Field("x-one"), QByteArray("1")); // the first of its name
        QCOMPARE(head.Field("X-Two"), QByteArray("2"));
        // A missing field gives an empty array, so a caller can't tell it from a field that is
        // present but empty.
        QCOMPARE(head.Field("X-Three"), QByteArray());
    }

    void bounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Status>("status");
        const QByteArray line = "GET /x HTTP/1.1\r\n";
        QByteArray fields;
        for (int i = 0; i < 100; ++i)
            fields += "F" + QByteArray::number(i) + ": v\r\n";
        // The limit covers the whole head, its final empty line included. The request line has 17
        // bytes, and the 7 are "X: " and the two line breaks: 17 + 3 + 65512 + 4 = 65536.
        QTest::newRow("head of the largest size") << line + QByteArray(64 * 1024 - line.size() - 7, 'a').prepend("X: ") + "\r\n\r\n"
                                                  << Status::Complete;
        QTest::newRow("head a byte too large") << line + QByteArray(64 * 1024 - line.size() - 6, 'a').prepend("X: ") + "\r\n\r\n"
                                               << Status::TooLarge;
        // No line break ever comes, so the size has to be checked while a line is still
        // incomplete.
        QTest::newRow("a line without end") << QByteArray(200 * 1024, 'x') << Status::TooLarge;
        QTest::newRow("a hundred fields") << line + fields + "\r\n" << Status::Complete;
        // The 101st field is refused although the head is far below the size limit: the two bounds
        // work separately.
        QTest::newRow("a field too many") << line + fields + "F: v\r\n\r\n" << Status::TooLarge;
    }
    void bounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Status, status);
        // The head may be null when just the status is wanted.
        QCOMPARE(ReadRequestHead(bytes, nullptr), status);
        // In pieces of any size, the same.
        HttpRequestReader reader;
        // The last piece may be shorter, hence qMin. In the row of 200 KiB the limit is passed
        // long before the end, and the pieces that follow must not change the status.
        for (qsizetype at = 0; at < bytes.size(); at += 1000)
            reader.Feed(QByteArrayView(bytes).sliced(at, qMin<qsizetype>(1000, bytes.size() - at)));
        QCOMPARE(reader.status(), status);
    }

    void finishedReaderIgnoresMore()
    {
        HttpRequestReader reader;
        QCOMPARE(reader.Feed("GET /first HTTP/1.1\r\n\r\n"), Status::Complete);
        QCOMPARE(reader.Feed("GET /second HTTP/1.1\r\n\r\n"), Status::Complete);
        QCOMPARE(reader.Head().target, QByteArray("/first"));
        HttpRequestReader bad;
        // The verdict comes with the end of the request line, without waiting for the empty line.
        // It is final: the good request fed next doesn't repair it.
        QCOMPARE(bad.Feed("nonsense\r\n"), Status::Malformed);
        QCOMPARE(bad.Feed("GET / HTTP/1.1\r\n\r\n"), Status::Malformed);
    }
};

// Runs without an application object and so without an event loop, which is enough because the
// reader works entirely within its calls.
QTEST_APPLESS_MAIN(TestHttpRequest)
#include "test_httprequest.moc"
