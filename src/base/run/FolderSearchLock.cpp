#include "base/run/FolderSearchLock.h"

#include "base/files/ProgramDir.h"

FolderSearchLock::Result FolderSearchLock::Take()
{
    if (m_lock && m_lock->isLocked())
        return Result::Taken;
    m_lock = std::make_unique<QLockFile>(ProgramPath(QStringLiteral("\\Queries\\.search.lock")));
    // A search may run for many minutes: only an ended owner frees the lock, never its age.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Result::Taken;
    const bool held = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    return held ? Result::HeldByAnother : Result::Unavailable;
}

void FolderSearchLock::Release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}
