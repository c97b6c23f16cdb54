#include "HttpRequestReader.h"

namespace {
// The characters of a method or a field name (RFC 9110's "token").
bool IsToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && !QByteArrayView("!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

// A target holds visible ASCII only: no blanks, no control characters, nothing above 0x7e.
bool IsTarget(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

bool IsVersion(QByteArrayView text)
{
    return text.size() == 8 && text.startsWith("HTTP/") && text[5] >= '0' && text[5] <= '9' && text[6] == '.'
        && text[7] >= '0' && text[7] <= '9';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

bool SameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

QByteArray HttpRequestHead::Field(QByteArrayView name) const
{
    for (const auto &field : fields) {
        if (SameName(field.first, name))
            return field.second;
    }
    return {};
}

HttpRequestReader::HttpRequestReader(qsizetype maxHeadBytes, int maxFields)
    : m_maxHeadBytes(maxHeadBytes), m_maxFields(maxFields)
{
}

HttpRequestReader::Status HttpRequestReader::Feed(QByteArrayView bytes)
{
    while (m_status == Status::NeedMore && !bytes.isEmpty()) {
        // Never hold more than the bound: the bytes past it are not looked at.
        const qsizetype room = m_maxHeadBytes - m_buffer.size();
        if (room <= 0) {
            m_status = Status::TooLarge;
            break;
        }
        const QByteArrayView piece = bytes.first(qMin(room, bytes.size()));
        bytes = bytes.sliced(piece.size());
        const qsizetype scanFrom = m_buffer.size();
        m_buffer.append(piece);
        for (qsizetype end = m_buffer.indexOf('\n', scanFrom); end >= 0 && m_status == Status::NeedMore;
             end = m_buffer.indexOf('\n', m_lineStart)) {
            QByteArrayView line = QByteArrayView(m_buffer).sliced(m_lineStart, end - m_lineStart);
            if (line.endsWith('\r'))
                line.chop(1);
            m_lineStart = end + 1;
            if (!TakeLine(line))
                break;
        }
    }
    if (m_status == Status::NeedMore && m_buffer.size() >= m_maxHeadBytes)
        m_status = Status::TooLarge;
    return m_status;
}

// Reads one line of the head; false when the head is finished, well or badly.
bool HttpRequestReader::TakeLine(QByteArrayView line)
{
    if (!m_haveRequestLine) {
        if (line.isEmpty())
            return true; // empty lines before the request line are allowed and skipped
        const qsizetype firstSpace = line.indexOf(' ');
        const qsizetype lastSpace = line.lastIndexOf(' ');
        if (firstSpace <= 0 || lastSpace <= firstSpace) {
            m_status = Status::Malformed;
            return false;
        }
        m_head.method = line.first(firstSpace).toByteArray();
        m_head.target = line.sliced(firstSpace + 1, lastSpace - firstSpace - 1).toByteArray();
        m_head.version = line.sliced(lastSpace + 1).toByteArray();
        m_haveRequestLine = true;
        if (!IsToken(m_head.method) || !IsTarget(m_head.target) || !IsVersion(m_head.version))
            m_status = Status::Malformed;
        return m_status == Status::NeedMore;
    }
    if (line.isEmpty()) {
        m_status = Status::Complete;
        return false;
    }
    if (m_head.fields.size() >= m_maxFields) {
        m_status = Status::TooLarge;
        return false;
    }
    // A line folded onto the previous one is obsolete and refused, as is a name with blanks around it.
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !IsToken(line.first(colon))) {
        m_status = Status::Malformed;
        return false;
    }
    m_head.fields.append({line.first(colon).toByteArray(), Trimmed(line.sliced(colon + 1)).toByteArray()});
    return true;
}

HttpRequestReader::Status ReadRequestHead(QByteArrayView bytes, HttpRequestHead *head)
{
    HttpRequestReader reader;
    const HttpRequestReader::Status status = reader.Feed(bytes);
    if (head)
        *head = reader.Head();
    return status;
}
