// The Linux side of the platform seam (Platform.h).
#include "base/platform/Platform.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <iconv.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// --- Character sets

struct CharsetDecoder::Converter {
    iconv_t cd;
};

namespace {
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr): iconv's failure value

// Appends U+FFFD in UTF-8.
void AppendReplacement(std::string &out) { out += "\xEF\xBF\xBD"; }
} // namespace

CharsetDecoder::CharsetDecoder(const std::string &charset)
    // An empty name would be the locale's charset to iconv: it names none here.
    : m_converter(new Converter{charset.empty() ? kNoConverter : iconv_open("UTF-8", charset.c_str())})
{
}

CharsetDecoder::~CharsetDecoder()
{
    if (m_converter->cd != kNoConverter)
        iconv_close(m_converter->cd);
}

bool CharsetDecoder::IsOpen() const { return m_converter->cd != kNoConverter; }

std::string CharsetDecoder::ToUtf8(std::string_view bytes) const
{
    std::string out;
    const iconv_t cd = m_converter->cd;
    if (cd == kNoConverter)
        return out;
    out.reserve(bytes.size() * 2);
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh start for every call
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[1024];
    while (inLeft > 0) {
        char *to = buffer;
        size_t toLeft = sizeof buffer;
        const size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer, size_t(to - buffer));
        if (done != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        // A byte this charset cannot read (or a sequence the text cut short): one replacement, then on.
        AppendReplacement(out);
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Whatever the converter still holds (a pending shift state) is flushed.
    char *to = buffer;
    size_t toLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &to, &toLeft);
    out.append(buffer, size_t(to - buffer));
    return out;
}

// --- Memory for large tables

std::size_t PageSize() { return size_t(sysconf(_SC_PAGESIZE)); }

void *AllocateZeroed(std::size_t bytes)
{
    void *data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return data == MAP_FAILED ? nullptr : data;
}

void FreeZeroed(void *block, std::size_t bytes) { munmap(block, bytes); }

void DiscardPages(void *start, std::size_t bytes)
{
    const auto [from, length] = WholePagesWithin(start, bytes, PageSize());
    if (length > 0)
        madvise(reinterpret_cast<void *>(from), length, MADV_DONTNEED); // NOLINT(performance-no-int-to-ptr)
}

// --- Plain files

namespace {
int OpenFlags(const FileAccess &access)
{
    // Non-blocking for the open only: a FIFO opened for writing would otherwise wait for a reader, and one opened
    // for reading for a writer.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (access.refuseLinks)
        flags |= O_NOFOLLOW;
    if (access.write) {
        flags |= (access.read ? O_RDWR : O_WRONLY) | O_CREAT;
        if (access.append)
            flags |= O_APPEND;
        if (access.truncate)
            flags |= O_TRUNC;
        if (access.newOnly)
            flags |= O_EXCL;
    } else {
        flags |= O_RDONLY;
    }
    return flags;
}
} // namespace

int OpenPlainFile(const std::string &utf8Path, const FileAccess &access, OpenFailure *failure,
                  std::string *systemMessage)
{
    *failure = OpenFailure::None;
    const int fd = ::open(utf8Path.c_str(), OpenFlags(access), 0666);
    if (fd < 0) {
        const int error = errno;
        // A FIFO without a reader (ENXIO) and a folder (EISDIR) cannot be opened for writing at all.
        if (error == ELOOP && access.refuseLinks) {
            *failure = OpenFailure::SymbolicLink;
        } else if (error == ENXIO || error == EISDIR) {
            *failure = OpenFailure::NotPlainFile;
        } else {
            *failure = OpenFailure::System;
            if (systemMessage)
                *systemMessage = std::strerror(error);
        }
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *failure = OpenFailure::NotPlainFile;
        return -1;
    }
    // Reads and writes of a plain file wait as usual from here on.
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
        ::close(fd);
        *failure = OpenFailure::Unusable;
        return -1;
    }
    return fd;
}

void CloseFile(int descriptor) { ::close(descriptor); }

bool SyncFile(int descriptor) { return ::fdatasync(descriptor) == 0; }

// --- Sockets

Socket OpenSocket(int family, int type, int protocol) { return ::socket(family, type | SOCK_CLOEXEC, protocol); }

void CloseSocket(Socket socket) { ::close(socket); }

bool IsInherited(Socket socket)
{
    const int flags = ::fcntl(socket, F_GETFD);
    return flags != -1 && (flags & FD_CLOEXEC) == 0;
}

} // namespace platform
