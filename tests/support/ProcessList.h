/*
 * Scans the numeric entries of /proc and searches each process's command line for a text.
 */
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

namespace TestSupport {

// The processes other than this one whose command line contains `text`.
inline QList<int> ProcessesWith(const QByteArray &text)
{
    QList<int> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // Arguments are separated by NUL bytes there; as spaces, they let a text span two
        // arguments. A process that has ended since the listing fails to open and is skipped.
        if (number && pid != QCoreApplication::applicationPid() && cmdline.open(QIODevice::ReadOnly)
            && cmdline.readAll().replace('\0', ' ').contains(text))
            found << pid;
    }
    return found;
}

} // namespace TestSupport
