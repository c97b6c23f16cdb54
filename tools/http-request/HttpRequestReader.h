#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

// One HTTP request's head: the request line and the header fields, as the client sent them.
struct HttpRequestHead {
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> fields; // names as sent, values without surrounding blanks

    // The value of the first field called `name`, compared without regard to case; empty when there is none.
    QByteArray Field(QByteArrayView name) const;
};

// Reads a request head from bytes as they arrive. Lines end in CR LF or a bare LF, and the head ends at the
// first empty line. The reader never holds more than `maxHeadBytes` nor reads more than `maxFields` fields, and
// looks at every byte once, so a client that sends without end costs a bounded amount.
class HttpRequestReader {
public:
    enum class Status { NeedMore, Complete, Malformed, TooLarge };
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr int kMaxFields = 100;

    explicit HttpRequestReader(qsizetype maxHeadBytes = kMaxHeadBytes, int maxFields = kMaxFields);

    // Takes the next bytes. Once the status is no longer NeedMore, it stays as it is and bytes are ignored.
    Status Feed(QByteArrayView bytes);
    Status status() const { return m_status; }
    // The head read so far; whole once the status is Complete.
    const HttpRequestHead &Head() const { return m_head; }

private:
    bool TakeLine(QByteArrayView line);

    qsizetype m_maxHeadBytes;
    int m_maxFields;
    Status m_status = Status::NeedMore;
    QByteArray m_buffer;      // the head's bytes so far
    qsizetype m_lineStart = 0; // where the line being read starts in m_buffer
    bool m_haveRequestLine = false;
    HttpRequestHead m_head;
};

// Reads a head given whole, as Feed would for the same bytes: for callers that have all bytes at once (and for
// a fuzzer).
HttpRequestReader::Status ReadRequestHead(QByteArrayView bytes, HttpRequestHead *head);
