#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QHostInfo;

// Fetches the document at one URL into a file and reports its phases and its end. One instance per engine;
// all share one network access manager. A transfer that fails reports its own short text first and leaves no file
// behind, so that nothing counts or scrapes an error page, a cut body or bytes it cannot read.
class HttpRetriever : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kBodyCap = 8 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;
    static constexpr qint64 kReadBuffer = 256 * 1024;

    HttpRetriever(QNetworkAccessManager *network, QObject *parent = nullptr);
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
    // The charset named by the answer's Content-Type header ("iso-8859-1"), as sent; empty when it named none.
    // Valid from the end report of a successful transfer until the next start.
    QByteArray AnswerCharset() const;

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
    void BeginLookup(quint64 id);
    void OnLookedUp(quint64 id, const QHostInfo &info);
    void SendRequest();
    void OnReadyRead(quint64 id);
    void OnFinished(quint64 id);
    bool SaveAvailable(quint64 id);
    bool StartReading(quint64 id);
    bool WriteBody(const QByteArray &chunk);
    bool CloseFile();
    void Succeed();
    void Fail(const QString &text);
    void End();
    void DropReply();

    QNetworkAccessManager *m_network;
    QString m_outputPath;
    QUrl m_target;
    QFile m_file;
    QPointer<QNetworkReply> m_reply;
    quint64 m_transferId = 0;
    qint64 m_written = 0;
    int m_lookupId = -1;
    bool m_busy = false;
    bool m_reading = false;
    bool m_failed = false;
    QString m_startFailure;
    QByteArray m_answerCharset;
};
