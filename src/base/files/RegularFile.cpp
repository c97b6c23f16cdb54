/*
 * Opens files through the platform layer instead of by name in Qt: the Qt mode is translated into
 * access flags, the platform call returns a descriptor or a reason for refusal, and the QFile then
 * adopts that descriptor. Each refusal becomes a short text for callers that want one. A separate
 * step pushes written data down to the disk.
 */
#include "base/files/RegularFile.h"

#include "base/platform/Platform.h"

namespace {
platform::FileAccess Access(QIODevice::OpenMode mode, Links links)
{
    platform::FileAccess access;
    access.read = mode.testFlag(QIODevice::ReadOnly);
    // Append alone also asks for write access, so a caller need not add WriteOnly.
    access.write = mode.testFlag(QIODevice::WriteOnly) || mode.testFlag(QIODevice::Append);
    access.append = mode.testFlag(QIODevice::Append);
    access.truncate = mode.testFlag(QIODevice::Truncate);
    access.newOnly = mode.testFlag(QIODevice::NewOnly);
    access.refuseLinks = links == Links::Refuse;
    return access;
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
    // Opening by descriptor sets no name, so it is given here for fileName() to report the path.
    file.setFileName(path);
    // File names are UTF-8 here (QFile::encodeName); the seam turns them into the system's own.
    platform::OpenFailure why = platform::OpenFailure::None;
    std::string message;
    const int fd = platform::OpenPlainFile(path.toStdString(), Access(mode, links), &why, &message);
    switch (why) {
    case platform::OpenFailure::None:
        break;
    case platform::OpenFailure::SymbolicLink:
        Say(failure, QStringLiteral("It is a symbolic link."));
        return false;
    case platform::OpenFailure::NotPlainFile:
        Say(failure, QStringLiteral("It is not a plain file."));
        return false;
    case platform::OpenFailure::Unusable:
        Say(failure, QStringLiteral("It could not be opened."));
        return false;
    case platform::OpenFailure::System:
        Say(failure, QString::fromStdString(message));
        return false;
    }
    // AutoCloseHandle hands the descriptor over: closing or destroying the QFile closes it. If the
    // open fails, it must be closed by hand or it would leak.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        if (!file.isOpen())
            platform::CloseFile(fd);
        Say(failure, QStringLiteral("It could not be opened."));
        return false;
    }
    return true;
}

bool SyncToDisk(QFileDevice &file)
{
    // Flush comes first, since the system cannot sync bytes still in Qt's buffer; a handle of -1
    // means there is no descriptor to sync.
    return file.flush() && file.handle() >= 0 && platform::SyncFile(file.handle());
}
