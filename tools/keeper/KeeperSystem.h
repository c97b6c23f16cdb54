#pragma once

#include <QFile>
#include <QObject>
#include <QString>

#include <functional>

// The keeper's calls to the system (file locks shared with the launcher's shell, signals, the child's tie to its
// parent), kept in this one file. The locks are flock(2) locks, as the launcher and scripts/uninstall take them
// with flock(1); a lock goes with the process that held it, however it ended.

// Takes `path` for the life of this process; false when another process holds it. `inherited`, when not -1, is
// a descriptor of that file whose lock the launcher took and handed on: held without a moment free, so that no
// second keeper can start between the launcher's test and this one's start.
bool HoldLockForLife(const QString &path, int inherited = -1);

// Calls `allEnded` in the event loop of `context` once no process holds `path` shared any more (every launcher
// of the folder holds it so while its Trawlix runs). The lock is then held for the life of this process, so a
// launcher starting meanwhile waits until this keeper has gone and then starts a new one.
void WatchUsersLock(const QString &path, QObject *context, std::function<void()> allEnded);

// SIGTERM and SIGHUP call `stop` in the event loop of `context`.
void StopOnSignals(QObject *context, std::function<void()> stop);

// In a child between fork and exec: the child is sent SIGTERM when the keeper ends, even killed.
void EndWithParent();

// Opens `path` for writing, emptied, only when it is a plain file or nothing is there yet: a FIFO or a folder in
// its place is refused at once, never waited on.
bool OpenPlainFileToWrite(QFile &file, const QString &path);
