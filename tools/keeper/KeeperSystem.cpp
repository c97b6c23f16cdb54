#include "KeeperSystem.h"

#include <QSocketNotifier>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// Closed on exec: the service started from here holds none of the keeper's locks.
int OpenLockFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
}
} // namespace

bool HoldLockForLife(const QString &path, int inherited)
{
    if (inherited >= 0) {
        struct stat given {};
        struct stat named {};
        // Locking again through the description that holds the lock succeeds; any other file is refused.
        if (::fstat(inherited, &given) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
            && given.st_dev == named.st_dev && given.st_ino == named.st_ino
            && ::flock(inherited, LOCK_EX | LOCK_NB) == 0) {
            ::fcntl(inherited, F_SETFD, FD_CLOEXEC); // the service started from here holds none of the locks
            return true;
        }
        return false;
    }
    const int fd = OpenLockFile(path);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true; // the descriptor stays open, and the lock with it, until the process ends
}

void WatchUsersLock(const QString &path, QObject *context, std::function<void()> allEnded)
{
    const int fd = OpenLockFile(path);
    std::thread([fd, context, allEnded = std::move(allEnded)] {
        // Without the file the users cannot be counted: the service is kept until the keeper is stopped.
        if (fd < 0)
            return;
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR)
                return;
        }
        QMetaObject::invokeMethod(context, allEnded, Qt::QueuedConnection);
    }).detach();
}

void StopOnSignals(QObject *context, std::function<void()> stop)
{
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [stop = std::move(stop)] { stop(); });
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
}

void EndWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }

bool OpenPlainFileToWrite(QFile &file, const QString &path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0
        || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
