#include "base/engines/HttpRetriever.h"

#include "base/files/FreshFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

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

// The status text of each way a transfer can fail on the network; anything else is a failed connection.
struct ErrorText {
    QNetworkReply::NetworkError error;
    const char *text;
};
constexpr ErrorText kErrorTexts[] = {
    {QNetworkReply::ConnectionRefusedError, "Connection refused."},
    {QNetworkReply::RemoteHostClosedError, "Connection lost."},
    {QNetworkReply::HostNotFoundError, "Host not found."},
    {QNetworkReply::TimeoutError, "Timed out."},
    {QNetworkReply::TooManyRedirectsError, "Too many redirects."},
    {QNetworkReply::InsecureRedirectError, "Unsafe redirect."},
    {QNetworkReply::SslHandshakeFailedError, "Secure connection failed."},
    {QNetworkReply::ProtocolFailure, "Unreadable answer."},
};

QString ErrorStatus(QNetworkReply::NetworkError error)
{
    for (const ErrorText &entry : kErrorTexts) {
        if (entry.error == error)
            return QLatin1String(entry.text);
    }
    return QStringLiteral("Connection failed.");
}

// Why the answer of `reply` is no answer: an HTTP error status, or a body in an encoding that was not asked for.
// Empty when the body may be kept.
QString RefusedAnswer(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return QStringLiteral("Server error %1.").arg(status);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return QStringLiteral("Unreadable answer.");
    return {};
}

// The charset parameter of a Content-Type header, without its quotes.
QByteArray CharsetParameter(const QByteArray &contentType)
{
    for (const QByteArray &parameter : contentType.split(';')) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}
} // namespace

HttpRetriever::HttpRetriever(QNetworkAccessManager *network, QObject *parent) : QObject(parent), m_network(network) {}

HttpRetriever::~HttpRetriever() { CancelTransfer(); }

void HttpRetriever::SetOutputFile(const QString &path) { m_outputPath = path; }

QByteArray HttpRetriever::AnswerCharset() const { return m_answerCharset; }

QByteArray HttpRetriever::EncodeUrl(const QString &url)
{
    const QByteArray raw = url.toLocal8Bit();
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
    m_target = QUrl::fromEncoded(EncodeUrl(url), QUrl::StrictMode);
    m_busy = true;
    m_written = 0;
    m_reading = false;
    m_failed = false;
    m_startFailure.clear();
    m_answerCharset.clear();
    const QString scheme = m_target.scheme();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // The answer's file is made before anything is sent: an answer that cannot be kept is never asked for.
    if (!m_target.isValid() || !web || m_target.host().isEmpty())
        m_startFailure = QStringLiteral("Bad address.");
    else if (!QFileInfo(m_outputPath).dir().exists())
        m_startFailure = QStringLiteral("No Queries folder.");
    else if (!OpenFreshFile(m_file, m_outputPath, QIODevice::Unbuffered))
        m_startFailure = QStringLiteral("Can't save answer.");
    // Start on the next pass of the event loop, so that the caller goes on at once.
    QTimer::singleShot(0, this, [this, id] { BeginLookup(id); });
}

void HttpRetriever::BeginLookup(quint64 id)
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
    m_lookupId = QHostInfo::lookupHost(m_target.host(), this,
                                       [this, id](const QHostInfo &info) { OnLookedUp(id, info); });
}

void HttpRetriever::OnLookedUp(quint64 id, const QHostInfo &info)
{
    if (id != m_transferId || !m_busy)
        return;
    m_lookupId = -1;
    if (info.error() != QHostInfo::NoError) {
        Fail(QStringLiteral("Host not found."));
        return;
    }
    emit PhaseReport(3);
    if (id != m_transferId)
        return;
    SendRequest();
}

void HttpRetriever::SendRequest()
{
    const quint64 id = m_transferId;
    QNetworkRequest request(m_target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Trawlix/1.0"));
    // The body is saved as it comes: a compressed one could not be read, and its size would escape the cap.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    // Memory for a body that arrives faster than it is saved stays bounded.
    reply->setReadBufferSize(kReadBuffer);
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this, id] {
        if (id == m_transferId)
            emit PhaseReport(1);
    });
    connect(reply, &QNetworkReply::requestSent, this, [this, id] {
        if (id == m_transferId)
            emit PhaseReport(4);
    });
    connect(reply, &QIODevice::readyRead, this, [this, id] { OnReadyRead(id); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { OnFinished(id); });
}

void HttpRetriever::OnReadyRead(quint64 id)
{
    if (id != m_transferId || !m_reply)
        return;
    if (const QString refused = RefusedAnswer(m_reply); !refused.isEmpty()) {
        Fail(refused);
        return;
    }
    SaveAvailable(id);
}

// Moves what the reply holds into the file, a bounded piece at a time; false when the transfer ended or another
// one began meanwhile.
bool HttpRetriever::SaveAvailable(quint64 id)
{
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(qMin<qint64>(kReadBuffer, kBodyCap - m_written + 1));
        if (chunk.isEmpty())
            break;
        if (!StartReading(id) || !WriteBody(chunk))
            return false;
    }
    return id == m_transferId;
}

// The first body bytes show "Reading..."; false when a handler of that report started another transfer.
bool HttpRetriever::StartReading(quint64 id)
{
    if (!m_reading) {
        m_reading = true;
        emit PhaseReport(5);
    }
    return id == m_transferId;
}

// False when the transfer failed here: the body would pass the cap, or the file took less than was given.
bool HttpRetriever::WriteBody(const QByteArray &chunk)
{
    if (m_written + chunk.size() > kBodyCap) {
        Fail(QStringLiteral("Answer too large."));
        return false;
    }
    if (m_file.write(chunk) != chunk.size()) {
        Fail(QStringLiteral("Can't save answer."));
        return false;
    }
    m_written += chunk.size();
    return true;
}

void HttpRetriever::OnFinished(quint64 id)
{
    if (id != m_transferId || !m_reply)
        return;
    QString failure = RefusedAnswer(m_reply);
    if (failure.isEmpty() && m_reply->error() != QNetworkReply::NoError)
        failure = ErrorStatus(m_reply->error());
    if (!failure.isEmpty()) {
        Fail(failure);
        return;
    }
    if (!SaveAvailable(id))
        return;
    // A connection closed before the announced length arrived leaves a cut body, whatever the reply says.
    const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
    if (length.isValid() && length.toLongLong() != m_written) {
        Fail(QStringLiteral("Connection lost."));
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
    if (m_reply)
        m_answerCharset = CharsetParameter(m_reply->rawHeader("Content-Type"));
    DropReply();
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
    DropReply();
    if (m_file.isOpen())
        m_file.close();
    if (m_startFailure.isEmpty())
        m_file.remove();
    m_failed = true;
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

void HttpRetriever::DropReply()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpRetriever::CancelTransfer()
{
    ++m_transferId;
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    DropReply();
    if (m_file.isOpen())
        m_file.close();
    m_busy = false;
    m_failed = false;
}
