#include "base/engines/LocalEnginesReadiness.h"

#include "base/files/ProgramDir.h"
#include "base/files/RegularFile.h"
#include "base/state/EngineRequestTable.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {
// "100" and a line end; anything longer is not the keeper's.
constexpr qint64 kMaxProgressBytes = 8;

bool PreparingLockHeld()
{
    const QString path = ProgramPath(QStringLiteral("\\engine-service\\preparing.lock"));
    // The usual case, and the quick one: no keeper is preparing anything.
    if (!QFileInfo::exists(path))
        return false;
    // Taken (and let go at once) only when no live keeper holds it: a killed keeper's lock is stale.
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

int Progress()
{
    QFile file;
    if (!OpenRegularFile(file, ProgramPath(QStringLiteral("\\engine-service\\progress")), QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int percent = file.read(kMaxProgressBytes).trimmed().toInt(&ok);
    return ok && percent >= 0 && percent <= 100 ? percent : -1;
}
} // namespace

std::optional<int> LocalEnginesPreparing()
{
    if (QFileInfo::exists(ProgramPath(QStringLiteral("\\local-engines.conf"))) || !PreparingLockHeld())
        return std::nullopt;
    return Progress();
}

bool SearchWaitsForLocalEngines(const SettingsStore::Values &ownHosts, const std::function<bool(int engine)> &selected)
{
    bool needsLocal = false;
    for (int engine = 0; engine < EngineCount; ++engine) {
        const QString name = QLatin1String(EngineRequestTable()[size_t(engine)].name);
        // As EngineHost counts them: an empty host of the user's own is none.
        if (selected(engine) && SettingsStore::Find(ownHosts, name).value_or(QString()).trimmed().isEmpty())
            needsLocal = true;
    }
    return needsLocal && LocalEnginesPreparing().has_value();
}
