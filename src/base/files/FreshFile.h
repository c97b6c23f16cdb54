#pragma once

#include <QFile>
#include <QString>

// Opens `path` for writing as a new, empty file of its own. Whatever entry had that name is removed first; a
// symbolic link (dangling or not) is removed, never followed, and the file is created exclusively, so that a link
// made in between makes the open fail instead of writing through it. False when the file cannot be made.
bool OpenFreshFile(QFile &file, const QString &path, QIODevice::OpenMode extra = {});
