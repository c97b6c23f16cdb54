#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// What every fuzz target shares: the input as bytes, a scratch folder in memory, and a check that stops the
// run with the input saved when it fails.
inline QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut into pieces at NUL bytes: the fields of a record, the lines of a table.
inline QList<QByteArray> FuzzPieces(const QByteArray &bytes) { return bytes.split('\0'); }

inline QString FuzzScratch()
{
    static const QString dir = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/trawlix-fuzz-") + QString::number(qint64(getpid()));
        QDir().mkpath(path);
        return path;
    }();
    return dir;
}

#define FUZZ_CHECK(condition)                                                                                         \
    do {                                                                                                              \
        if (!(condition)) {                                                                                           \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                      \
            std::abort();                                                                                             \
        }                                                                                                             \
    } while (false)
