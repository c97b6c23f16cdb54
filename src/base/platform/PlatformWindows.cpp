// The Windows side of the platform seam (Platform.h), on the Win32 API and the C runtime only.
#include "base/platform/Platform.h"

// Winsock 2 before windows.h, which would bring the old one.
#include <winsock2.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {
std::wstring Wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(std::max(n, 0)), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

// A lone surrogate becomes U+FFFD.
std::string Utf8(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string SystemMessage(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message = n > 0 && text ? std::wstring(text, n) : L"Error " + std::to_wstring(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return Utf8(message) + ".";
}
} // namespace

// --- Character sets

namespace {
// How one code page is read.
struct CodePage {
    UINT number = 0;         // 0: none
    bool checked = true;     // Windows reports the bytes it cannot read
    bool windowsSet = false; // a windows-125x set: a C1 control it gives stands for a byte the set leaves undefined
    int longest = 1;         // bytes in its longest character
};

struct CodePageName {
    const char *name;
    UINT codePage;
};
// iconv's names for the character sets that pages and the detector name, and the code page of each.
// clang-format off
constexpr CodePageName kCodePages[] = {
    {"UTF-8", CP_UTF8},          {"WINDOWS-1250", 1250},     {"WINDOWS-1251", 1251},   {"WINDOWS-1252", 1252},
    {"WINDOWS-1253", 1253},      {"WINDOWS-1254", 1254},     {"WINDOWS-1255", 1255},   {"WINDOWS-1256", 1256},
    {"WINDOWS-1257", 1257},      {"WINDOWS-1258", 1258},     {"CP1250", 1250},         {"CP1251", 1251},
    {"CP1252", 1252},            {"CP1253", 1253},           {"CP1254", 1254},         {"CP1255", 1255},
    {"CP1256", 1256},            {"CP1257", 1257},           {"CP1258", 1258},         {"WINDOWS-874", 874},
    {"CP874", 874},              {"TIS-620", 874},           {"ISO-8859-2", 28592},    {"ISO-8859-3", 28593},
    {"ISO-8859-4", 28594},       {"ISO-8859-5", 28595},      {"ISO-8859-6", 28596},    {"ISO-8859-7", 28597},
    {"ISO-8859-8", 28598},       {"ISO-8859-8-I", 38598},    {"ISO-8859-9", 28599},    {"ISO-8859-13", 28603},
    {"ISO-8859-15", 28605},      {"KOI8-R", 20866},          {"KOI8-U", 21866},        {"IBM866", 866},
    {"CP866", 866},              {"IBM855", 855},            {"CP855", 855},           {"IBM852", 852},
    {"CP852", 852},              {"MACCYRILLIC", 10007},     {"X-MAC-CYRILLIC", 10007}, {"MACINTOSH", 10000},
    {"CP932", 932},              {"SHIFT_JIS", 932},         {"EUC-JP", 20932},        {"ISO-2022-JP", 50220},
    {"GB2312", 936},             {"GBK", 936},               {"CP936", 936},           {"GB18030", 54936},
    {"BIG5", 950},               {"BIG5-HKSCS", 950},        {"CP950", 950},           {"EUC-KR", 949},
    {"CP949", 949},              {"UHC", 949},               {"HZ-GB-2312", 52936},    {"ISO-2022-KR", 50225},
};
// clang-format on

// Code pages that keep a shift state: Windows takes no MB_ERR_INVALID_CHARS for them, so it replaces what they
// cannot read in its own way.
bool Stateful(UINT codePage) { return (codePage >= 50220 && codePage <= 50229) || codePage == 52936; }

bool WindowsSet(UINT codePage) { return codePage == 874 || (codePage >= 1250 && codePage <= 1258); }

// The characters of one piece of `bytes`, or false when they are not all readable.
bool Decode(const CodePage &c, const char *bytes, int n, std::wstring &out)
{
    const DWORD flags = c.checked ? MB_ERR_INVALID_CHARS : 0;
    const int size = MultiByteToWideChar(c.number, flags, bytes, n, nullptr, 0);
    if (size <= 0)
        return false;
    std::wstring piece(size_t(size), L'\0');
    if (MultiByteToWideChar(c.number, flags, bytes, n, piece.data(), size) != size)
        return false;
    if (c.windowsSet) {
        for (int i = 0; i < n; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte >= 0x80 && byte < 0xA0 && size_t(i) < piece.size() && piece[size_t(i)] == wchar_t(byte))
                return false;
        }
    }
    out += piece;
    return true;
}
} // namespace

struct CharsetDecoder::Converter : CodePage {};

