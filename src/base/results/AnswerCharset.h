#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

namespace platform {
class CharsetDecoder;
}

// The results page is UTF-8; the answers it is made from are in whatever character set their engine used.
//
// An answer's charset is, in this order: the one its Content-Type header named (kept when the answer was
// saved), a <meta> charset in its first 8 KiB, what uchardet detects in it when the text reads plausibly in
// that charset, or windows-1252. Names are read as browsers read them: ISO-8859-1 and US-ASCII mean
// windows-1252, UTF-16 and UTF-32 mean UTF-8 (the answer was scanned as 8-bit text), UTF-7 is refused, and a
// name that neither the system's converter (iconv) nor Qt's decoder (ICU, which reads HZ) knows counts as none.
// The detector reads the answer a piece at a time and calls `pace` (when given) between two pieces.
QByteArray ResolveCharset(const QByteArray &declared, const QByteArray &answer, const std::function<void()> &pace);

// Whether a detector's guess reads the answer as text: no control or unassigned character, no stray accent,
// and no letter of another script inside a Latin word (Western text read as Thai, Hebrew or IBM852).
bool ReadsPlausibly(const QByteArray &charset, const QByteArray &answer);

// The system converter's (iconv's) name for a charset label, or empty when it names none that can be read.
QByteArray CharsetName(const QByteArray &label);

// Whether `bytes` is well-formed UTF-8 (ASCII included).
bool IsUtf8(const QByteArray &bytes);

// Turns the fields of one answer into UTF-8: an ASCII or valid UTF-8 field stays as it is, any other is decoded
// from the answer's charset; bytes that charset cannot read become U+FFFD. In a charset that reads ASCII bytes
// otherwise (ISO-2022-JP, HZ) every field is decoded.
class FieldDecoder {
public:
    explicit FieldDecoder(const QByteArray &charset = "windows-1252");
    ~FieldDecoder();
    FieldDecoder(const FieldDecoder &) = delete;
    FieldDecoder &operator=(const FieldDecoder &) = delete;

    QByteArray ToUtf8(const QByteArray &field) const;
    // The field decoded from the charset, whatever it holds.
    QByteArray Decoded(const QByteArray &field) const;
    QByteArray Charset() const { return m_charset; }

private:
    QByteArray m_charset;
    bool m_asciiAsItIs = true; // the charset reads every ASCII byte as itself
    std::unique_ptr<platform::CharsetDecoder> m_converter; // not open when the system does not know the charset
};
