/*
 * Mounts a tmpfs of a chosen size over a temporary folder, fills it on request and detaches it on
 * destruction.
 */
#include "support/TinyDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>

TinyDisk::TinyDisk(qint64 bytes, bool readOnly)
{
    const QByteArray target = QFile::encodeName(m_dir.path());
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", target.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_reason = QStringLiteral("cannot mount a tmpfs here (%1); run as root to test a full disk")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

TinyDisk::~TinyDisk()
{
    // Must happen before m_dir, which is destroyed after this body, removes the folder. MNT_DETACH
    // succeeds even while a file on the disk is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString TinyDisk::path(const QString &relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + relative;
}

bool TinyDisk::fill(qint64 leave) const
{
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &disk) != 0)
        return false;
    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    QFile filler(path(QStringLiteral(".filler")));
    // Unbuffered, so that a full disk shows in the result of the very write that hits it.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Pages are the unit of a tmpfs: the filler takes whole pages, so what is left is `leave` rounded down.
    const qint64 take = qMax<qint64>(0, free - leave);
    const QByteArray block(4096, 'f');
    // To take 10000 bytes it writes 4096, 4096 and 1808. A write that fails ends the loop early
    // and still counts as filled.
    for (qint64 done = 0; done < take; done += block.size()) {
        if (filler.write(block.constData(), qMin<qint64>(block.size(), take - done)) <= 0)
            break;
    }
    return true;
}
