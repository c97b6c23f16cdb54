#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Counts every occurrence of the lower-case `marker` in the file at every start position (overlaps count),
// comparing the page lower-cased. The marker holds no line end, so no occurrence spans a line break, as if each
// line were searched by itself. The file is read a piece at a time; `found()` runs at each occurrence, and the
// count yields after every position, calling `show()` first whenever an event pass may come, and once at the end,
// so the shown figure is current at every pass without a label update per match. Stops at the next position once
// `stop()` is true, without a last `show()`. A missing or unreadable file counts nothing.
void CountMarkers(const QString &path, const QByteArray &marker, const std::function<bool()> &stop,
                  const std::function<void()> &found, const std::function<void()> &show = {});