CharsetDecoder::CharsetDecoder(const std::string &charset) : m_converter(new Converter)
{
    std::string upper = charset;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    for (const CodePageName &known : kCodePages) {
        if (upper != known.name)
            continue;
        CPINFO info{};
        if (!IsValidCodePage(known.codePage) || !GetCPInfo(known.codePage, &info))
            return; // not installed on this system
        m_converter->number = known.codePage;
        m_converter->checked = !Stateful(known.codePage);
        m_converter->windowsSet = WindowsSet(known.codePage);
        m_converter->longest = known.codePage == CP_UTF8 || known.codePage == 54936 ? 4 : int(info.MaxCharSize);
        return;
    }
}

CharsetDecoder::~CharsetDecoder() = default;

bool CharsetDecoder::IsOpen() const { return m_converter->number != 0; }

std::string CharsetDecoder::ToUtf8(std::string_view bytes) const
{
    const Converter &c = *m_converter;
    if (c.number == 0 || bytes.empty())
        return {};
    if (bytes.size() > 0x7fffffff)
        return "\xEF\xBF\xBD"; // past what one call takes; no answer is that long
    std::wstring text;
    // A stateful set is read in one go, as far as Windows can read it.
    if (!c.checked) {
        if (!Decode(c, bytes.data(), int(bytes.size()), text))
            text = L"\xFFFD";
        return Utf8(text);
    }
    // Most text reads whole; otherwise it goes a character at a time, the shortest readable piece at each place.
    if (Decode(c, bytes.data(), int(bytes.size()), text))
        return Utf8(text);
    for (size_t at = 0; at < bytes.size();) {
        int n = 1;
        while (n <= c.longest && at + size_t(n) <= bytes.size() && !Decode(c, bytes.data() + at, n, text))
            ++n;
        if (n > c.longest || at + size_t(n) > bytes.size()) {
            text += L'\xFFFD';
            n = 1;
        }
        at += size_t(n);
    }
    return Utf8(text);
}

// --- Memory for large tables

std::size_t PageSize()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwPageSize;
}

void *AllocateZeroed(std::size_t bytes)
{
    // Committed pages are given memory only when first touched.
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeZeroed(void *block, std::size_t) { VirtualFree(block, 0, MEM_RELEASE); }

void DiscardPages(void *start, std::size_t bytes)
{
    const auto [from, length] = WholePagesWithin(start, bytes, PageSize());
    if (length > 0)
        VirtualAlloc(reinterpret_cast<void *>(from), length, MEM_RESET, PAGE_READWRITE);
}

// --- Plain files

int OpenPlainFile(const std::string &utf8Path, const FileAccess &access, OpenFailure *failure,
                  std::string *systemMessage)
{
    *failure = OpenFailure::None;
    DWORD rights = 0;
    if (access.read || !access.write)
        rights |= GENERIC_READ;
    if (access.write)
        rights |= GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if (access.write)
        disposition = access.newOnly ? CREATE_NEW : OPEN_ALWAYS;
    // A folder opens as a handle too (backup semantics) and is refused below by what it is, as a link is when
    // the link itself is opened.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
    if (access.refuseLinks)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    // Not inherited by programs started later; shared as files are on Linux.
    const HANDLE handle =
        CreateFileW(Wide(utf8Path).c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_BUSY) {
            *failure = OpenFailure::NotPlainFile;
        } else {
            *failure = OpenFailure::System;
            if (systemMessage)
                *systemMessage = SystemMessage(error);
        }
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info);
    if (known && access.refuseLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        *failure = OpenFailure::SymbolicLink;
        return -1;
    }
    if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        *failure = OpenFailure::NotPlainFile;
        return -1;
    }
    if (access.write && access.truncate && !access.newOnly) {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
            *failure = OpenFailure::System;
            if (systemMessage)
                *systemMessage = SystemMessage(GetLastError());
            CloseHandle(handle);
            return -1;
        }
    }
    int crtFlags = _O_BINARY | _O_NOINHERIT;
    if (!access.write)
        crtFlags |= _O_RDONLY;
    else
        crtFlags |= access.read ? _O_RDWR : _O_WRONLY;
    if (access.append)
        crtFlags |= _O_APPEND;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), crtFlags);
    if (fd < 0) {
        CloseHandle(handle);
        *failure = OpenFailure::Unusable;
        return -1;
    }
    return fd;
}

void CloseFile(int descriptor) { _close(descriptor); }

bool SyncFile(int descriptor)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
}

// --- Sockets

namespace {
// Winsock is started once for the process (libcurl starts it too: the count only grows).
bool SocketsStarted()
{
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
} // namespace

Socket OpenSocket(int family, int type, int protocol)
{
    if (!SocketsStarted())
        return kNoSocket;
    return WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

void CloseSocket(Socket socket) { closesocket(socket); }

bool IsInherited(Socket socket)
{
    DWORD flags = 0;
    return GetHandleInformation(reinterpret_cast<HANDLE>(socket), &flags) && (flags & HANDLE_FLAG_INHERIT);
}

} // namespace platform
