// The desktop install for one user: its menu entry and metadata pass the desktop's own validators; an install
// into a prefix puts the program, launcher, entry, icons and metadata in place; uninstall removes exactly what
// the install added, whatever else the prefix holds.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kId = QStringLiteral("org.trawlix.Trawlix");
const QList<int> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

struct Run {
    int code = -1;
    QByteArray output;
};

Run Execute(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.readAll()};
    return {process.exitCode(), process.readAll()};
}

// Every entry below `root`, folders marked with a slash, symbolic links with their target.
QStringList Tree(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink())
            entry += QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir())
            entry += QLatin1Char('/');
        entries << entry;
    }
    entries.sort();
    return entries;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

Run Install(const QString &prefix)
{
    return Execute(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(TRAWLIX_BINARY_DIR),
                                             QStringLiteral("--prefix"), prefix});
}

Run Uninstall(const QString &prefix)
{
    return Execute(QStringLiteral(TRAWLIX_SOURCE_DIR "/scripts/uninstall"), {prefix});
}
} // namespace

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void filesPassTheDesktopValidators()
    {
        for (const char *tool : {"desktop-file-validate", "appstreamcli"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool); // scripts/setup test installs them
        QTemporaryDir dir;
        QFile in(QStringLiteral(TRAWLIX_SOURCE_DIR "/desktop/") + kId + QStringLiteral(".desktop.in"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString entry = dir.filePath(kId + QStringLiteral(".desktop"));
        QVERIFY(WriteFile(entry, in.readAll().replace("@TRAWLIX_PROGRAM@", "/home/some one/.local/lib/trawlix/trawlix")));
        Run r = Execute(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY2(r.code == 0 && r.output.isEmpty(), r.output.constData()); // hints count as failures too
        r = Execute(QStringLiteral("appstreamcli"),
                    {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--strict"),
                     QStringLiteral(TRAWLIX_SOURCE_DIR "/desktop/") + kId + QStringLiteral(".metainfo.xml")});
        QVERIFY2(r.code == 0, r.output.constData());
    }

    void installThenUninstall_data()
    {
        QTest::addColumn<bool>("othersFiles");
        QTest::addColumn<bool>("twice");
        QTest::newRow("empty prefix") << false << false;
        QTest::newRow("prefix with other programs' files") << true << false;
        QTest::newRow("installed twice over") << true << true;
    }
    void installThenUninstall()
    {
        QFETCH(bool, othersFiles);
        QFETCH(bool, twice);
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("my prefix"));
        QVERIFY(QDir().mkpath(prefix));
        if (othersFiles) {
            for (const char *file : {"bin/other-tool", "share/applications/other.desktop",
                                     "share/icons/hicolor/48x48/apps/other.png", "lib/other/lib.so"})
                QVERIFY(WriteFile(prefix + QLatin1Char('/') + QLatin1String(file), "someone else's"));
        }
        const QStringList before = Tree(prefix);

        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            const Run installed = Install(prefix);
            QVERIFY2(installed.code == 0, installed.output.constData());
        }
        // The program folder, writable, with its help file and Queries folder; the launcher names it.
        const QString program = prefix + QStringLiteral("/lib/trawlix/trawlix");
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(QFileInfo::exists(prefix + QStringLiteral("/lib/trawlix/search.hlp")));
        QVERIFY(QFileInfo(prefix + QStringLiteral("/lib/trawlix/Queries")).isDir());
        QVERIFY(QFileInfo(prefix + QStringLiteral("/lib/trawlix")).isWritable());
        const QFileInfo launcher(prefix + QStringLiteral("/bin/trawlix"));
        QVERIFY(launcher.isSymLink());
        QCOMPARE(launcher.canonicalFilePath(), QFileInfo(program).canonicalFilePath());
        // The menu entry starts the program where it was installed, and still passes the validator.
        const QString entry = prefix + QStringLiteral("/share/applications/") + kId + QStringLiteral(".desktop");
        QFile entryFile(entry);
        QVERIFY(entryFile.open(QIODevice::ReadOnly));
        QVERIFY(entryFile.readAll().contains("Exec=\"" + QFile::encodeName(program) + "\"\n"));
        const Run valid = Execute(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY2(valid.code == 0 && valid.output.isEmpty(), valid.output.constData());
        QVERIFY(QFileInfo::exists(prefix + QStringLiteral("/share/metainfo/") + kId + QStringLiteral(".metainfo.xml")));
        for (int size : kIconSizes) {
            QImageReader icon(prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) + kId + QStringLiteral(".png"));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(!icon.read().isNull());
        }

        // What the program writes beside itself is the user's, and stays.
        QVERIFY(WriteFile(prefix + QStringLiteral("/lib/trawlix/searches"), "a query\r\n"));
        const Run removed = Uninstall(prefix);
        QVERIFY2(removed.code == 0, removed.output.constData());
        QStringList expected = before;
        for (const char *kept : {"lib/", "lib/trawlix/", "lib/trawlix/searches"}) {
            if (!expected.contains(QLatin1String(kept)))
                expected << QLatin1String(kept);
        }
        expected.sort();
        QCOMPARE(Tree(prefix), expected);
        QVERIFY(removed.output.contains("lib/trawlix")); // it says what it kept

        // Installed again over what stayed, and removed again: the prefix is as it was before this install.
        const QStringList beforeAgain = Tree(prefix);
        QVERIFY(Install(prefix).code == 0);
        QVERIFY(Uninstall(prefix).code == 0);
        QCOMPARE(Tree(prefix), beforeAgain);
        // A second uninstall finds nothing to remove, and says so.
        QVERIFY(Uninstall(prefix).code != 0);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
