/*
 * Gives a test process its own settings, program folder and recorders, and brings them to a known
 * state before each test. PrepareProcess sets the environment once; ProgramTest::init then makes a
 * new folder, empties the settings and runs the resets, and cleanup checks that the boxes shown
 * and the queued answers matched. Other test code adds its own state to the resets through
 * AlsoOnReset.
 */
#include "support/TestSupport.h"

#include "base/core/Yield.h"
#include "base/files/ProgramDir.h"
#include "base/persistence/SettingsStore.h"
#include "base/run/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace TestSupport {

namespace {
QString g_configHome;
QList<std::function<void()>> g_resets;
} // namespace

void PrepareProcess()
{
    // Each test process gets its own settings folder, so the user's own settings are never touched.
    static QTemporaryDir configHome;
    // The folder is static, so it lasts until the process ends. The variables must be set before
    // QSettings first works out its user path.
    g_configHome = configHome.path();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_configHome));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(g_configHome));
    MessageBoxTesting::Enable();
    SetYieldEveryCall(true);
}

ProgramFolder::ProgramFolder(bool withQueries)
{
    if (withQueries)
        QDir(m_dir.path()).mkdir(QStringLiteral("Queries"));
    SetProgramDir(m_dir.path());
}

QString ProgramFolder::path(const QString &relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + relative;
}

void ProgramFolder::write(const QString &relative, const QByteArray &bytes) const
{
    QFile file(path(relative));
    // On failure QVERIFY records it and leaves this function, so nothing is written.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void ProgramFolder::writeProgramFile(const char *programName, const QByteArray &bytes) const
{
    QFile file(ProgramPath(QLatin1String(programName)));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ProgramFolder::read(const QString &relative) const
{
    QFile file(path(relative));
    // A missing file and an empty one both give an empty result; exists() tells them apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool ProgramFolder::exists(const QString &relative) const { return QFile::exists(path(relative)); }

QString SettingsFile()
{
    return g_configHome + QStringLiteral("/Trawlix/Trawlix.conf");
}

void ClearSettings()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Trawlix"),
                       QStringLiteral("Trawlix"));
    settings.clear();
    // Brings the file on disk up to date before the call returns, instead of at some later write.
    settings.sync();
}

void PointEnginesAt(const QString &host, std::initializer_list<int> engines)
{
    for (int engine : engines)
        SettingsStore::Write(QStringLiteral("Trawlix"), QStringLiteral("Engines"),
                             QLatin1String(EngineRequestTable()[size_t(engine)].name), host);
}

void AlsoOnReset(std::function<void()> reset) { g_resets.append(std::move(reset)); }

void ResetRecorders()
{
    // The resets stay registered and run each time, in the order they were added. One must not
    // call AlsoOnReset itself, as that would change the list during the loop.
    for (const auto &reset : g_resets)
        reset();
    MessageBoxTesting::Reset();
    SetYieldHook({});
}

bool NoUnansweredBoxes()
{
    const QStringList unanswered = MessageBoxTesting::Unanswered();
    if (!unanswered.isEmpty())
        qWarning() << "unanswered boxes:" << unanswered;
    return unanswered.isEmpty();
}

void ProgramTest::init()
{
    // The new folder is made and set as ProgramDir before the assignment deletes the previous one.
    folder = std::make_unique<ProgramFolder>();
    ClearSettings();
    ResetRecorders();
}

void ProgramTest::cleanup()
{
    QVERIFY2(NoUnansweredBoxes(), "a message box had no queued answer");
    QVERIFY2(MessageBoxTesting::UnusedAnswers() == 0, "a queued message-box answer was never asked for");
}

} // namespace TestSupport
