// Whole searches as a user makes them: Enter in the query box, the local engines, the page handed to the browser;
// and the start of the program from its launcher to its window.
#include "bench/EverydayBench.h"
#include "BenchTable.h"
#include "ServiceBench.h"

#include "base/persistence/SettingsStore.h"
#include "base/state/EngineRequestTable.h"
#include "base/state/SearchState.h"
#include "gui/Form1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <csignal>

namespace {
// The first five of the precision bench's everyday queries.
const char *const kEverydayQueries[] = {"image editor", "video player", "web browser", "password manager",
                                        "torrent client"};

// True once `done` holds, processing events meanwhile; false after `ms`.
template <typename Done>
bool WaitFor(Done done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The launcher's child that runs `program`: the program it started (its other child is the service's keeper).
qint64 ProgramOf(qint64 launcher, const QString &program)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(launcher));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &child : children.readAll().split(' ')) {
        if (!child.trimmed().isEmpty()
            && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(child.trimmed()))) == program)
            return child.trimmed().toLongLong();
    }
    return 0;
}

// True when a visible window titled "Trawlix" is on the display.
bool TrawlixWindowShown()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^Trawlix$")});
    return search.waitForFinished(5000) && search.exitCode() == 0 && !search.readAllStandardOutput().isEmpty();
}
} // namespace

void EverydaySearchRows(Form1 &form, SearchState &state, const QString &host, const qint64 &openedAt,
                        const QElapsedTimer &clock)
{
    for (const EngineRequestRow &row : EngineRequestTable())
        SettingsStore::Write(QStringLiteral("Trawlix"), QStringLiteral("Engines"), QLatin1String(row.name), host);
    form.findChild<QRadioButton *>(QStringLiteral("optAll"))->setChecked(true); // as the window starts
    auto *query = form.findChild<QComboBox *>(QStringLiteral("cboSearch"));
    auto *find = form.findChild<QPushButton *>(QStringLiteral("cmdFind"));
    QList<double> times;
    for (const char *text : kEverydayQueries) {
        state = SearchState();
        query->setEditText(QLatin1String(text));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        const qint64 before = openedAt;
        const qint64 enterAt = clock.nsecsElapsed();
        QApplication::sendEvent(query->lineEdit(), &press);
        QApplication::sendEvent(query->lineEdit(), &release);
        const bool handedOff = WaitFor([&] { return openedAt != before; }, 60000);
        times << (handedOff ? (openedAt - enterAt) / 1e6 : 60000.0);
        WaitFor([&] { return find->isEnabled(); }, 60000);
    }
    std::sort(times.begin(), times.end());
    Row("Enter to the browser, local engines: slowest of 5 everyday queries", times.last(), "ms", "under 150 ms");
    Row("Enter to the browser, local engines: median of 5 everyday queries", times[times.size() / 2], "ms", "");
}

void LauncherStartRows()
{
    const QString launcher = QStringLiteral(TRAWLIX_SOURCE_DIR "/desktop/trawlix-launcher");
    const QString program = QStringLiteral(TRAWLIX_PROGRAM_DIR);
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::printf("| %-58s | %14s | %-22s |\n", "launcher to the window shown, 2nd start", "needs X, xdotool", "under 1 s");
        return;
    }
    // A program folder of its own, so that no Trawlix of the user's shares its service; the service's index is the
    // one the bench's own service has on disk.
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Queries"));
    for (const QString &name : {QStringLiteral("trawlix"), QStringLiteral("search.hlp")})
        QFile::copy(QDir(program).filePath(name), QDir(folder.path()).filePath(name));
    const QString index = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                              .filePath(QStringLiteral("trawlix-engines"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the display's own platform
    QList<double> times;
    int unseen = 0;
    for (int start = 0; start < 4; ++start) {
        QProcess trawlix;
        trawlix.setProcessEnvironment(environment);
        trawlix.setStandardOutputFile(QProcess::nullDevice());
        trawlix.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer started;
        started.start();
        trawlix.start(launcher, {QStringLiteral("--program-dir"), folder.path(), QStringLiteral("--service"),
                                 EnginesBinary(), QStringLiteral("--keeper"), QStringLiteral(TRAWLIX_KEEPER_BINARY),
                                 QStringLiteral("--"), QStringLiteral("--index"), index});
        trawlix.waitForStarted(10000);
        bool shown = false;
        while (!(shown = TrawlixWindowShown()) && started.elapsed() < 60000 && trawlix.state() != QProcess::NotRunning) {
        }
        if (start > 0 && shown) // the first start may still find the index's files cold
            times << started.nsecsElapsed() / 1e6;
        unseen += shown ? 0 : 1;
        if (const qint64 pid = ProgramOf(trawlix.processId(), QDir(folder.path()).filePath(QStringLiteral("trawlix"))))
            ::kill(pid_t(pid), SIGTERM);
        trawlix.waitForFinished(30000);
        // The next start begins once this one's keeper has stopped its service.
        QProcess::execute(QStringLiteral("flock"),
                          {QDir(folder.path()).filePath(QStringLiteral("engine-service/keeper.lock")), QStringLiteral("true")});
    }
    std::sort(times.begin(), times.end());
    Row("launcher to the window shown, 2nd start: slowest of 3", times.isEmpty() ? 0 : times.last(), "ms", "under 1 s");
    Row("launcher to the window shown, 2nd start: fastest of 3", times.isEmpty() ? 0 : times.first(), "ms", "");
    Row("launcher starts of 4 whose window was not seen in 60 s", unseen, "", "none");
}
