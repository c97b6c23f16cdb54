#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Points every engine that has no host in the Trawlix settings file `file` (section [Engines]) at `host`,
// finding section and keys without regard to case as Trawlix does. Returns the engines pointed there, or
// nothing when the file could not be written.
std::optional<QStringList> FillEngines(const QString &file, const QString &host);
