#include "base/results/AnswerCharset.h"

#include "base/platform/Platform.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <algorithm>

namespace {
// Where a <meta> charset is looked for, as browsers look near the start of a page.
constexpr qsizetype kMetaScanBytes = 8 * 1024;
// How much of an answer the detector reads, a piece at a time, paced between.
constexpr qsizetype kDetectorBytes = 1024 * 1024;
constexpr qsizetype kDetectorPiece = 64 * 1024;
constexpr qsizetype kMaxLabel = 40;
// How much of an answer a detector's guess is tried on.
constexpr qsizetype kPlausibilityBytes = 64 * 1024;
// A guess that reads more than one in this many of the answer's other characters as something no text holds
// is not taken.
constexpr qsizetype kImplausibleShare = 20;

struct Alias {
    const char *label;
    const char *name;
};
// Labels that browsers read as another charset than their name says.
constexpr Alias kAliases[] = {
    {"iso-8859-1", "WINDOWS-1252"}, {"iso8859-1", "WINDOWS-1252"}, {"iso_8859-1", "WINDOWS-1252"},
    {"latin1", "WINDOWS-1252"},     {"l1", "WINDOWS-1252"},        {"us-ascii", "WINDOWS-1252"},
    {"ascii", "WINDOWS-1252"},      {"cp819", "WINDOWS-1252"},     {"x-cp1252", "WINDOWS-1252"},
    {"shift_jis", "CP932"},         {"shift-jis", "CP932"},        {"sjis", "CP932"},
    {"x-sjis", "CP932"},            {"ms_kanji", "CP932"},         {"windows-31j", "CP932"},
    {"utf8", "UTF-8"},              {"utf-16", "UTF-8"},           {"utf-16le", "UTF-8"},
    {"utf-16be", "UTF-8"},          {"utf-32", "UTF-8"},           {"utf-32le", "UTF-8"},
    {"utf-32be", "UTF-8"},
};
// Labels that would turn plain ASCII bytes into markup.
constexpr const char *kRefused[] = {"utf-7", "unicode-1-1-utf-7", "csunicode11utf7", "x-user-defined"};

bool LabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

// The value of the first charset= in one <meta ...> tag.
QByteArray MetaCharset(const QByteArray &tag)
{
    const qsizetype at = tag.indexOf("charset");
    if (at < 0)
        return {};
    qsizetype i = at + 7;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r'))
        ++i;
    if (i >= tag.size() || tag[i] != '=')
        return {};
    ++i;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '"' || tag[i] == '\''))
        ++i;
    const qsizetype start = i;
    while (i < tag.size() && LabelChar(tag[i]))
        ++i;
    return tag.mid(start, i - start);
}

QByteArray DeclaredInPage(const QByteArray &answer)
{
    const QByteArray head = answer.left(kMetaScanBytes).toLower();
    for (qsizetype at = head.indexOf("<meta"); at >= 0; at = head.indexOf("<meta", at + 5)) {
        const qsizetype end = head.indexOf('>', at);
        QByteArray name = CharsetName(MetaCharset(head.mid(at, end < 0 ? -1 : end - at)));
        if (!name.isEmpty())
            return name;
    }
    return {};
}

} // namespace

bool ReadsPlausibly(const QByteArray &charset, const QByteArray &answer)
{
    const QList<uint> text = QString::fromUtf8(FieldDecoder(charset).Decoded(answer.left(kPlausibilityBytes))).toUcs4();
    const auto asciiLetter = [&](qsizetype i) {
        return i >= 0 && i < text.size() && text[i] < 0x80 && QChar::isLetter(text[i]);
    };
    qsizetype others = 0;
    qsizetype implausible = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uint c = text[i];
        if (c < 0x80)
            continue;
        ++others;
        const QChar::Category category = QChar::category(c);
        const QChar::Script script = QChar::script(c);
        const bool foreignInLatinWord = (QChar::isLetter(c) || QChar::isMark(c)) && script != QChar::Script_Latin
                                        && script != QChar::Script_Common && script != QChar::Script_Inherited
                                        && (asciiLetter(i - 1) || asciiLetter(i + 1));
        if (c == 0xFFFD || category == QChar::Other_Control || category == QChar::Other_NotAssigned
            || category == QChar::Other_PrivateUse || category == QChar::Symbol_Modifier || foreignInLatinWord)
            ++implausible;
    }
    return others > 0 && implausible * kImplausibleShare <= others;
}

