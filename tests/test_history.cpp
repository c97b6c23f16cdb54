// The history of queries in the file "searches", and what the search run adds to it and shows of it. The query
// box's list as the user sees it and picks from it is tested on the real window in test_historywindow.
#include "support/ScriptedWindow.h"
#include "support/TestSupport.h"
#include "support/TinyDisk.h"

#include "base/files/ProgramDir.h"
#include "base/persistence/SearchHistory.h"
#include "base/text/LocalBytes.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {
// A history of `lines` numbered queries.
QByteArray History(int lines)
{
    QByteArray content;
    for (int i = 0; i < lines; ++i)
        content += "query number " + QByteArray::number(i) + "\r\n";
    return content;
}

// A run whose window has just started: the query box's list was loaded from the history, as the window's
// start-up loads it.
struct StartedRun : ScriptedRun {
    StartedRun() { run.ReloadHistory(); }
};

void Add(ScriptedRun &w, const QString &query)
{
    w.window.query = query;
    w.run.AddQueryToHistory();
}
} // namespace

class TestHistory : public ProgramTest {
    Q_OBJECT

private slots:
    void queriesAreKeptExactly_data()
    {
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("differ by case") << Strings({"Red dog", "red dog"}) << QByteArray("Red dog\r\nred dog\r\n");
        QTest::newRow("trailing blank") << Strings({"cat", "cat "}) << QByteArray("cat\r\ncat \r\n");
        QTest::newRow("repeat leaves the file") << Strings({"a", "b", "a"}) << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty query once") << Strings({"", "x", ""}) << QByteArray("\r\nx\r\n");
        QTest::newRow("leading blanks kept") << Strings({"  two  words"}) << QByteArray("  two  words\r\n");
    }
    void queriesAreKeptExactly()
    {
        QFETCH(QStringList, queries);
        QFETCH(QByteArray, file);
        StartedRun w;
        for (const QString &query : queries)
            Add(w, query);
        QCOMPARE(folder->read(QStringLiteral("searches")), file);
    }

    void noHistoryNoFile()
    {
        StartedRun w;
        QVERIFY(w.window.history.isEmpty());
        QVERIFY(!folder->exists(QStringLiteral("searches")));
        w.run.ReloadHistory();
        QVERIFY(!folder->exists(QStringLiteral("searches")));
    }

    void otherBytesAndLongLinesSurvive()
    {
        const QByteArray odd("caf\xe9 \x01 tab\there\nlf inside");
        const QByteArray longLine(100000, 'q');
        folder->write(QStringLiteral("searches"), odd + "\r\n" + longLine + "\r\n");
        StartedRun w;
        QCOMPARE(w.window.history, (QList<QByteArray>{odd, longLine}));
        Add(w, QStringLiteral("new one"));
        QCOMPARE(folder->read(QStringLiteral("searches")), odd + "\r\n" + longLine + "\r\nnew one\r\n");
    }

