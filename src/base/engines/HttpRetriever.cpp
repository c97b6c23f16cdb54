#include "base/engines/HttpRetriever.h"

#include "base/engines/CurlMulti.h"
#include "base/files/FreshFile.h"
#include "base/platform/Platform.h"
#include "base/text/LocalBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <cstring>

namespace {
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool MustEscape(unsigned char c)
{
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}': case '#':
        return true;
    default:
        return false;
    }
}

// The status text of each way curl can end a transfer; anything else is a failed connection.
struct ErrorText {
    CURLcode error;
    const char *text;
};
constexpr ErrorText kErrorTexts[] = {
    {CURLE_COULDNT_CONNECT, "Connection refused."},
    {CURLE_COULDNT_RESOLVE_HOST, "Host not found."},
    {CURLE_PARTIAL_FILE, "Connection lost."},
    {CURLE_RECV_ERROR, "Connection lost."},
    {CURLE_SEND_ERROR, "Connection lost."},
    {CURLE_GOT_NOTHING, "Connection lost."},
    {CURLE_OPERATION_TIMEDOUT, "Timed out."},
    {CURLE_TOO_MANY_REDIRECTS, "Too many redirects."},
    {CURLE_SSL_CONNECT_ERROR, "Secure connection failed."},
    {CURLE_PEER_FAILED_VERIFICATION, "Secure connection failed."},
    {CURLE_SSL_CACERT_BADFILE, "Secure connection failed."},
    {CURLE_FILESIZE_EXCEEDED, "Answer too large."},
    {CURLE_WEIRD_SERVER_REPLY, "Unreadable answer."},
    {CURLE_UNSUPPORTED_PROTOCOL, "Unreadable answer."},
    {CURLE_BAD_CONTENT_ENCODING, "Unreadable answer."},
    {CURLE_OUT_OF_MEMORY, "Unreadable answer."},
};

QString ErrorStatus(CURLcode error)
{
    for (const ErrorText &entry : kErrorTexts) {
        if (entry.error == error)
            return QLatin1String(entry.text);
    }
    return QStringLiteral("Connection failed.");
}

// The value of `name` (lower case, with its colon) in a header line, trimmed; empty when the line is another one.
QByteArray HeaderValue(const QByteArray &line, const char *name)
{
    const qsizetype length = qsizetype(qstrlen(name));
    if (line.size() < length || qstrnicmp(line.constData(), name, length) != 0)
        return {};
    return line.mid(length).trimmed();
}

// The charset parameter of a Content-Type value, without quotes; empty when there is none.
QByteArray CharsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        if (part.size() > 8 && qstrnicmp(part.constData(), "charset=", 8) == 0) {
            QByteArray value = part.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

void InitCurlOnce()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}
} // namespace

// libcurl's callbacks, with the types it calls them with.
struct CurlCallbacks {
    static size_t Header(char *data, size_t size, size_t count, void *self)
    {
        const QByteArray line = QByteArray::fromRawData(data, qsizetype(size) * qsizetype(count));
        return static_cast<HttpRetriever *>(self)->TakeHeaderLine(line);
    }
    static size_t Body(char *data, size_t size, size_t count, void *self)
    {
        return static_cast<HttpRetriever *>(self)->TakeBody(data, size * count);
    }
    // The request's head has gone out, or bytes of the answer after its head came in, as sent (a chunked body
    // with its framing).
    static int Debug(CURL *, curl_infotype type, char *, size_t size, void *self)
    {
        auto *http = static_cast<HttpRetriever *>(self);
        if (type == CURLINFO_HEADER_OUT)
            http->Queue(4);
        else if (type == CURLINFO_DATA_IN && (http->m_rawBody += qint64(size)) > HttpRetriever::kRawBodyCap)
            http->Refuse(QStringLiteral("Answer too large."));
        return 0;
    }
    // Called as the transfer goes on: a refusal recorded where curl cannot be stopped stops it here.
    static int Progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<HttpRetriever *>(self)->m_refusal.isEmpty() ? 0 : 1;
    }
    // The host's address is known and a connection to it begins.
    static curl_socket_t OpenSocket(void *self, curlsocktype, curl_sockaddr *address)
    {
        auto *http = static_cast<HttpRetriever *>(self);
        http->Queue(3);
        http->Queue(1);
        // Not inherited by the browser the page is later opened in.
        return platform::OpenSocket(address->family, address->socktype, address->protocol);
    }
};

HttpRetriever::HttpRetriever(QObject *parent)
    : QObject(parent),
      m_multi(new CurlMulti([this](CURL *easy, CURLcode result) { OnEnded(easy, int(result)); },
                            [this] { ScheduleDelivery(); }, this))
{
    InitCurlOnce();
}

HttpRetriever::~HttpRetriever() { CancelTransfer(); }

void HttpRetriever::SetOutputFile(const QString &path) { m_outputPath = path; }

QByteArray HttpRetriever::DeclaredCharset() const { return m_headEnded ? m_charset : QByteArray(); }

