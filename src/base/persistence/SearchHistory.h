#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The history of queries: the file "searches" below ProgramDir, one query per line, oldest first.
namespace SearchHistory {
QString Path();
// The file's lines; false when the file exists but cannot be read.
bool ReadLines(QList<QByteArray> *lines);
// Adds the query unless a line equals it exactly; false when the file could not be read or written. The line is
// appended; when any part of the write fails the file is cut back to its former size (or removed again when it
// did not exist), so it is exactly as it was.
bool Add(const QByteArray &query);
bool Clear();
} // namespace SearchHistory
