// The platform seam alone, in plain C++: built natively against the Linux side (CTest) and with MinGW-w64 against
// the Windows side (run under Wine by scripts/test-windows), so both answer the same table of cases.
#include "base/platform/Platform.h"

#ifdef _WIN32
#include <windows.h>

#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Check adds one here and goes on, so a single run reports the failures of all four sections. main
// turns the tally into the closing line and the exit status, which is 0 only while this is still
// zero.
int g_failures = 0;

void Check(bool ok, const std::string &what)
{
    if (!ok) {
        ++g_failures;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

// Makes raw bytes readable in a failure message: 0x20 to 0x7E stay as they are and the rest become
// \x with two hex digits, so the byte E9 is shown as \xE9. A backslash in the text is itself
// printable and is not doubled.
std::string Shown(const std::string &bytes)
{
    std::string shown;
    for (const char c : bytes) {
        // Where char is signed, 0xE9 would be negative and reach %02X sign-extended, as FFFFFFE9
        // instead of E9.
        const auto b = static_cast<unsigned char>(c);
        char hex[8];
        std::snprintf(hex, sizeof hex, b >= 0x20 && b < 0x7f ? "%c" : "\\x%02X", b);
        shown += hex;
    }
    return shown;
}

// --- Character sets

const std::string kReplacement = "\xEF\xBF\xBD";

// Both texts are built from string literals, so a zero byte would end them early; a case that
// needs one must give std::string an explicit length.
struct DecodeCase {
    const char *charset;
    std::string bytes;
    std::string utf8;
};

// Code pages that every Windows has but Wine does not: there they are left out, and said so.
const char *const kMissingInWine[] = {"GB18030", "ISO-2022-JP"};

// Whether the set is known; false (and said so) when it is one that Wine lacks.
bool Available(const char *charset)
{
    // The decoder is asked before the list, so a system that does have these code pages runs their
    // cases too.
    if (platform::CharsetDecoder(charset).IsOpen())
        return true;
#ifdef _WIN32
    // The comparison is exact, so a name in the list must be spelled as in the case table.
    for (const char *missing : kMissingInWine) {
        if (std::strcmp(charset, missing) == 0) {
            std::printf("SKIP: %s: no such code page on this system\n", charset);
            return false;
        }
    }
#endif
    return true; // and fails below
}

// What cannot be decoded must become U+FFFD (EF BF BD in UTF-8) while the text around it survives.
// The number of marks is part of the expectation: E2 82 cut short gives two, the surrogate ED A0
// 80 gives three, and the lone CP932 lead byte 93 gives one. Literals are split where a hex digit
// follows an escape, as between \xFF and b, because \x takes in all hex digits after it.
const DecodeCase kDecodeCases[] = {
    {"WINDOWS-1252", "caf\xE9 \x80 \x9F", "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8"},
    {"WINDOWS-1252", "a\x81z", "a" + kReplacement + "z"}, // a byte the set leaves undefined
    {"WINDOWS-1251", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},
    {"ISO-8859-2", "\xB1\xE6", "\xC4\x85\xC4\x87"},
    {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
    {"UTF-8", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"}, // through UTF-16 and back
    {"UTF-8",
     "a\xFF"
     "b",
     "a" + kReplacement + "b"},
    {"UTF-8", "ab\xE2\x82", "ab" + kReplacement + kReplacement},           // cut short at the end
    {"UTF-8", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement}, // a surrogate is no text
    {"CP932", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"CP932", "\x93\xFA\x93", "\xE6\x97\xA5" + kReplacement}, // a lead byte alone at the end
    {"EUC-JP", "\xC6\xFC\xCB\xDC", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"GB18030", "\xC4\xE3\xBA\xC3", "\xE4\xBD\xA0\xE5\xA5\xBD"},
    {"BIG5", "\xA4\xA4\xA4\xE5", "\xE4\xB8\xAD\xE6\x96\x87"},
    {"EUC-KR", "\xC7\xD1\xB1\xDB", "\xED\x95\x9C\xEA\xB8\x80"},
    {"ISO-2022-JP", "\x1B$BF|K\\\x1B(B", "\xE6\x97\xA5\xE6\x9C\xAC"},
};

void TestCharsets()
{
    for (const DecodeCase &c : kDecodeCases) {
        if (!Available(c.charset))
            continue;
        const platform::CharsetDecoder decoder(c.charset);
        // Available lets an unknown set through when it is not on the list of missing ones, so
        // this is where such a set is reported.
        Check(decoder.IsOpen(), std::string(c.charset) + " is known");
        const std::string got = decoder.ToUtf8(c.bytes);
        Check(got == c.utf8,
              std::string(c.charset) + " decodes " + Shown(c.bytes) + " as " + Shown(c.utf8) + ", not " + Shown(got));
    }
    // Every printable ASCII byte reads as itself in the sets that hold ASCII.
    std::string ascii;
    // The loop stops before 0x7F, which gives 95 characters. Backslash (0x5C) and tilde (0x7E) are
    // among them, the two that Japanese sets are known to read as other signs.
    for (char c = 0x20; c < 0x7f; ++c)
        ascii += c;
    // For a set that is left out, the || stops before a decoder is made and the check counts as
    // passed.
    for (const char *charset : {"WINDOWS-1252", "UTF-8", "KOI8-R", "CP932", "GB18030", "BIG5", "EUC-KR"})
        Check(!Available(charset) || platform::CharsetDecoder(charset).ToUtf8(ascii) == ascii,
              std::string(charset) + " keeps ASCII");
    // Each call starts afresh: a shift left open by one text does not carry into the next.
    if (Available("ISO-2022-JP")) {
        const platform::CharsetDecoder jis("ISO-2022-JP");
        // ESC $ B switches to two-byte characters and F| is one of them; the text then ends
        // without the ESC ( B that switches back. Had the shift lasted, the K and backslash of the
        // next call would be read as one character, as they are in the case table, and not as
        // themselves.
        jis.ToUtf8("\x1B$BF|");
        Check(jis.ToUtf8("K\\") == "K\\", "a fresh start for every text");
    }
    for (const char *unknown : {"NO-SUCH-SET", ""}) {
        const platform::CharsetDecoder decoder(unknown);
        // An unknown name must both say that it is not open and give an empty text; passing "abc"
        // through undecoded would fail.
        Check(!decoder.IsOpen() && decoder.ToUtf8("abc").empty(), std::string("'") + unknown + "' is no set");
    }
}

// --- Memory for large tables

void TestMemory()
{
    const size_t page = platform::PageSize();
    // n & (n - 1) clears the lowest set bit, so it is zero just for powers of two and for zero,
    // which the first test rules out: 4096 & 4095 is 0, but 6144 & 6143 is 4096.
    Check(page >= 4096 && (page & (page - 1)) == 0, "a page is a power of two");

    // A large block costs nothing until touched and reads as zeros.
    const size_t large = size_t(512) << 20;
    // 512 MiB, of which the test reads three bytes and writes one, so it touches only a few pages
    // itself.
    auto *huge = static_cast<unsigned char *>(platform::AllocateZeroed(large));
    Check(huge != nullptr, "a large block is set aside");
    // Check only counts a failure and does not leave the function, so a null block has to be kept
    // out of the lines below.
    if (huge) {
        Check(huge[0] == 0 && huge[large / 2] == 0 && huge[large - 1] == 0, "a new block reads as zeros");
        huge[large - 1] = 7;
        Check(huge[large - 1] == 7, "its last page is usable");
        platform::FreeZeroed(huge, large);
    }

    // Discarding keeps the parts of pages at either end and leaves the block usable.
    const size_t bytes = 16 * page;
    auto *block = static_cast<unsigned char *>(platform::AllocateZeroed(bytes));
    Check(block != nullptr, "a block is set aside");
    if (block) {
        std::memset(block, 0xAB, bytes);
        // The range runs from the middle of page 0 to the middle of page 3, so only pages 1 and 2
        // lie wholly inside it. With pages of 4096 bytes it covers 2048 to 14335, and the whole
        // pages are 4096 to 12287.
        platform::DiscardPages(block + page / 2, 3 * page);
        // block[page - 1] is inside the range and must still survive, because its page also holds
        // bytes from before the range. Rounding the start down instead of up would lose it.
        Check(block[0] == 0xAB && block[page - 1] == 0xAB, "the part of a page before the range is kept");
        // These are the first byte after the range, the last byte of page 3, and the last byte of
        // the block.
        Check(block[3 * page + page / 2] == 0xAB && block[4 * page - 1] == 0xAB && block[bytes - 1] == 0xAB,
              "the part of a page after the range is kept");
        // What pages 1 and 2 read as after the discard is left open; they only have to take new
        // bytes and give them back.
        std::memset(block + page, 0xCD, 2 * page);
        Check(block[page] == 0xCD && block[3 * page - 1] == 0xCD, "discarded pages are usable again");
        platform::FreeZeroed(block, bytes);
    }

    // Ordinary memory the program is about to free is discarded the same way.
    std::vector<unsigned char> heap(64 * page, 0x5A);
    // The old contents count as lost from here on, so both ends are written before they are read.
    platform::DiscardPages(heap.data(), heap.size());
    heap.back() = 1;
    heap.front() = 2;
    Check(heap.back() == 1 && heap.front() == 2, "discarded heap memory is usable");
}

// --- Plain files

enum class Place { Nothing, File, Folder, Device, LinkToFile };

// One open and what must come of it: TestFiles sets up the place, opens it with the access,
// compares the failure, writes the text through the descriptor and then reads the file afresh.
struct OpenCase {
    const char *what;
    Place place;
    platform::FileAccess access;
    platform::OpenFailure failure;
    const char *written; // written after the open
    const char *after;   // the file's text afterwards; null: not looked at
};

// Sets all six flags itself, so the rows do not depend on the defaults of FileAccess. The flags go
// by position: Access(false, true, false, true) is writing with truncation.
platform::FileAccess Access(bool read, bool write, bool append = false, bool truncate = false, bool newOnly = false,
                            bool refuseLinks = false)
{
    platform::FileAccess access;
    access.read = read;
    access.write = write;
    access.append = append;
    access.truncate = truncate;
    access.newOnly = newOnly;
    access.refuseLinks = refuseLinks;
    return access;
}

using platform::OpenFailure;
// Writing without truncating replaces only as many bytes as are written, so "N" over "old" leaves
// "Nld", while appending "new" leaves "oldnew". The link refused for writing also asks for
// truncation, and its target must still hold "old": the refusal has to come before anything is
// emptied.
const OpenCase kOpenCases[] = {
    {"reading a file", Place::File, Access(true, false), OpenFailure::None, "", "old"},
    {"reading nothing", Place::Nothing, Access(true, false), OpenFailure::System, "", nullptr},
    {"writing a new file", Place::Nothing, Access(false, true), OpenFailure::None, "new", "new"},
    {"writing over the start", Place::File, Access(false, true), OpenFailure::None, "N", "Nld"},
    {"writing an emptied file", Place::File, Access(false, true, false, true), OpenFailure::None, "new", "new"},
    {"appending", Place::File, Access(false, true, true), OpenFailure::None, "new", "oldnew"},
    {"reading and writing", Place::File, Access(true, true), OpenFailure::None, "N", "Nld"},
    {"only a new file, one is there", Place::File, Access(false, true, false, false, true), OpenFailure::System, "",
     "old"},
    {"only a new file", Place::Nothing, Access(false, true, false, false, true), OpenFailure::None, "new", "new"},
    {"reading a folder", Place::Folder, Access(true, false), OpenFailure::NotPlainFile, "", nullptr},
    {"writing a folder", Place::Folder, Access(false, true, false, true), OpenFailure::NotPlainFile, "", nullptr},
    {"reading a device", Place::Device, Access(true, false), OpenFailure::NotPlainFile, "", nullptr},
    {"writing a device", Place::Device, Access(false, true), OpenFailure::NotPlainFile, "", nullptr},
    {"a link followed", Place::LinkToFile, Access(true, false), OpenFailure::None, "", "old"},
    {"a link refused", Place::LinkToFile, Access(true, false, false, false, false, true), OpenFailure::SymbolicLink, "",
     "old"},
    {"a link refused for writing", Place::LinkToFile, Access(false, true, false, true, false, true),
     OpenFailure::SymbolicLink, "", "old"},
};

// Binary mode keeps Windows from changing line ends. A path that cannot be opened gives an empty
// text, which matches none of the texts in the table and so fails the comparison.
std::string TextOf(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the case opens it.
void Put(const fs::path &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// Makes a symbolic link; false when this system makes none, and then says so. Linux always makes one; Windows
// needs the right to (developer mode), and Wine says it made one but makes nothing. MinGW's library makes none.
bool MakeLink(const fs::path &target, const fs::path &link)
{
#ifdef _WIN32
    // CreateSymbolicLinkW takes the link first and the target second, the reverse of
    // create_symlink below.
    const bool made = CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(),
                                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // Success is not taken from the return value alone: something must be at the path, and it must
    // be a reparse point.
    const DWORD attributes = GetFileAttributesW(link.wstring().c_str());
    if (made && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    std::printf("SKIP: no symbolic link made here (error %lu)\n", made ? 0UL : GetLastError());
    return false;
#else
    // With an error_code the call does not throw, so a failure costs this one case and not the
    // rest of the run.
    std::error_code error;
    fs::create_symlink(target, link, error);
    Check(!error, "the link is made (" + error.message() + ")");
    return !error;
#endif
}

// A folder no other run of this test uses.
fs::path OwnFolder()
{
    std::random_device random;
    for (;;) {
        fs::path folder = fs::temp_directory_path() / ("trawlix-platform-" + std::to_string(random()));
        // create_directory returns false when the folder already exists, and another number is
        // drawn. Creating the folder is itself the test for a free name, so two runs cannot both
        // take the same one. Other errors throw and end up in main.
        if (fs::create_directory(folder))
            return folder;
    }
}

void TestFiles(const fs::path &folder)
{
    int n = 0;
    for (const OpenCase &c : kOpenCases) {
        // The count goes up here and the next line uses the same value, so the first case gets
        // target1 and case1, and no case meets what an earlier one left.
        const fs::path target = folder / ("target" + std::to_string(++n));
        fs::path path = folder / ("case" + std::to_string(n));
        switch (c.place) {
        case Place::Nothing:
            break;
        case Place::File:
            Put(path, "old");
            break;
        case Place::Folder:
            fs::create_directory(path);
            break;
        // The system's null device takes the place of the path in the test folder, so nothing is
        // created for this case.
        case Place::Device:
#ifdef _WIN32
            path = "NUL";
#else
            path = "/dev/null";
#endif
            break;
        case Place::LinkToFile: {
            Put(target, "old");
            // Inside the switch, continue goes on with the next case of the loop; a break would
            // leave only the switch and open a path with no link there.
            if (!MakeLink(target, path))
                continue;
            break;
        }
        }
        // No case expects Unusable, so an open that leaves the failure unset is caught by the
        // comparison.
        platform::OpenFailure failure = platform::OpenFailure::Unusable;
        std::string message;
        // u8string gives UTF-8 whatever the system's own encoding is, but its elements are char8_t
        // and have to be copied into a std::string.
        const std::u8string name = path.u8string();
        const int fd = platform::OpenPlainFile(std::string(name.begin(), name.end()), c.access, &failure, &message);
        Check(failure == c.failure, std::string(c.what) + ": failure " + std::to_string(int(failure)) + " " + message
                                        + ", expected " + std::to_string(int(c.failure)));
        Check((fd >= 0) == (c.failure == platform::OpenFailure::None), std::string(c.what) + ": descriptor");
        // A message belongs to System failures alone: it must be empty after a successful open and
        // after a refused folder, device or link.
        Check((failure == platform::OpenFailure::System) == !message.empty(), std::string(c.what) + ": words");
        if (fd >= 0) {
            if (c.access.read && !c.access.write) {
                char buffer[16] = {};
                // The files read here hold "old", so asking for 16 bytes and getting 3 also shows
                // that nothing follows. The zeroed buffer then ends in a null; a full read fails
                // the count first and is never taken as a string.
                Check(read(fd, buffer, sizeof buffer) == 3 && std::string(buffer) == "old",
                      std::string(c.what) + ": read");
            }
            const auto length = static_cast<unsigned>(std::strlen(c.written));
            if (length > 0)
                Check(write(fd, c.written, length) == int(length), std::string(c.what) + ": written");
            if (c.access.write)
                Check(platform::SyncFile(fd), std::string(c.what) + ": synced");
            platform::CloseFile(fd);
        }
        if (c.after) {
            // For a link the target is read, which shows that the file behind a refused link is
            // unchanged.
            const fs::path shown = c.place == Place::LinkToFile ? target : path;
            Check(TextOf(shown) == c.after,
                  std::string(c.what) + ": the file holds " + c.after + ", not " + TextOf(shown));
        }
    }
}

// --- Sockets

void TestSockets()
{
    // AF_INET and SOCK_STREAM are 2 and 1 on both systems.
    const platform::Socket socket = platform::OpenSocket(2, 1, 0);
    Check(socket != platform::kNoSocket, "a socket is made");
    if (socket != platform::kNoSocket) {
        // An inherited socket would stay open in the child after this program had closed its own.
        Check(!platform::IsInherited(socket), "a started program does not inherit the socket");
        platform::CloseSocket(socket);
    }
}

#ifdef TRAWLIX_SOURCE_DIR
// --- Headers of one system only stay inside the seam

const char *const kSystemOnlyHeaders[] = {
    "unistd.h", "fcntl.h",   "sys/",       "iconv.h",    "dlfcn.h",    "poll.h",      "signal.h",  "pwd.h",
    "grp.h",    "dirent.h",  "termios.h",  "spawn.h",    "pthread.h",  "semaphore.h", "syslog.h",  "netdb.h",
    "netinet/", "arpa/",     "langinfo.h", "windows.h",  "winsock2.h", "ws2tcpip.h",  "winbase.h", "io.h",
    "direct.h", "process.h", "shlobj.h",   "shellapi.h", "objbase.h",  "aclapi.h",
};

// The system-only headers that `file` includes.
std::vector<std::string> SystemOnlyIncludes(const fs::path &file)
{
    std::vector<std::string> found;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::string lower;
        for (const char c : line) {
            // Blanks are dropped and letters lowered before anything is compared, so "#  include
            // <Windows.h>" becomes "#include<windows.h>".
            if (c != ' ' && c != '\t')
                lower += char(std::tolower(static_cast<unsigned char>(c)));
        }
        // The directive must open the line and use angle brackets; quoted includes are passed
        // over.
        if (lower.rfind("#include<", 0) != 0)
            continue;
        // "#include<" is nine characters long, so the name starts at index 9 and still carries its
        // closing bracket.
        const std::string name = lower.substr(9);
        for (const char *header : kSystemOnlyHeaders) {
            // Only the beginning has to match: "sys/" covers sys/stat.h, while "io.h" does not
            // catch stdio.h.
            if (name.rfind(header, 0) == 0)
                found.push_back(line);
        }
    }
    return found;
}

void TestHeaders()
{
    const fs::path source = TRAWLIX_SOURCE_DIR;
    const fs::path seam = source / "src/base/platform";
    int files = 0;
    for (const char *layer : {"src/base", "src/gui"}) {
        for (const auto &entry : fs::recursive_directory_iterator(source / layer)) {
            // The paths are compared part by part as text, so the seam must be built from the same
            // source path as the layers. Only files directly in that folder are left out; one in a
            // folder below it would be scanned.
            if (!entry.is_regular_file() || entry.path().parent_path() == seam)
                continue;
            ++files;
            for (const std::string &line : SystemOnlyIncludes(entry.path()))
                Check(false, entry.path().string() + " includes a header of one system: " + line);
        }
    }
    // A scan that met no files would find no forbidden header either and pass, so a least number
    // is asked for.
    Check(files > 50, "the layers are found");
    // The scan finds what the seam itself includes.
    Check(SystemOnlyIncludes(seam / "PlatformPosix.cpp").size() >= 5
              && SystemOnlyIncludes(seam / "PlatformWindows.cpp").size() >= 3,
          "the scan finds system headers");
}
#endif
} // namespace

int main()
{
    // The filesystem calls may throw; caught here, that becomes a counted failure and the closing
    // line is still printed.
    try {
        const fs::path folder = OwnFolder();
        TestCharsets();
        TestMemory();
        TestFiles(folder);
        TestSockets();
#ifdef TRAWLIX_SOURCE_DIR
        // The scan reads the source tree, so it is built only where the build says where that is.
        TestHeaders();
#endif
        // A folder that cannot be removed is no failure of the platform code and is not counted.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    } catch (const std::exception &error) {
        Check(false, std::string("no exception: ") + error.what());
    }
    std::printf("%s: %d failure(s)\n", g_failures == 0 ? "PASS" : "FAIL", g_failures);
    return g_failures == 0 ? 0 : 1;
}
