#include "base/files/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int OpenFlags(QIODevice::OpenMode mode, Links links)
{
    // Non-blocking for the open only: a FIFO opened for writing would otherwise wait for a reader, and one opened
    // for reading for a writer.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const bool reads = mode.testFlag(QIODevice::ReadOnly);
    const bool writes = mode.testFlag(QIODevice::WriteOnly) || mode.testFlag(QIODevice::Append);
    if (writes) {
        flags |= (reads ? O_RDWR : O_WRONLY) | O_CREAT;
        if (mode.testFlag(QIODevice::Append))
            flags |= O_APPEND;
        if (mode.testFlag(QIODevice::Truncate))
            flags |= O_TRUNC;
        if (mode.testFlag(QIODevice::NewOnly))
            flags |= O_EXCL;
    } else {
        flags |= O_RDONLY;
    }
    return flags;
}

void Say(QString *failure, const QString &text)
{
    if (failure)
        *failure = text;
}
} // namespace

bool OpenRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode, Links links, QString *failure)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    const int fd = ::open(QFile::encodeName(path).constData(), OpenFlags(mode, links), 0666);
    if (fd < 0) {
        const int error = errno;
        // A FIFO without a reader (ENXIO) and a folder (EISDIR) cannot be opened for writing at all.
        if (error == ELOOP && links == Links::Refuse)
            Say(failure, QStringLiteral("It is a symbolic link."));
        else if (error == ENXIO || error == EISDIR)
            Say(failure, QStringLiteral("It is not a plain file."));
        else
            Say(failure, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Say(failure, QStringLiteral("It is not a plain file."));
        return false;
    }
    // Reads and writes of a plain file wait as usual from here on.
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1 ||
        !file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        if (!file.isOpen())
            ::close(fd);
        Say(failure, QStringLiteral("It could not be opened."));
        return false;
    }
    return true;
}

bool SyncToDisk(QFileDevice &file)
{
    return file.flush() && file.handle() >= 0 && ::fdatasync(file.handle()) == 0;
}
