#pragma once

#include "base/core/Pacer.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Counts every occurrence of the lower-case `marker` in the file at every start position (overlaps count),
// comparing the page lower-cased. The marker holds no line end, so no occurrence spans a line break, as if each
// line were searched by itself. The file is read a piece at a time; `found()` runs at each occurrence, `pace()`
// after every position, and `show()` (when given) once at the end: a caller that keeps its window live in `pace`
// brings the shown figure up to date there before an event pass, so it is current at every pass without a label
// update per match. Stops at the next position once `stop()` is true, without a last `show()`. A
// missing or unreadable file counts nothing.
void CountMarkers(const QString &path, const QByteArray &marker, const std::function<bool()> &stop,
                  const std::function<void()> &found, const Pacer &pace, const std::function<void()> &show = {});
