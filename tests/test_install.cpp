// The desktop install for one user: its menu entry and metadata pass the desktop's own validators; an install
// into a prefix puts the program, the engine service, the launcher, entry, icons and metadata in place; the
// installed launcher starts the service, keeps it running and stops it; uninstall removes exactly what the
// install added, whatever else the prefix holds.
#include "support/ProcessList.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "support/ProbeProcess.h"

#include <csignal>

using TestSupport::ProcessesWith;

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

// The hosts a probe's program finds, by engine.
QMap<QString, QString> Hosts(ProbeProcess &probe)
{
    QMap<QString, QString> hosts;
    for (const QString &line : probe.ask("hosts"))
        hosts.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return hosts;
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
        QVERIFY(WriteFile(entry, in.readAll().replace("@TRAWLIX_LAUNCHER@",
                                                      "/home/some one/.local/lib/trawlix/trawlix-launcher")));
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
        // The program folder, writable, with its help file, Queries folder, engine service and launcher; the
        // command on PATH is the launcher.
        const QString program = prefix + QStringLiteral("/lib/trawlix/trawlix");
        const QString starter = prefix + QStringLiteral("/lib/trawlix/trawlix-launcher");
        for (const QString &executable : {program, starter, prefix + QStringLiteral("/lib/trawlix/trawlix-engines"),
                                          prefix + QStringLiteral("/lib/trawlix/trawlix-keeper")})
            QVERIFY2(QFileInfo(executable).isExecutable(), qPrintable(executable));
        QVERIFY(QFileInfo::exists(prefix + QStringLiteral("/lib/trawlix/search.hlp")));
        QVERIFY(QFileInfo(prefix + QStringLiteral("/lib/trawlix/Queries")).isDir());
        QVERIFY(QFileInfo(prefix + QStringLiteral("/lib/trawlix")).isWritable());
        const QFileInfo launcher(prefix + QStringLiteral("/bin/trawlix"));
        QVERIFY(launcher.isSymLink());
        QCOMPARE(launcher.canonicalFilePath(), QFileInfo(starter).canonicalFilePath());
        // The menu entry starts the launcher where it was installed, and still passes the validator.
        const QString entry = prefix + QStringLiteral("/share/applications/") + kId + QStringLiteral(".desktop");
        QFile entryFile(entry);
        QVERIFY(entryFile.open(QIODevice::ReadOnly));
        QVERIFY(entryFile.readAll().contains("Exec=\"" + QFile::encodeName(starter) + "\"\n"));
        const Run valid = Execute(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY2(valid.code == 0 && valid.output.isEmpty(), valid.output.constData());
        QVERIFY(QFileInfo::exists(prefix + QStringLiteral("/share/metainfo/") + kId + QStringLiteral(".metainfo.xml")));
        for (int size : kIconSizes) {
            QImageReader icon(prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) + kId + QStringLiteral(".png"));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(!icon.read().isNull());
        }

        // What the program writes beside itself for the user stays; the pictures it draws for itself at every start
        // go, and the Queries folder with them when no page is left in it.
        QVERIFY(WriteFile(prefix + QStringLiteral("/lib/trawlix/searches"), "a query\r\n"));
        for (const char *picture : {"/lib/trawlix/Queries/result.jpg", "/lib/trawlix/Queries/Back2.GIF"})
            QVERIFY(WriteFile(prefix + QLatin1String(picture), "picture"));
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

        // Installed again over what stayed, and removed again after a search: the prefix is as it was before this
        // install, with the last search's page and its folder.
        const QStringList beforeAgain = Tree(prefix);
        QVERIFY(Install(prefix).code == 0);
        for (const char *written : {"/lib/trawlix/Queries/result.htm", "/lib/trawlix/Queries/result.jpg",
                                    "/lib/trawlix/Queries/back2.gif"})
            QVERIFY(WriteFile(prefix + QLatin1String(written), "written"));
        QVERIFY(Uninstall(prefix).code == 0);
        QStringList expectedAgain = beforeAgain;
        expectedAgain << QStringLiteral("lib/trawlix/Queries/") << QStringLiteral("lib/trawlix/Queries/result.htm");
        expectedAgain.sort();
        QCOMPARE(Tree(prefix), expectedAgain);
        // A second uninstall finds nothing to remove, and says so.
        QVERIFY(Uninstall(prefix).code != 0);
    }

    // The installed command, as the menu starts it: it starts the engine service, the program asks it for every
    // engine the user set no host for and sees the user's own environment, a second start shares the service,
    // a service that dies is started again, and the last program to end stops it. Uninstall waits for that,
    // then removes all of it. The installed program is replaced by the probe that stands in for it.
    void installedLauncherStartsAndKeepsTheService()
    {
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("my prefix"));
        const QString config = dir.filePath(QStringLiteral("config"));
        QVERIFY(WriteFile(config + QStringLiteral("/Trawlix/Trawlix.conf"), "[Engines]\nExcite=127.0.0.1:1\n"));
        QVERIFY(QDir().mkpath(prefix));
        const QStringList before = Tree(prefix);
        const Run installed = Install(prefix);
        QVERIFY2(installed.code == 0, installed.output.constData());
        const QString programDir = QFileInfo(prefix + QStringLiteral("/lib/trawlix")).canonicalFilePath();
        QVERIFY(QFile::remove(programDir + QStringLiteral("/trawlix")));
        QVERIFY(QFile::copy(QStringLiteral(TRAWLIX_PROBE_BINARY), programDir + QStringLiteral("/trawlix")));
        const QByteArray service = QFile::encodeName(programDir + QStringLiteral("/trawlix-engines"));

        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config)); // the user's own settings folder
        qputenv("TRAWLIX_TEST_MARK", "of the user's own");
        const QStringList launch = {QStringLiteral("--"), QStringLiteral("--index"), dir.filePath(QStringLiteral("index")),
                                    QStringLiteral("--catalogue"),
                                    QStringLiteral(TRAWLIX_SOURCE_DIR "/tools/engine-service/sample-catalogue.txt")};
        ProbeProcess first(prefix + QStringLiteral("/bin/trawlix"), launch);
        const QMap<QString, QString> hosts = Hosts(first);
        QCOMPARE(hosts.size(), 5);
        QCOMPARE(hosts.value(QStringLiteral("Excite")), QStringLiteral("127.0.0.1:1")); // the user's own host
        const QString local = hosts.value(QStringLiteral("Lycos"));
        QVERIFY2(local.startsWith(QStringLiteral("127.0.0.1:")) && local != QStringLiteral("127.0.0.1:1"), qPrintable(local));
        for (const char *engine : {"AltaVista", "Infoseek", "Magellan"})
            QCOMPARE(hosts.value(QLatin1String(engine)), local);
        QCOMPARE(first.ask("ask"), QStringList({QStringLiteral("AltaVista 200"), QStringLiteral("Excite Connection refused"),
                                                QStringLiteral("Infoseek 200"), QStringLiteral("Lycos 200"),
                                                QStringLiteral("Magellan 200")}));
        QCOMPARE(first.ask("env XDG_CONFIG_HOME"), QStringList{config});
        QCOMPARE(first.ask("env TRAWLIX_TEST_MARK"), QStringList{QStringLiteral("of the user's own")});
        const QList<int> services = ProcessesWith(service);
        QCOMPARE(services.size(), 1);

        // A second start shares the service; its end leaves the service to the first.
        {
            ProbeProcess second(prefix + QStringLiteral("/bin/trawlix"), launch);
            QCOMPARE(Hosts(second), hosts);
            QCOMPARE(second.finish(), 0);
        }
        QCOMPARE(first.ask("ask").filter(QStringLiteral(" 200")).size(), 4);

        // Uninstalling while it runs removes nothing.
        const Run refused = Uninstall(prefix);
        QVERIFY2(refused.code != 0 && refused.output.contains("running"), refused.output.constData());
        QVERIFY(QFileInfo::exists(QFile::decodeName(service)));

        // A service that dies is started again, and the program finds it.
        QCOMPARE(::kill(services.first(), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ProcessesWith(service).size() == 1 && ProcessesWith(service) != services
                                     && first.ask("ask").filter(QStringLiteral(" 200")).size() == 4,
                                 120000);

        // The last program to end stops the service and its keeper, and takes its address away.
        QCOMPARE(first.finish(), 0);
        // (The keeper is the program trawlix-keeper beside the launcher.)
        QTRY_VERIFY_WITH_TIMEOUT(ProcessesWith(service).isEmpty()
                                     && ProcessesWith(QFile::encodeName(prefix + QStringLiteral("/bin/trawlix"))).isEmpty()
                                     && ProcessesWith(QFile::encodeName(programDir + QStringLiteral("/trawlix-keeper"))).isEmpty(),
                                 60000);
        QVERIFY(!QFileInfo::exists(programDir + QStringLiteral("/local-engines.conf")));
        const Run removed = Uninstall(prefix);
        QVERIFY2(removed.code == 0, removed.output.constData());
        QCOMPARE(Tree(prefix), before);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
