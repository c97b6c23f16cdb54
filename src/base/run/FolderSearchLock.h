#pragma once

#include <QLockFile>

#include <memory>

// One window at a time searches in a program folder: the answer pages and the results page below it are shared
// by every window started from that folder. The lock is held from Find It! to the reset that ends the search; a
// window whose program has ended (or was killed) leaves it free.
class FolderSearchLock {
public:
    enum class Result { Taken, HeldByAnother, Unavailable };
    // Unavailable: the lock cannot be kept (no Queries folder, a read-only one); the search goes on without it
    // and its transfers say what is wrong.
    Result Take();
    void Release();

private:
    std::unique_ptr<QLockFile> m_lock;
};
