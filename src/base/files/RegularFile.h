#pragma once

#include <QFile>
#include <QString>

// Whether an open follows a symbolic link at the path's last component or refuses it.
enum class Links { Follow, Refuse };

// Opens `path` only when it names a plain file, or, when `mode` writes, when nothing is there yet (it is then
// created). Anything else in its place (a FIFO, a device, a socket, a folder, and with Links::Refuse a symbolic
// link) is refused at once: the open itself never waits for a reader or a writer, and the test and the open are
// one step. On failure `failure` (when given) says why, in words for a message box.
// Hands what was written to `file` so far to the disk (the data, not the times); false when that failed. A long
// file synced in parts leaves little for the sync of its end, which would otherwise hold the caller at once.
bool SyncToDisk(QFileDevice &file);

bool OpenRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode, Links links = Links::Follow,
                     QString *failure = nullptr);
