// The text-file convention, FileExists, ReadWholeFile and the path routine below the program folder.
#include "base/core/Yield.h"
#include "base/files/FreshFile.h"
#include "base/files/ProgramDir.h"
#include "base/files/TextFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

// Tries the file routines on real files: splitting text into lines, reading up to a cap, testing
// for existence, resolving program paths, deleting by wildcard and replacing a file. Tests set up
// a ProgramFolder, put files in it and compare what the routine returns or leaves on disk. The
// folder must exist before ProgramPath or DeleteMatchingFiles is called, since both take backslash
// paths that begin at the program folder. Where links are involved, a second temporary folder
// holds their targets, to show that nothing outside is changed.
class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void readWholeFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("joined");
        QTest::addColumn<int>("lines");
        // The last line end closes its line and opens no further one, so the count is 2, not 3.
        QTest::newRow("crlf lines") << QByteArray("one\r\ntwo\r\n") << QByteArray("onetwo") << 2;
        QTest::newRow("lone cr ends a line") << QByteArray("one\rtwo") << QByteArray("onetwo") << 2;
        // A line feed alone is ordinary content: it stays in the text, and the whole file is one
        // line.
        QTest::newRow("lone lf stays") << QByteArray("one\ntwo\n") << QByteArray("one\ntwo\n") << 1;
        QTest::newRow("empty file") << QByteArray() << QByteArray() << 0;
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx") << QByteArray("x") << 3;
        // The first CR has no LF after it and ends the line a; the following CR LF ends an empty
        // line; b is the third.
        QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << QByteArray("ab") << 3;
    }
    void readWholeFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, joined);
        QFETCH(int, lines);
        TestSupport::ProgramFolder folder;
        folder.write(QStringLiteral("page.htm"), content);
        QCOMPARE(ReadWholeFile(folder.path(QStringLiteral("page.htm")), 1024, [] { Yield(); }), joined);
        QCOMPARE(SplitLines(content).size(), lines);
    }

    // Only the file's first `cap` bytes are read, also when they end inside a line end or a later piece.
    void readWholeFileUpToItsCap_data()
    {
        const QByteArray megabyte(1024 * 1024, 'x');
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QByteArray>("joined");
        QTest::newRow("shorter than the cap") << QByteArray("ab\r\ncd") << qint64(7) << QByteArray("abcd");
        QTest::newRow("as long as the cap") << QByteArray("ab\r\ncd") << qint64(6) << QByteArray("abcd");
        QTest::newRow("longer than the cap") << QByteArray("ab\r\ncdef") << qint64(6) << QByteArray("abcd");
        // The bytes read are a, b and CR. The CR ends the line without its LF and does not show up
        // in the text.
        QTest::newRow("cap between CR and LF") << QByteArray("ab\r\ncd") << qint64(3) << QByteArray("ab");
        QTest::newRow("cap of nothing") << QByteArray("ab") << qint64(0) << QByteArray();
        const QByteArray oneShort = megabyte.left(megabyte.size() - 1); // the first piece ends at its CR
        // The LF opens the second piece and must still be joined to the CR before it; taken as a
        // lone LF it would stay in the text. The cap of 16 MiB is out of reach here.
        QTest::newRow("CR LF across the first piece") << oneShort + "\r\ny" << (qint64(1) << 24) << oneShort + "y";
        // The four bytes past the megabyte are CR, LF, a and b, so the cap falls inside abcdef.
        QTest::newRow("cap inside the second piece") << megabyte + "\r\nabcdef" << qint64(megabyte.size() + 4)
                                                    << megabyte + "ab";
    }
    void readWholeFileUpToItsCap()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, cap);
        QFETCH(QByteArray, joined);
        TestSupport::ProgramFolder folder;
        folder.write(QStringLiteral("page.htm"), content);
        QCOMPARE(ReadWholeFile(folder.path(QStringLiteral("page.htm")), cap, [] { Yield(); }), joined);
    }

    void readWholeFileOfAMissingFileIsEmpty()
    {
        TestSupport::ProgramFolder folder;
        // The result alone cannot tell a missing file from an empty one: both give an empty array.
        QCOMPARE(ReadWholeFile(folder.path(QStringLiteral("missing.htm")), 1024, [] { Yield(); }), QByteArray());
    }

    void fileExists_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("exists");
        QTest::newRow("plain file") << "Queries/Excite.htm" << true;
        QTest::newRow("folder") << "Queries" << false;
        QTest::newRow("hidden file") << "Queries/.hidden.htm" << false;
        QTest::newRow("wildcard matching a file") << "Queries/*.htm" << true;
        // Among the files written for this test the pattern fits just .x.hidden, and a wildcard
        // does not bring hidden files into view.
        QTest::newRow("wildcard matching only a hidden file") << "*.hidden" << false;
        QTest::newRow("missing file") << "Queries/Lycos.htm" << false;
        QTest::newRow("path through a missing folder") << "nowhere/at/all.htm" << false;
        QTest::newRow("path through a file") << "Queries/Excite.htm/x" << false;
    }
    void fileExists()
    {
        QFETCH(QString, relative);
        QFETCH(bool, exists);
        TestSupport::ProgramFolder folder;
        folder.write(QStringLiteral("Queries/Excite.htm"), "x");
        folder.write(QStringLiteral("Queries/.hidden.htm"), "x");
        folder.write(QStringLiteral(".x.hidden"), "x");
        QCOMPARE(FileExists(folder.path(relative)), exists);
    }

    void programPathMatchesWithoutCase()
    {
        TestSupport::ProgramFolder folder;
        folder.write(QStringLiteral("Queries/InfoSeek.htm"), "written");
        // Read under another spelling: the existing file wins.
        QCOMPARE(ReadFileBytes(ProgramPath(QStringLiteral("\\Queries\\Infoseek.htm"))), QByteArray("written"));
        // The lower-case folder name lands in the existing Queries folder.
        QCOMPARE(ProgramPath(QStringLiteral("\\queries\\result.htm")), folder.path(QStringLiteral("Queries/result.htm")));
        // A name that does not exist stays as written.
        QCOMPARE(ProgramPath(QStringLiteral("\\searches")), folder.path(QStringLiteral("searches")));
    }

    void deleteMatchingFilesWithoutCase()
    {
        TestSupport::ProgramFolder folder;
        folder.write(QStringLiteral("Queries/AltaVista.htm"), "a");
        folder.write(QStringLiteral("Queries/result.HTM"), "b");
        folder.write(QStringLiteral("Queries/keep.txt"), "c");
        DeleteMatchingFiles(QStringLiteral("\\queries\\*.htm"));
        QCOMPARE(QDir(folder.path(QStringLiteral("Queries"))).entryList(QDir::Files), TestSupport::Strings({"keep.txt"}));
    }

    // Links of every kind are deleted by a wildcard delete, and only the links: their targets stay.
    void deleteMatchingFilesRemovesLinks()
    {
        TestSupport::ProgramFolder folder;
        QTemporaryDir outside;
        folder.write(QStringLiteral("Queries/keep.txt"), "c");
        QFile target(outside.filePath(QStringLiteral("page.htm")));
        QVERIFY(target.open(QIODevice::WriteOnly) && target.write("outside") == 7);
        target.close();
        // Three kinds of link follow: to a file, to a name that does not exist, and to a folder,
        // the last with its ending in capitals.
        QVERIFY(QFile::link(target.fileName(), folder.path(QStringLiteral("Queries/Excite.htm"))));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("gone")), folder.path(QStringLiteral("Queries/result.htm"))));
        QVERIFY(QFile::link(outside.path(), folder.path(QStringLiteral("Queries/Lycos.HTM"))));
        QVERIFY(QDir(folder.path(QStringLiteral("Queries"))).mkdir(QStringLiteral("folder.htm")));
        DeleteMatchingFiles(QStringLiteral("\\Queries\\*.htm"));
        // A real folder is not a file the program wrote: it stays.
        QCOMPARE(QDir(folder.path(QStringLiteral("Queries"))).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 TestSupport::Strings({"folder.htm", "keep.txt"}));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("outside"));
    }

    // A fresh file replaces whatever had its name and never writes through a link.
    void openFreshFile_data()
    {
        QTest::addColumn<QString>("before"); // "file", "link", "dangling" or "none"
        QTest::newRow("nothing there") << "none";
        QTest::newRow("old file") << "file";
        QTest::newRow("link to a file") << "link";
        QTest::newRow("dangling link") << "dangling";
    }
    void openFreshFile()
    {
        QFETCH(QString, before);
        TestSupport::ProgramFolder folder;
        QTemporaryDir outside;
        const QString path = folder.path(QStringLiteral("Queries/result.htm"));
        const QString target = outside.filePath(QStringLiteral("victim"));
        // The old content is the longer one, so a file reused without being emptied would keep a
        // tail and fail the comparison below.
        if (before == QLatin1String("file"))
            folder.write(QStringLiteral("Queries/result.htm"), "old content, longer than the new");
        // The target is created for the link row alone; in the dangling row the same link points
        // to a name that stays free.
        if (before == QLatin1String("link")) {
            QFile victim(target);
            QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("precious") == 8);
        }
        if (before == QLatin1String("link") || before == QLatin1String("dangling"))
            QVERIFY(QFile::link(target, path));
        QFile file;
        QVERIFY(OpenFreshFile(file, path));
        QCOMPARE(file.write("new"), qint64(3));
        // Closing writes out what QFile still buffers; the read below opens the file on its own
        // and could otherwise miss it.
        file.close();
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(ReadFileBytes(path), QByteArray("new"));
        if (before == QLatin1String("link"))
            QCOMPARE(ReadFileBytes(target), QByteArray("precious"));
        // Opening through the dangling link would have created the target, so its absence shows
        // that the link itself was replaced.
        if (before == QLatin1String("dangling"))
            QVERIFY(!QFileInfo::exists(target));
    }

    void openFreshFileFailsWhereNoFileCanBe()
    {
        TestSupport::ProgramFolder folder;
        QVERIFY(QDir(folder.path(QStringLiteral("Queries"))).mkdir(QStringLiteral("result.htm")));
        QFile file;
        // A folder holds the wanted name. Unlike an old file or a link it does not give way, and
        // the call reports failure.
        QVERIFY(!OpenFreshFile(file, folder.path(QStringLiteral("Queries/result.htm"))));
        // A missing parent folder is not created on the way; that fails too.
        QVERIFY(!OpenFreshFile(file, folder.path(QStringLiteral("NoSuchFolder/result.htm"))));
    }
};

TRAWLIX_TEST_MAIN(TestFiles)
#include "test_files.moc"
