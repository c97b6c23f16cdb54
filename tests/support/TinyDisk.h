#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A small tmpfs mounted for one test, so that a full disk is a real full disk. Mounting needs root (as in CI); where
// it is refused, mounted() is false and reason() says why, for the test to skip with.
class TinyDisk {
public:
    explicit TinyDisk(qint64 bytes, bool readOnly = false);
    ~TinyDisk();
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path(const QString &relative = QString()) const;
    // Fills the disk with a file of its own until nothing more fits but `leave` bytes; true when that worked.
    bool fill(qint64 leave = 0) const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};
