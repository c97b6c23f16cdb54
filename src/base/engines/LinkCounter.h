#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Counts every occurrence of the lower-case `marker` in the file, line by line, at every start position
// (overlaps count), comparing the page lower-cased. Calls `found()` at each occurrence and yields after every
// position; stops at the next position once `halted` is set. A missing file counts nothing.
void CountMarkers(const QString &path, const QByteArray &marker, const bool &halted,
                  const std::function<void()> &found);
