/*
 * Translates between lines of INI text and the names and values they stand for. A reader asks
 * SectionIs whether a line is a header, then EntryOf for its key and raw value, and passes that
 * value to ValueText; a writer builds the value with RawValue. ValueText and RawValue have to
 * change together, since the escapes, quotes and doubled "@" that one produces are what the other
 * resolves. No state is kept between calls.
 */
#include "base/persistence/IniText.h"

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace IniText {

namespace {
QByteArrayView Trimmed(QByteArrayView line) { return line.trimmed(); }

QString Decoded(QByteArrayView name)
{
    if (!name.contains('%'))
        return QString::fromUtf8(name);
    return QUrl::fromPercentEncoding(name.toByteArray());
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The escape at `i` (just after its backslash) into `out`; returns the index after it.
qsizetype Unescape(const QByteArray &raw, qsizetype i, QByteArray *out)
{
    if (i >= raw.size())
        return i;
    const char c = raw[i];
    static const char kFrom[] = "abfnrtv\"'?\\";
    static const char kTo[] = "\a\b\f\n\r\t\v\"'?\\";
    // strchr also finds the terminating null of kFrom, so a null byte needs its own test.
    if (const char *known = std::strchr(kFrom, c); known && c != '\0') {
        *out += kTo[known - kFrom];
        return i + 1;
    }
    if (c == 'x') {
        qsizetype j = i + 1;
        uint value = 0;
        // The bound is tested before a digit is added: the value is at most 0x10FFFF then, and
        // sixteen times that plus 15 still fits a uint.
        while (j < raw.size() && IsHex(raw[j]) && value <= 0x10FFFF)
            value = value * 16 + uint(QByteArray(1, raw[j++]).toUInt(nullptr, 16));
        // No digits, zero or a number past the last Unicode code point adds nothing.
        if (j > i + 1 && value > 0 && value <= 0x10FFFF) {
            const char32_t code[] = {value};
            *out += QString::fromUcs4(code, 1).toUtf8();
        }
        return j;
    }
    // Up to three octal digits make one byte: "101" gives 1*64 + 0*8 + 1 = 65, the letter A.
    if (c >= '0' && c <= '7') {
        qsizetype j = i;
        uint value = 0;
        while (j < raw.size() && j < i + 3 && raw[j] >= '0' && raw[j] <= '7')
            value = value * 8 + uint(raw[j++] - '0');
        *out += char(value);
        return j;
    }
    return i + 1; // an unknown escape stands for nothing
}
} // namespace

std::optional<bool> SectionIs(QByteArrayView line, const QString &section)
{
    const QByteArrayView trimmed = Trimmed(line);
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    const QByteArrayView name = Trimmed(trimmed.sliced(1, close - 1));
    // Names are compared as they stand where possible; decoding, which builds a new string, is
    // kept for a percent sign or a non-ASCII section.
    const bool asciiSection = std::all_of(section.begin(), section.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (name.contains('%') || !asciiSection)
        return Decoded(name).compare(section, Qt::CaseInsensitive) == 0;
    return name.size() == section.size() && QLatin1StringView(name).compare(section, Qt::CaseInsensitive) == 0;
}

std::optional<Entry> EntryOf(QByteArrayView line)
{
    const QByteArrayView trimmed = Trimmed(line);
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#') || trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf('=');
    // A line that begins with "=" has no key and is refused as well.
    if (equals <= 0)
        return std::nullopt;
    return Entry{Decoded(Trimmed(trimmed.first(equals))), trimmed.sliced(equals + 1).toByteArray()};
}

QString ValueText(const QByteArray &raw)
{
    QByteArray out;
    bool quoted = false;
    bool list = false;
    qsizetype i = 0;
    // Blanks outside quotes at either end do not count.
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
        ++i;
    qsizetype lastKept = -1; // the end of the text that trailing blanks may not cut
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            // Blanks before or inside the quotes now belong to the text, even at its end.
            lastKept = out.size();
            ++i;
        } else if (c == '\\') {
            i = Unescape(raw, i + 1, &out);
            lastKept = out.size();
        } else if (!quoted && c == ';') {
            break;
        } else if (!quoted && c == ',') {
            list = true;
            ++i;
        } else {
            out += c;
            if (quoted || (c != ' ' && c != '\t'))
                lastKept = out.size();
            ++i;
        }
    }
    if (list)
        return QString();
    // For "a b  ; note" the loop stops with five characters in `out` and lastKept at 3, which
    // leaves "a b".
    out.truncate(qMax<qsizetype>(lastKept, 0));
    QString text = QString::fromUtf8(out);
    // RawValue doubles a leading "@"; one of the two goes here.
    if (text.startsWith(QLatin1String("@@")))
        text.remove(0, 1);
    return text;
}

QByteArray RawValue(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    bool needsQuotes = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    if (utf8.startsWith('@'))
        out += '@';
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case ';':
        case ',':
        case '=':
            needsQuotes = true;
            out += char(c);
            break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
            // Byte 1 before the letter a becomes \x1""a; without the quotes it would read back as
            // the single character 0x1A. Bytes from 0x80 up are parts of UTF-8 sequences and pass
            // unchanged.
            if (c < 0x20 || c == 0x7F) {
                out += "\\x" + QByteArray::number(c, 16);
                // A hex escape takes every hex digit after it: an empty quoted part ends it first.
                if (i + 1 < utf8.size() && IsHex(utf8[i + 1]))
                    out += "\"\"";
            } else {
                out += char(c);
            }
        }
    }
    return needsQuotes ? '"' + out + '"' : out;
}

} // namespace IniText