namespace {

QByteArray Detected(const QByteArray &answer, const std::function<void()> &pace)
{
    uchardet_t detector = uchardet_new();
    if (!detector)
        return {};
    const qsizetype n = qMin(answer.size(), kDetectorBytes);
    for (qsizetype at = 0; at < n; at += kDetectorPiece) {
        if (uchardet_handle_data(detector, answer.constData() + at, size_t(qMin(kDetectorPiece, n - at))) != 0)
            break;
        if (pace)
            pace();
    }
    uchardet_data_end(detector);
    const QByteArray found(uchardet_get_charset(detector));
    uchardet_delete(detector);
    if (found.toLower() == "ascii")
        return {}; // nothing beyond ASCII in what it read: the fallback holds for the rest
    // This detector gives no confidence: a guess is taken when the text reads plausibly in it.
    const QByteArray name = CharsetName(found);
    return !name.isEmpty() && ReadsPlausibly(name, answer) ? name : QByteArray();
}

// Appends U+FFFD in UTF-8.
void AppendReplacement(QByteArray &out) { out += "\xEF\xBF\xBD"; }
} // namespace

QByteArray CharsetName(const QByteArray &label)
{
    const QByteArray lower = label.trimmed().toLower();
    if (lower.isEmpty() || lower.size() > kMaxLabel || !std::all_of(lower.begin(), lower.end(), LabelChar))
        return {};
    for (const char *refused : kRefused) {
        if (lower == refused)
            return {};
    }
    QByteArray name = lower.toUpper();
    for (const Alias &alias : kAliases) {
        if (lower == alias.label)
            name = alias.name;
    }
    if (!platform::CharsetDecoder(name.toStdString()).IsOpen())
        return QStringDecoder(name.constData()).isValid() ? name : QByteArray(); // Qt (ICU) reads HZ, iconv not
    return name;
}

QByteArray ResolveCharset(const QByteArray &declared, const QByteArray &answer, const std::function<void()> &pace)
{
    QByteArray name = CharsetName(declared);
    if (name.isEmpty())
        name = DeclaredInPage(answer);
    if (name.isEmpty())
        name = Detected(answer, pace);
    if (name.isEmpty())
        name = "WINDOWS-1252";
    return name;
}

bool IsUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // no overlong forms
            else if (c == 0xED)
                high = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if (p[k] < 0x80 || p[k] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}

FieldDecoder::FieldDecoder(const QByteArray &charset)
    : m_charset(CharsetName(charset).isEmpty() ? QByteArray("WINDOWS-1252") : CharsetName(charset)),
      m_converter(std::make_unique<platform::CharsetDecoder>(m_charset.toStdString()))
{
    // A charset that reads ASCII bytes as something else (ISO-2022-JP, HZ: 7-bit bytes with shifts) decodes
    // every field, also one whose bytes would pass as UTF-8.
    QByteArray ascii;
    for (int c = 1; c < 0x80; ++c)
        ascii += char(c);
    // The shifts of ISO-2022 (to JIS X 0208, to KS C 5601) and of HZ, around two 7-bit bytes.
    for (const QByteArray &probe :
         {ascii, QByteArray("\x1b$B!!\x1b(B"), QByteArray("\x1b$)C\x0e!!\x0f"), QByteArray("~{!!~}")})
        m_asciiAsItIs = m_asciiAsItIs && Decoded(probe) == probe;
}

FieldDecoder::~FieldDecoder() = default;

QByteArray FieldDecoder::ToUtf8(const QByteArray &field) const
{
    if (m_asciiAsItIs && IsUtf8(field))
        return field;
    return Decoded(field);
}

QByteArray FieldDecoder::Decoded(const QByteArray &field) const
{
    if (!m_converter->IsOpen()) {
        QByteArray out;
        out.reserve(field.size() * 2);
        QStringDecoder decoder(m_charset.constData()); // a fresh start for every field
        if (decoder.isValid())
            return QString(decoder.decode(field)).toUtf8();
        for (const char c : field) {
            if (static_cast<unsigned char>(c) < 0x80)
                out += c;
            else
                AppendReplacement(out);
        }
        return out;
    }
    // A fresh start for every field; a byte the charset cannot read becomes one U+FFFD.
    return QByteArray::fromStdString(m_converter->ToUtf8(std::string_view(field.constData(), size_t(field.size()))));
}