    void historyThatCannotBeWrittenLeavesTheWindowUsable()
    {
        // A folder where the file should be: it can be neither read as a file nor replaced.
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("searches")));
        StartedRun w;
        w.window.history = {"kept"};
        Add(w, QStringLiteral("query"));
        w.run.ReloadHistory();
        QCOMPARE(w.window.history, QList<QByteArray>{"kept"});
        QVERIFY(QFileInfo(folder->path(QStringLiteral("searches"))).isDir());
    }

    // A history of any length is scanned in pieces, with the window live between them; a line is found wherever
    // the pieces split it or its line end.
    void longHistoryIsScannedInPieces_data()
    {
        QTest::addColumn<qsizetype>("at"); // where the query's line begins
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<int>("paces"); // one between every two pieces read before the line was found
        const qsizetype piece = 1024 * 1024;
        QTest::newRow("across the first split") << piece - 3 << QByteArray("\r\n") << 1;
        QTest::newRow("CR last of a piece, LF first of the next") << piece - 7 << QByteArray("\r\n") << 0;
        QTest::newRow("lone CR ends it") << 2 * piece + 5 << QByteArray("\r") << 2;
        QTest::newRow("last line, unended") << 3 * piece << QByteArray() << 4;
    }
    void longHistoryIsScannedInPieces()
    {
        QFETCH(qsizetype, at);
        QFETCH(QByteArray, lineEnd);
        QFETCH(int, paces);
        const QByteArray query("needle");
        QByteArray before;
        while (before.size() < at - 100)
            before += "needles and pins\r\n";
        before += QByteArray(at - before.size() - 2, 'h') + "\r\n";
        QByteArray content = before + query + lineEnd;
        if (!lineEnd.isEmpty())
            content += "after\r\n";
        folder->write(QStringLiteral("searches"), content);
        int paced = 0;
        QVERIFY(SearchHistory::Add(query, [&] { ++paced; }));
        QCOMPARE(folder->read(QStringLiteral("searches")), content);
        QCOMPARE(paced, paces);
        // A query that only begins like the line is new.
        QVERIFY(SearchHistory::Add("needl"));
        QVERIFY(folder->read(QStringLiteral("searches")).endsWith(lineEnd.isEmpty() ? "needle\r\nneedl\r\n"
                                                                                      : "after\r\nneedl\r\n"));
    }

    // The list shows the newest lines of a long history, whole lines only, oldest first.
    void listShowsTheNewestLines()
    {
        const int lines = int(SearchHistory::kListLines) + 1000;
        folder->write(QStringLiteral("searches"), History(lines));
        QList<QByteArray> shown;
        QVERIFY(SearchHistory::ReadLines(&shown));
        QCOMPARE(shown.size(), SearchHistory::kListLines);
        QCOMPARE(shown.first(), "query number " + QByteArray::number(lines - SearchHistory::kListLines));
        QCOMPARE(shown.last(), "query number " + QByteArray::number(lines - 1));
        // Longer than the part read: the first line shown is a whole one.
        const QByteArray longLine(SearchHistory::kListBytes, 'z');
        folder->write(QStringLiteral("searches"), "old\r\n" + longLine + "\r\nnewest\r\n");
        QVERIFY(SearchHistory::ReadLines(&shown));
        QCOMPARE(shown, QList<QByteArray>{"newest"});
    }

    // A FIFO where the history should be: nothing waits for a reader or a writer, the search's end goes on, and the
    // FIFO stays as it is.
    void fifoInPlaceOfTheHistory()
    {
        const QString path = folder->path(QStringLiteral("searches"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        StartedRun w;
        w.window.history = {"kept"};
        QVERIFY(!SearchHistory::Add("query"));
        Add(w, QStringLiteral("query"));
        w.run.ReloadHistory();
        QCOMPARE(w.window.history, QList<QByteArray>{"kept"});
        QList<QByteArray> lines;
        QVERIFY(!SearchHistory::ReadLines(&lines));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }

    void localBytesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("plain words");
        QTest::newRow("UTF-8") << QByteArray("na\xc3\xafve \xe6\x97\xa5\xf0\x9f\x98\x80");
        QTest::newRow("Latin-1") << QByteArray("na\xefve");
        QTest::newRow("overlong") << QByteArray("\xc0\xaf");
        QTest::newRow("surrogate half") << QByteArray("\xed\xb2\x80");
        QTest::newRow("cut sequence") << QByteArray("\xe6\x97");
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
    }
    void localBytesRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(LocalBytesFromText(TextFromLocalBytes(bytes)), bytes);
    }

    void lastLineWithoutLineEndIsEndedFirst()
    {
        folder->write(QStringLiteral("searches"), "old");
        QVERIFY(SearchHistory::Add("old"));
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("old"));
        QVERIFY(SearchHistory::Add("new"));
        // The old last line is ended first instead of running into the new one.
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("old\r\nnew\r\n"));
    }

    // The line is added to the file itself: a second name (hard link) sees it, owner and mode stay.
    void appendKeepsTheFileItself()
    {
        folder->write(QStringLiteral("searches"), "one\r\n");
        const QByteArray path = QFile::encodeName(folder->path(QStringLiteral("searches")));
        const QByteArray second = QFile::encodeName(folder->path(QStringLiteral("shared-history")));
        QCOMPARE(::link(path.constData(), second.constData()), 0);
        QCOMPARE(::chmod(path.constData(), 0640), 0);
        // A group of its own where the test may give one (as root), so that a replaced file would show.
        QCOMPARE(::chown(path.constData(), ::geteuid(), ::geteuid() == 0 ? 4242 : ::getegid()), 0);
        struct stat before {};
        QCOMPARE(::stat(path.constData(), &before), 0);
        QVERIFY(SearchHistory::Add("two"));
        struct stat after {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(folder->read(QStringLiteral("shared-history")), QByteArray("one\r\ntwo\r\n"));
    }

    // A real full disk (a tiny tmpfs): a line that does not fit leaves the history exactly as it was, also when
    // part of the line did fit; one that fits is added.
    void fullDiskLeavesTheHistoryAsItWas_data()
    {
        // -1: no history file yet; -2: one line without its line end; -3: one line that fills a page of the disk
        QTest::addColumn<int>("lines");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("queryLength");
        QTest::addColumn<bool>("added");
        // A tmpfs hands out whole pages: "no room" still lets a line fill the file's last page, and no further.
        QTest::newRow("500 lines, no room") << 500 << qint64(0) << 5000 << false;
        QTest::newRow("500 lines, room for part of the line") << 500 << qint64(8192) << 30000 << false;
        QTest::newRow("unterminated last line, no room") << -2 << qint64(0) << 5000 << false;
        QTest::newRow("page-full history, no room at all") << -3 << qint64(0) << 1 << false;
        QTest::newRow("no file yet, no room") << -1 << qint64(0) << 5000 << false;
        QTest::newRow("500 lines, room enough") << 500 << qint64(8192) << 20 << true;
    }
    void fullDiskLeavesTheHistoryAsItWas()
    {
        QFETCH(int, lines);
        QFETCH(qint64, room);
        QFETCH(int, queryLength);
        QFETCH(bool, added);
        TinyDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        SetProgramDir(disk.path());
        const QByteArray before = lines == -2   ? QByteArray("hand-edited")
                                  : lines == -3 ? QByteArray(4094, 'x') + "\r\n"
                                                : History(qMax(lines, 0));
        if (lines != -1) {
            QFile file(disk.path(QStringLiteral("searches")));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
        }
        QVERIFY(disk.fill(room));
        const QByteArray query(queryLength, 'q');
        QCOMPARE(SearchHistory::Add(query), added);
        QFile file(disk.path(QStringLiteral("searches")));
        if (lines == -1) {
            QVERIFY(!file.exists());
            return;
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), added ? before + query + "\r\n" : before);
    }
};

TRAWLIX_TEST_MAIN(TestHistory)
#include "test_history.moc"
