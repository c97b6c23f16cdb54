#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The history of queries: the file "searches" below ProgramDir, one query per line, oldest first. It may be of
// any size: it is read in pieces, and `pace` (when given) is called between two pieces so that the caller can
// keep its window live.
namespace SearchHistory {
// The list shows at most this many of the newest lines, taken from at most the last kListBytes of the file.
constexpr qsizetype kListLines = 5000;
constexpr qint64 kListBytes = 4 * 1024 * 1024;

QString Path();
// The file's newest lines (all of them when it is small), oldest first; false when the file exists but cannot be
// read, or is not a plain file.
bool ReadLines(QList<QByteArray> *lines);
// Adds the query unless a line equals it exactly; false when the file could not be read or written. The line is
// appended; when any part of the write fails the file is cut back to its former size (or removed again when it
// did not exist), so it is exactly as it was.
bool Add(const QByteArray &query, const std::function<void()> &pace = {});
bool Clear();
} // namespace SearchHistory
