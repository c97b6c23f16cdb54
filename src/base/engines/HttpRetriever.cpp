#include "base/engines/HttpRetriever.h"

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
} // namespace

HttpRetriever::HttpRetriever(QNetworkAccessManager *network, QObject *parent) : QObject(parent), m_network(network) {}

HttpRetriever::~HttpRetriever() { CancelTransfer(); }

void HttpRetriever::SetOutputFile(const QString &path) { m_outputPath = path; }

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
    m_capped = false;
    // Start on the next pass of the event loop, so that the caller goes on at once.
    QTimer::singleShot(0, this, [this, id] { BeginLookup(id); });
}

void HttpRetriever::BeginLookup(quint64 id)
{
    if (id != m_transferId || !m_busy)
        return;
    m_file.setFileName(m_outputPath);
    const QUrl &target = m_target;
    const bool web = target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https");
    // Without a file to write to, or without a URL that can be fetched, the transfer ends as answered.
    if (!target.isValid() || !web || target.host().isEmpty() || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Finish();
        return;
    }
    emit PhaseReport(2);
    if (id != m_transferId)
        return;
    m_lookupId = QHostInfo::lookupHost(target.host(), this,
                                       [this, id](const QHostInfo &info) { OnLookedUp(id, info); });
}

void HttpRetriever::OnLookedUp(quint64 id, const QHostInfo &info)
{
    if (id != m_transferId || !m_busy)
        return;
    m_lookupId = -1;
    if (info.error() != QHostInfo::NoError) {
        Finish();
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
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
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
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty() || !StartReading(id))
        return;
    WriteBody(chunk);
    if (m_capped) {
        // Past the cap the transfer ends as answered with what the file holds.
        DropReply();
        emit PhaseReport(6);
        if (id == m_transferId)
            Finish();
    }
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

void HttpRetriever::WriteBody(const QByteArray &chunk)
{
    const qint64 room = kBodyCap - m_written;
    const qint64 take = qMin<qint64>(room, chunk.size());
    if (take > 0 && m_file.isOpen())
        m_file.write(chunk.constData(), take);
    m_written += take;
    m_capped = take < chunk.size();
}

void HttpRetriever::OnFinished(quint64 id)
{
    if (id != m_transferId || !m_reply)
        return;
    const QByteArray rest = m_reply->readAll();
    if (!rest.isEmpty()) {
        if (!StartReading(id))
            return;
        WriteBody(rest);
    }
    DropReply();
    emit PhaseReport(6);
    if (id == m_transferId)
        Finish();
}

// Closes the file and reports the end exactly once for the current transfer.
void HttpRetriever::Finish()
{
    if (!m_busy)
        return;
    m_busy = false;
    DropReply();
    if (m_file.isOpen())
        m_file.close();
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
}
