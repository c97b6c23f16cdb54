// The keeper of the local engine service (tools/keeper), started by the launcher with a stand-in service
// (support/fake-service) that does what each test plans: a service that dies is started again; three ends in a
// row without answering stop it; two launchers at once share one keeper; the last Trawlix to end stops the
// service and takes local-engines.conf away. And the first start's progress: shown on a terminal, and without one
// the window opens at once while the keeper holds the preparing lock. Nothing here waits for a time: each step
// waits for a file or a process.
#include "support/ProcessList.h"
#include "support/ProbeProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using TestSupport::ProcessesWith;

namespace {
constexpr int kLong = 120000; // a failure deadline, never a time anything is expected to take

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A program folder of its own with the probe as its program, and the fake service's plan.
class Folder {
public:
    explicit Folder(const QByteArray &plan)
    {
        QDir().mkpath(programDir());
        QDir().mkpath(fake());
        QFile::copy(QStringLiteral(TRAWLIX_PROBE_BINARY), programDir() + QStringLiteral("/trawlix"));
        WriteFile(fake() + QStringLiteral("/plan"), plan);
    }
    QString programDir() const { return m_dir.filePath(QStringLiteral("program")); }
    QString fake() const { return m_dir.filePath(QStringLiteral("fake")); }
    QString state() const { return programDir() + QStringLiteral("/engine-service"); }
    QString hosts() const { return programDir() + QStringLiteral("/local-engines.conf"); }
    QString log() const { return state() + QStringLiteral("/service.log"); }
    QStringList starts() const { return QString::fromLatin1(ReadAll(fake() + QStringLiteral("/starts"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QByteArray stopped() const { return ReadAll(fake() + QStringLiteral("/stopped")); }
    void go(int percent) const { WriteFile(fake() + QStringLiteral("/go-%1").arg(percent), ""); }

    QStringList launch() const
    {
        return {QStringLiteral("--program-dir"), programDir(), QStringLiteral("--service"),
                QStringLiteral(TRAWLIX_SOURCE_DIR "/tests/support/fake-service"), QStringLiteral("--keeper"),
                QStringLiteral(TRAWLIX_KEEPER_BINARY), QStringLiteral("--"), QStringLiteral("--plan"), fake()};
    }
    // The keeper and the services of this folder have all ended (the launcher may still run its program).
    bool allEnded() const
    {
        return ProcessesWith(QByteArray(TRAWLIX_KEEPER_BINARY " --state ") + QFile::encodeName(state())).isEmpty()
            && ProcessesWith("fake-service --plan " + QFile::encodeName(fake())).isEmpty();
    }

private:
    QTemporaryDir m_dir;
};

const QString kLauncher = QStringLiteral(TRAWLIX_SOURCE_DIR "/desktop/trawlix-launcher");

QString HostOf(ProbeProcess &probe, const QString &engine)
{
    for (const QString &line : probe.ask("hosts")) {
        if (line.startsWith(engine + QLatin1Char('=')))
            return line.section(QLatin1Char('='), 1);
    }
    return QString();
}
} // namespace

class TestKeeper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // No engine host of the user's own: the program takes each from local-engines.conf or its public host.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    // A service that dies is started again and found there; the last program to end stops it and takes its
    // address away.
    void deadServiceIsStartedAgain()
    {
        Folder folder("answer\n");
        ProbeProcess probe(kLauncher, folder.launch());
        QCOMPARE(HostOf(probe, QStringLiteral("Lycos")), QStringLiteral("127.0.0.1:1"));
        QCOMPARE(folder.starts().size(), 1);
        QCOMPARE(::kill(folder.starts().first().toInt(), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(HostOf(probe, QStringLiteral("Lycos")) == QStringLiteral("127.0.0.1:2"), kLong);
        QVERIFY(ReadAll(folder.log()).contains("The engine service ended (status 137); starting it again.\n"));

        QCOMPARE(probe.finish(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(folder.allEnded(), kLong);
        QCOMPARE(folder.stopped(), QByteArray("2\n"));
        QVERIFY(!QFileInfo::exists(folder.hosts()));
    }

    // A service that ends three times in a row without answering is not started again: the program starts all
    // the same, with the engines' public hosts.
    void threeQuickFailuresStopIt()
    {
        Folder folder("die\n");
        ProbeProcess probe(kLauncher, folder.launch());
        QCOMPARE(HostOf(probe, QStringLiteral("Lycos")), QStringLiteral("www.lycos.com"));
        QTRY_VERIFY_WITH_TIMEOUT(folder.allEnded(), kLong);
        QCOMPARE(folder.starts().size(), 3);
        const QByteArray log = ReadAll(folder.log());
        QCOMPARE(log.count("The engine service ended (status 3); starting it again.\n"), 2);
        QVERIFY(log.endsWith("The engine service ended three times without answering (status 3); not starting it again.\n"));
        QVERIFY(!QFileInfo::exists(folder.hosts()));
        QCOMPARE(probe.finish(), 0);
    }

    // Two launchers at once share one keeper and one service; the first to end leaves it to the other, and the
    // last stops it and takes local-engines.conf away.
    void launchersShareOneKeeper()
    {
        Folder folder("answer\n");
        ProbeProcess first(kLauncher, folder.launch());
        ProbeProcess second(kLauncher, folder.launch());
        QCOMPARE(HostOf(first, QStringLiteral("Excite")), QStringLiteral("127.0.0.1:1"));
        QCOMPARE(HostOf(second, QStringLiteral("Excite")), QStringLiteral("127.0.0.1:1"));
        QCOMPARE(ProcessesWith(QByteArray(TRAWLIX_KEEPER_BINARY " --state ") + QFile::encodeName(folder.state())).size(), 1);

        QCOMPARE(first.finish(), 0);
        QCOMPARE(HostOf(second, QStringLiteral("Excite")), QStringLiteral("127.0.0.1:1"));
        QVERIFY(folder.stopped().isEmpty());
        QCOMPARE(second.finish(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(folder.allEnded(), kLong);
        QCOMPARE(folder.stopped(), QByteArray("1\n"));
        QCOMPARE(folder.starts().size(), 1);
        QVERIFY(!QFileInfo::exists(folder.hosts()));
    }

    // On a terminal the launcher shows the first indexing's progress and opens the window once the service
    // answers.
    void terminalShowsTheProgress()
    {
        Folder folder("prepare\n");
        // The program here ends at once: only the launcher's lines matter.
        QFile::remove(folder.programDir() + QStringLiteral("/trawlix"));
        QVERIFY(WriteFile(folder.programDir() + QStringLiteral("/trawlix"), "#!/bin/sh\necho 'the window opens'\n"));
        QVERIFY(QFile::setPermissions(folder.programDir() + QStringLiteral("/trawlix"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // script(1) gives the launcher a terminal of its own.
        QProcess terminal;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QString command = QStringLiteral("exec \"$LAUNCHER\"");
        for (int i = 0; i < folder.launch().size(); ++i) {
            environment.insert(QStringLiteral("ARG%1").arg(i), folder.launch()[i]);
            command += QStringLiteral(" \"$ARG%1\"").arg(i);
        }
        environment.insert(QStringLiteral("LAUNCHER"), kLauncher);
        terminal.setProcessEnvironment(environment);
        terminal.setProcessChannelMode(QProcess::MergedChannels);
        terminal.start(QStringLiteral("script"), {QStringLiteral("-qefc"), command, QStringLiteral("/dev/null")});
        QByteArray seen;
        const auto waitFor = [&](const QByteArray &text) {
            while (!seen.contains(text)) {
                if (!terminal.waitForReadyRead(kLong))
                    return false;
                seen += terminal.readAll();
            }
            return true;
        };
        QVERIFY2(waitFor("trawlix: Indexing the package catalogue: 30%..."), seen.constData());
        QVERIFY2(!seen.contains("the window opens"), seen.constData());
        folder.go(30);
        QVERIFY2(waitFor("trawlix: Indexing the package catalogue: 70%..."), seen.constData());
        QVERIFY2(!seen.contains("the window opens"), seen.constData());
        folder.go(70);
        QVERIFY2(waitFor("the window opens"), seen.constData());
        QVERIFY(terminal.waitForFinished(kLong));
        seen += terminal.readAll();
        QVERIFY2(seen.contains("Engines you set no host for are asked at the local service: 127.0.0.1:1."), seen.constData());
        QTRY_VERIFY_WITH_TIMEOUT(folder.allEnded(), kLong);
        QVERIFY(!QFileInfo::exists(folder.hosts()));
    }

    // Without a terminal (the menu) the window opens while the service is being prepared; the keeper holds the
    // preparing lock and says how far it got, until the service answers.
    void withoutTerminalTheWindowOpensAtOnce()
    {
        Folder folder("prepare\n");
        ProbeProcess probe(kLauncher, folder.launch());
        QCOMPARE(HostOf(probe, QStringLiteral("Lycos")), QStringLiteral("www.lycos.com")); // the program runs
        QVERIFY(!QFileInfo::exists(folder.hosts()));
        QCOMPARE(ReadAll(folder.state() + QStringLiteral("/progress")), QByteArray("30\n"));
        QLockFile preparing(folder.state() + QStringLiteral("/preparing.lock"));
        preparing.setStaleLockTime(0);
        QVERIFY(!preparing.tryLock(0));
        QCOMPARE(preparing.error(), QLockFile::LockFailedError);
        folder.go(30);
        QTRY_VERIFY_WITH_TIMEOUT(ReadAll(folder.state() + QStringLiteral("/progress")) == "70\n", kLong);
        folder.go(70);
        QTRY_VERIFY_WITH_TIMEOUT(HostOf(probe, QStringLiteral("Lycos")) == QStringLiteral("127.0.0.1:1"), kLong);
        // Once the service answers, the lock and the progress are gone.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder.state() + QStringLiteral("/progress")), kLong);
        QVERIFY(preparing.tryLock(0));
        preparing.unlock();
        QCOMPARE(probe.finish(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(folder.allEnded(), kLong);
    }

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestKeeper)
#include "test_keeper.moc"
