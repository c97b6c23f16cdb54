#include "BigFilesBench.h"

#include "BenchTable.h"
#include "ProcessMemory.h"
#include "base/files/ProgramDir.h"
#include "base/persistence/UserSettings.h"
#include "base/state/SearchState.h"
#include "gui/Form1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {
constexpr qint64 kFileBytes = 100 * 1000 * 1000;

// The event loop as the user meets it: a timer that should fire every millisecond, and the longest gap between
// two of its ticks (what a click waits for at worst).
class LoopWatch {
public:
    LoopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
        Reset();
    }
    void Reset()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
    }
    // Ends a stretch: the time since the last tick counts too.
    double LongestMs()
    {
        Tick();
        return m_longest / 1e6;
    }

private:
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = qMax(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

bool WriteFile(const QString &path, const std::function<QByteArray(qint64)> &line)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    qint64 written = 0;
    for (qint64 i = 0; written < kFileBytes; ++i) {
        chunk += line(i);
        if (chunk.size() >= 1024 * 1024) {
            written += file.write(chunk);
            chunk.clear();
        }
    }
    return file.write(chunk) == chunk.size() && file.flush();
}

// Runs `step`, then events until `done`, and prints its time, its longest stretch and the peak memory so far.
void Measure(const QByteArray &what, LoopWatch &watch, const std::function<void()> &step,
             const std::function<bool()> &done, const char *timeAim)
{
    QElapsedTimer clock;
    clock.start();
    watch.Reset();
    step();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double ms = clock.nsecsElapsed() / 1e6;
    Row(what + ": time", ms, "ms", timeAim);
    Row(what + ": longest stretch without an event pass", watch.LongestMs(), "ms", "under 100 ms");
    Row(what + ": peak memory so far", StatusMiB("VmHWM"), "MiB", "under 300 MB");
}
} // namespace

bool RunBigFilesBench(const QStringList &arguments)
{
    const QString programBefore = ProgramDir();
    QTemporaryDir program;
    QDir(program.path()).mkdir(QStringLiteral("Queries"));
    SetProgramDir(program.path());
    // The settings file of this bench's own config folder (the caller set XDG_CONFIG_HOME) is saved and put back.
    const QString settings = UserSettings::Path();
    const QString kept = settings + QStringLiteral(".bench-kept");
    QFile::remove(kept);
    QFile::rename(settings, kept);

    const bool written =
        WriteFile(program.filePath(QStringLiteral("searches")),
                  [](qint64 i) { return "an everyday query number " + QByteArray::number(i) + " of the history\r\n"; }) &&
        WriteFile(settings, [](qint64 i) {
            if (i == 1000)
                return QByteArray("[Engines]\nExcite=127.0.0.1:9\n");
            return "[Section" + QByteArray::number(i % 100) + "]\nkey" + QByteArray::number(i) + "=a value\n";
        });
    QFile file(settings);
    if (written && file.open(QIODevice::Append))
        file.write("[Settings]\nTimeLimit=30\n");
    file.close();
    ResetPeak();

    LoopWatch watch;
    std::unique_ptr<Form1> form;
    Measure(
        "100 MB history and settings: start-up to the window shown and loaded", watch,
        [&] {
            form = std::make_unique<Form1>();
            form->Load();
        },
        [] { return true; }, "under 3 s");
    auto *query = form->findChild<QComboBox *>(QStringLiteral("cboSearch"));
    Row("100 MB history: queries in the list", query->count(), "", "the newest 5,000");
    query->setEditText(QStringLiteral("bench query"));
    Measure(
        "100 MB history and settings: Find It!", watch,
        [&] { form->findChild<QPushButton *>(QStringLiteral("cmdFind"))->click(); },
        [] { return true; }, "");
    // Stop with nothing found ends the search at once: the history is added to and the list reloaded.
    Measure(
        "100 MB history and settings: the search's end (Stop)", watch,
        [&] { form->findChild<QPushButton *>(QStringLiteral("cmdStop"))->click(); },
        [&] { return form->findChild<QPushButton *>(QStringLiteral("cmdFind"))->isEnabled(); }, "");
    Measure(
        "100 MB history and settings: Save Settings as Default", watch,
        [&] { form->findChild<QPushButton *>(QStringLiteral("cmdSaveSettings"))->click(); }, [] { return true; },
        "");
    Measure(
        "100 MB history and settings: Exit", watch, [&] { form.reset(); }, [] { return true; }, "under 1 s");

    QFile::remove(settings);
    QFile::rename(kept, settings);
    SetProgramDir(programBefore);
    return arguments.contains(QStringLiteral("--big-files"));
}
