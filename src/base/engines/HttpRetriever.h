#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include <deque>

class CurlMulti;
typedef void CURL;
struct curl_slist;

// Fetches the document at one URL into a file and reports its phases and its end. One instance per engine, each
// with a libcurl multi handle of its own driven by the event loop, so no transfer can hold up another. A transfer
// that fails reports its own short text first and leaves no file behind, so that nothing counts or scrapes an
// error page, a cut body or bytes it cannot read.
class HttpRetriever : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kBodyCap = 8 * 1024 * 1024;
    // Status lines and header lines of every answer of one transfer (redirects included), together.
    static constexpr qint64 kHeadCap = 64 * 1024;
    // The body as sent, framing included: a chunked answer whose framing never ends is cut off here.
    static constexpr qint64 kRawBodyCap = 2 * kBodyCap + kHeadCap;
    static constexpr int kMaxRedirects = 5;

    explicit HttpRetriever(QObject *parent = nullptr);
    ~HttpRetriever() override;

    void SetOutputFile(const QString &path);
    // Returns at once; the transfer runs while the event loop handles other events.
    void StartRetrieval(const QString &url);
    // Stops a transfer in progress; nothing is reported for it afterwards. Harmless when idle.
    void CancelTransfer();

    bool IsBusy() const { return m_busy; }
    // Set from a failure until the next start or cancel: the end report of the transfer carries no answer.
    bool Failed() const { return m_failed; }
    QString OutputFile() const { return m_outputPath; }
    // The charset named by the answer's Content-Type header ("iso-8859-1"), as sent; empty when it named none or
    // its head has not ended. Valid from the end report of a successful transfer, or from a cancel (for the part
    // of the body that came), until the next start.
    QByteArray DeclaredCharset() const;

    // The URL as bytes with every byte that cannot stand in a URL percent-encoded and existing %XX kept.
    static QByteArray EncodeUrl(const QString &url);

signals:
    // 1 connecting, 2 looking up host, 3 host found, 4 sending query, 5 reading, 6 finished.
    void PhaseReport(int code);
    // 0 once the transfer has ended: after "finished" the whole body is in the file; after a failure there is none.
    void ActivityReport(int flag);
    // The transfer failed: a short text for the status line ("Host not found."), sent before its end report.
    void FailureReport(const QString &text);

private:
    // libcurl's callbacks: they only record and save, the reports go out after curl has returned.
    friend struct CurlCallbacks;
    size_t TakeHeaderLine(const QByteArray &line);
    size_t TakeBody(const char *data, size_t size);
    void Queue(int phase);
    size_t Refuse(const QString &text);

    void Begin(quint64 id);
    void OnEnded(CURL *easy, int result);
    void ScheduleDelivery();
    void Deliver();
    void Finish(int result);
    bool CloseFile();
    void Succeed();
    void Fail(const QString &text);
    void End();
    void DropEasy();

    CurlMulti *m_multi;
    CURL *m_easy = nullptr;
    curl_slist *m_headers = nullptr;
    QString m_outputPath;
    QByteArray m_target;
    QFile m_file;
    quint64 m_transferId = 0;
    qint64 m_written = 0;
    qint64 m_headBytes = 0;
    qint64 m_rawBody = 0;
    bool m_busy = false;
    bool m_failed = false;
    QString m_startFailure;

    // What the callbacks learnt of the current transfer.
    std::deque<int> m_phases;
    bool m_phaseQueued[7] = {};
    QString m_refusal;
    int m_status = 0;
    QByteArray m_encoding;
    QByteArray m_charset;
    QByteArray m_location;
    bool m_redirected = false;
    // The blank line after the final answer's head came: only then is an answer whole once curl ends well.
    bool m_headEnded = false;
    bool m_ended = false;
    bool m_deliveryQueued = false;
    int m_result = 0;
    char m_curlError[256] = {}; // CURL_ERROR_SIZE
};
