#pragma once

// Everything the program asks of the operating system that is not the same call on Linux and on Windows, in plain
// C++ (no Qt) so that each side can be built and tested alone. PlatformPosix.cpp holds the Linux side,
// PlatformWindows.cpp the Windows one; no other source of the program includes a system header of either.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// --- Character sets

// Decodes text in one character set into UTF-8. Names are the system converter's: iconv's here, a table of
// Windows code pages there (it knows fewer aliases than iconv).
class CharsetDecoder {
public:
    explicit CharsetDecoder(const std::string &charset);
    ~CharsetDecoder();
    CharsetDecoder(const CharsetDecoder &) = delete;
    CharsetDecoder &operator=(const CharsetDecoder &) = delete;

    // Whether the system knows the character set; nothing else works otherwise.
    bool IsOpen() const;
    // `bytes` decoded from a fresh start: each byte the character set cannot read, or a sequence cut short at
    // the end, becomes one U+FFFD and decoding goes on after it.
    std::string ToUtf8(std::string_view bytes) const;

private:
    struct Converter;
    std::unique_ptr<Converter> m_converter;
};

// --- Memory for large tables

// The size of one page of memory.
std::size_t PageSize();
// A block of zeros straight from the system: a page costs nothing until it is first touched. Null when there is
// no room.
void *AllocateZeroed(std::size_t bytes);
// Gives back a block from AllocateZeroed.
void FreeZeroed(void *block, std::size_t bytes);
// Tells the system that the whole pages inside [start, start + bytes) of any allocated block are not needed any
// more, so it may take them back now. They stay usable; what they then hold is unspecified (zeros on Linux).
void DiscardPages(void *start, std::size_t bytes);

// The whole pages of `pageSize` inside [start, start + bytes): their first address and their length in bytes (0
// when none), as DiscardPages hands them to the system on either side.
inline std::pair<std::uintptr_t, std::size_t> WholePagesWithin(const void *start, std::size_t bytes,
                                                               std::size_t pageSize)
{
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t from = (address + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end = (address + bytes) / pageSize * pageSize;
    return {from, from < end ? std::size_t(end - from) : 0};
}

// --- Plain files

struct FileAccess {
    bool read = false;
    bool write = false;       // a missing file is created
    bool append = false;      // every write goes to the end
    bool truncate = false;    // an existing file is emptied
    bool newOnly = false;     // an existing file is refused
    bool refuseLinks = false; // a symbolic link (a reparse point on Windows) at the last component is refused
};

enum class OpenFailure { None, SymbolicLink, NotPlainFile, Unusable, System };

// Opens `utf8Path` only when it names a plain file (or nothing, when `access` writes). Anything else in its place
// (a FIFO, a device, a socket, a folder, a pipe) is refused without waiting for a reader or a writer, and the
// test and the open are one step. Gives a C runtime file descriptor that later reads and writes wait on as usual,
// or -1 with the reason (and for System the system's words, in UTF-8).
int OpenPlainFile(const std::string &utf8Path, const FileAccess &access, OpenFailure *failure,
                  std::string *systemMessage);
void CloseFile(int descriptor);
// Hands the file's written data (not its times) to the disk; false when that failed.
bool SyncFile(int descriptor);

// --- Sockets

// What libcurl calls curl_socket_t on each system.
#ifdef _WIN32
using Socket = std::uintptr_t;
#else
using Socket = int;
#endif
constexpr Socket kNoSocket = static_cast<Socket>(-1);

// A socket that programs started later (the browser) do not inherit; kNoSocket when none could be made.
Socket OpenSocket(int family, int type, int protocol);
void CloseSocket(Socket socket);
// Whether a program started now would inherit the socket.
bool IsInherited(Socket socket);

} // namespace platform