QByteArray HttpRetriever::EncodeUrl(const QString &url)
{
    const QByteArray raw = LocalBytesFromText(url);
    QByteArray out;
    out.reserve(raw.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        const bool keptEscape = c == '%' && i + 2 < raw.size() && IsHex(raw[i + 1]) && IsHex(raw[i + 2]);
        if (MustEscape(c) || (c == '%' && !keptEscape)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    return out;
}

void HttpRetriever::StartRetrieval(const QString &url)
{
    CancelTransfer();
    const quint64 id = ++m_transferId;
    m_target = EncodeUrl(url);
    const QUrl target = QUrl::fromEncoded(m_target, QUrl::StrictMode);
    m_busy = true;
    m_written = 0;
    m_headBytes = 0;
    m_rawBody = 0;
    m_failed = false;
    m_startFailure.clear();
    m_phases.clear();
    std::fill(std::begin(m_phaseQueued), std::end(m_phaseQueued), false);
    m_refusal.clear();
    m_status = 0;
    m_encoding.clear();
    m_charset.clear();
    m_location.clear();
    m_redirected = false;
    m_headEnded = false;
    m_ended = false;
    const QString scheme = target.scheme();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // The answer's file is made before anything is sent: an answer that cannot be kept is never asked for.
    if (!target.isValid() || !web || target.host().isEmpty())
        m_startFailure = QStringLiteral("Bad address.");
    else if (!QFileInfo(m_outputPath).dir().exists())
        m_startFailure = QStringLiteral("No Queries folder.");
    else if (!OpenFreshFile(m_file, m_outputPath, QIODevice::Unbuffered))
        m_startFailure = QStringLiteral("Can't save answer.");
    // Start on the next pass of the event loop, so that the caller goes on at once.
    QTimer::singleShot(0, this, [this, id] { Begin(id); });
}

void HttpRetriever::Begin(quint64 id)
{
    if (id != m_transferId || !m_busy)
        return;
    if (!m_startFailure.isEmpty()) {
        Fail(m_startFailure);
        return;
    }
    emit PhaseReport(2);
    if (id != m_transferId)
        return;
    CURL *easy = curl_easy_init();
    if (!easy) {
        Fail(QStringLiteral("Connection failed."));
        return;
    }
    m_easy = easy;
    m_headers = curl_slist_append(nullptr, "Accept-Encoding: identity");
    m_curlError[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_curlError);
    curl_easy_setopt(easy, CURLOPT_URL, m_target.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Trawlix/1.0");
    // The body is saved as it comes: a compressed one could not be read, and its size would escape the cap.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kBodyCap));
    // The program reads no environment: no proxy from it.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A cancel during a slow name lookup leaves the lookup's thread behind instead of waiting for it.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // Every search gets fresh connections: nothing a server left half-said carries over.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlCallbacks::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlCallbacks::Body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlCallbacks::OpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    // The debug callback is how curl tells that the request went out; it needs the verbose switch.
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &CurlCallbacks::Debug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlCallbacks::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (!m_multi->Add(easy))
        Fail(QStringLiteral("Connection failed."));
}

void HttpRetriever::Queue(int phase)
{
    if (m_phaseQueued[phase])
        return;
    m_phaseQueued[phase] = true;
    m_phases.push_back(phase);
}

// Ends the transfer from inside a callback, with the text the status line will show.
size_t HttpRetriever::Refuse(const QString &text)
{
    if (m_refusal.isEmpty())
        m_refusal = text;
    return 0;
}

// Each line of every answer's head, the status line and the blank line that ends the head included.
size_t HttpRetriever::TakeHeaderLine(const QByteArray &line)
{
    m_headBytes += line.size();
    if (m_headBytes > kHeadCap)
        return Refuse(QStringLiteral("Answer too large."));
    if (line.startsWith("HTTP/")) {
        // A new answer begins (after a redirect or an interim answer): what the last one said no longer holds.
        const QList<QByteArray> parts = line.simplified().split(' ');
        m_status = parts.size() > 1 ? parts[1].toInt() : 0;
        m_encoding.clear();
        m_charset.clear();
        m_location.clear();
        m_headEnded = false;
    } else if (const QByteArray type = HeaderValue(line, "content-type:"); !type.isEmpty()) {
        m_charset = CharsetOf(type);
    } else if (const QByteArray encoding = HeaderValue(line, "content-encoding:"); !encoding.isEmpty()) {
        m_encoding = encoding.toLower();
    } else if (const QByteArray location = HeaderValue(line, "location:"); !location.isEmpty()) {
        // curl follows the first target a head names, so that is the one the check below judges.
        if (m_location.isEmpty())
            m_location = location;
    } else if (line == "\r\n" || line == "\n") {
        if (m_status >= 400)
            return Refuse(QStringLiteral("Server error %1.").arg(m_status));
        // Nothing is ever asked conditionally: a "not modified" has no page to stand for.
        if (m_status == 304)
            return Refuse(QStringLiteral("Not modified."));
        // curl follows a redirect that names its target; one that names none leaves no page.
        if (m_status >= 300 && m_location.isEmpty())
            return Refuse(QStringLiteral("Redirect without target."));
        if (m_status >= 300 && !m_location.isEmpty()) {
            // Followed only to the web, and never from a secure address to a plain one.
            char *current = nullptr;
            curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &current);
            const QUrl from = QUrl::fromEncoded(current ? QByteArray(current) : m_target);
            const QString to = from.resolved(QUrl::fromEncoded(m_location)).scheme().toLower();
            const bool web = to == QLatin1String("http") || to == QLatin1String("https");
            if (!web || (from.scheme() == QLatin1String("https") && to == QLatin1String("http")))
                return Refuse(QStringLiteral("Unsafe redirect."));
            m_redirected = true;
        }
        // The final answer's head, neither an interim answer's nor a redirect's: its body follows.
        m_headEnded = m_status >= 200 && m_status < 300;
    }
    return line.size();
}

// Each piece of the final answer's body, into the file.
size_t HttpRetriever::TakeBody(const char *data, size_t size)
{
    if (!m_encoding.isEmpty() && m_encoding != "identity")
        return Refuse(QStringLiteral("Unreadable answer."));
    Queue(5);
    if (m_written + qint64(size) > kBodyCap)
        return Refuse(QStringLiteral("Answer too large."));
    if (m_file.write(data, qint64(size)) != qint64(size))
        return Refuse(QStringLiteral("Can't save answer."));
    m_written += qint64(size);
    return size;
}

void HttpRetriever::OnEnded(CURL *easy, int result)
{
    if (easy != m_easy || m_ended)
        return;
    m_ended = true;
    m_result = result;
}

// The reports go out from a posted event, never from inside the socket notifier that woke curl: a handler that
// yields (the link count) then leaves every other transfer's sockets live.
void HttpRetriever::ScheduleDelivery()
{
    if (m_deliveryQueued || (m_phases.empty() && !m_ended))
        return;
    m_deliveryQueued = true;
    // The queues hold only the current transfer's events (a cancel empties them), so no id is needed here.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_deliveryQueued = false;
            Deliver();
        },
        Qt::QueuedConnection);
}

// Sends what the transfer's callbacks recorded, in order, and then its end; stops as soon as a handler of a
// report has started or cancelled a transfer.
void HttpRetriever::Deliver()
{
    const quint64 id = m_transferId;
    while (!m_phases.empty() && id == m_transferId) {
        const int phase = m_phases.front();
        m_phases.pop_front();
        emit PhaseReport(phase);
    }
    if (id == m_transferId && m_ended && m_easy)
        Finish(m_result);
}

void HttpRetriever::Finish(int result)
{
    if (!m_refusal.isEmpty()) {
        Fail(m_refusal);
        return;
    }
    if (result != CURLE_OK) {
        // curl ends a body whose chunk framing it cannot read as a failed receive; the words tell them apart.
        const bool badFraming = result == CURLE_RECV_ERROR && std::strstr(m_curlError, "chunk") != nullptr;
        Fail(badFraming ? QStringLiteral("Unreadable answer.") : ErrorStatus(CURLcode(result)));
        return;
    }
    // curl takes a connection closed inside a head as the end of an answer without a body.
    if (!m_headEnded) {
        Fail(QStringLiteral("Connection lost."));
        return;
    }
    // A body that was empty never met the test of its encoding.
    if (!m_encoding.isEmpty() && m_encoding != "identity") {
        Fail(QStringLiteral("Unreadable answer."));
        return;
    }
    Succeed();
}

bool HttpRetriever::CloseFile()
{
    if (!m_file.isOpen())
        return false;
    const bool flushed = m_file.flush();
    m_file.close();
    return flushed && m_file.error() == QFileDevice::NoError;
}

// The whole body is on disk: "Finished.", then the end.
void HttpRetriever::Succeed()
{
    const quint64 id = m_transferId;
    DropEasy();
    if (!CloseFile()) {
        Fail(QStringLiteral("Can't save answer."));
        return;
    }
    emit PhaseReport(6);
    if (id == m_transferId)
        End();
}

// The failure's text, then the end. The file goes: a failed transfer leaves no answer to count or scrape.
void HttpRetriever::Fail(const QString &text)
{
    if (!m_busy)
        return;
    const quint64 id = m_transferId;
    DropEasy();
    if (m_file.isOpen())
        m_file.close();
    if (m_startFailure.isEmpty())
        m_file.remove();
    m_failed = true;
    m_charset.clear();
    emit FailureReport(text);
    if (id == m_transferId)
        End();
}

// Reports the end exactly once for the current transfer.
void HttpRetriever::End()
{
    if (!m_busy)
        return;
    m_busy = false;
    emit ActivityReport(0);
}

// The transfer's connection closes at once and curl keeps nothing of it.
void HttpRetriever::DropEasy()
{
    m_phases.clear();
    if (m_easy) {
        CURL *easy = m_easy;
        m_easy = nullptr;
        m_multi->Remove(easy);
        curl_easy_cleanup(easy);
    }
    curl_slist_free_all(m_headers);
    m_headers = nullptr;
}

void HttpRetriever::CancelTransfer()
{
    ++m_transferId;
    DropEasy();
    if (m_file.isOpen())
        m_file.close();
    m_busy = false;
    m_failed = false;
}
