#include "base/results/FieldSanitizer.h"

#include "base/text/CaselessMatch.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// The elements a field may keep as tags, with the attributes each may keep.
struct AllowedElement {
    GumboTag tag;
    std::vector<const char *> attributes;
};

const std::vector<AllowedElement> &AllowedElements()
{
    static const std::vector<AllowedElement> elements = {
        {GUMBO_TAG_B, {}},        {GUMBO_TAG_I, {}},      {GUMBO_TAG_U, {}},
        {GUMBO_TAG_S, {}},        {GUMBO_TAG_EM, {}},     {GUMBO_TAG_STRONG, {}},
        {GUMBO_TAG_SMALL, {}},    {GUMBO_TAG_BIG, {}},    {GUMBO_TAG_TT, {}},
        {GUMBO_TAG_CODE, {}},     {GUMBO_TAG_SUB, {}},    {GUMBO_TAG_SUP, {}},
        {GUMBO_TAG_STRIKE, {}},   {GUMBO_TAG_NOBR, {}},
        {GUMBO_TAG_FONT, {"color", "size", "face"}},
        {GUMBO_TAG_A, {"href"}},
        {GUMBO_TAG_BR, {"clear"}},
        {GUMBO_TAG_WBR, {}},
        {GUMBO_TAG_P, {"align"}},
    };
    return elements;
}

const char *const kAllowedSchemes[] = {"http://", "https://", "ftp://", "news:", "mailto:"};

// Elements whose content is no text for a reader: they go whole.
constexpr GumboTag kDroppedWithContent[] = {
    GUMBO_TAG_SCRIPT,   GUMBO_TAG_STYLE,    GUMBO_TAG_TEMPLATE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE,
    GUMBO_TAG_XMP,      GUMBO_TAG_NOSCRIPT, GUMBO_TAG_NOEMBED,  GUMBO_TAG_NOFRAMES, GUMBO_TAG_IFRAME,
    GUMBO_TAG_OBJECT,   GUMBO_TAG_SELECT,   GUMBO_TAG_PLAINTEXT, GUMBO_TAG_APPLET,  GUMBO_TAG_HEAD,
    GUMBO_TAG_FRAMESET, GUMBO_TAG_FRAME,    GUMBO_TAG_DATALIST, GUMBO_TAG_OPTION,   GUMBO_TAG_OPTGROUP,
};

const AllowedElement *Allowed(const GumboElement &element, MarkupPlace place)
{
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return nullptr;
    if (element.tag == GUMBO_TAG_A && place == MarkupPlace::InsideLink)
        return nullptr; // a link inside the result's own link would end it early
    for (const AllowedElement &allowed : AllowedElements()) {
        if (allowed.tag == element.tag)
            return &allowed;
    }
    return nullptr;
}

QByteArray Piece(const GumboStringPiece &piece) { return QByteArray(piece.data, qsizetype(piece.length)); }

bool AttributeAllowed(const AllowedElement &allowed, const GumboAttribute &attribute)
{
    const auto named = std::find_if(allowed.attributes.begin(), allowed.attributes.end(),
                                    [&](const char *name) { return std::strcmp(name, attribute.name) == 0; });
    if (named == allowed.attributes.end())
        return false;
    // After a repeated attribute the parser may run the next attribute's name into the one it dropped ("si ze"
    // read as "size"): a name that is not what was written is not the name a browser reads.
    if (!EqualsCaseless(Piece(attribute.original_name), attribute.name))
        return false;
    if (allowed.tag == GUMBO_TAG_A)
        return HasAllowedScheme(QByteArray(attribute.value));
    return true;
}

// The explicit bidi controls: embeddings and overrides (U+202A-U+202E, closed by U+202C) and isolates
// (U+2066-U+2069, closed by U+2069). Each is three bytes in UTF-8.
enum class Bidi { None, Opens, OpensIsolate, Closes, ClosesIsolate };

Bidi BidiAt(const char *at, const char *end)
{
    if (end - at < 3 || static_cast<unsigned char>(at[0]) != 0xE2)
        return Bidi::None;
    const auto second = static_cast<unsigned char>(at[1]);
    const auto third = static_cast<unsigned char>(at[2]);
    if (second == 0x80 && third >= 0xAA && third <= 0xAE)
        return third == 0xAC ? Bidi::Closes : Bidi::Opens;
    if (second == 0x81 && third >= 0xA6 && third <= 0xA9)
        return third == 0xA9 ? Bidi::ClosesIsolate : Bidi::OpensIsolate;
    return Bidi::None;
}

bool HasBidiControl(const QByteArray &text)
{
    const char *end = text.constData() + text.size();
    for (const char *at = text.constData(); (at = static_cast<const char *>(std::memchr(at, 0xE2, size_t(end - at))));
         ++at) {
        if (BidiAt(at, end) != Bidi::None)
            return true;
    }
    return false;
}

bool IsTagStart(const char *at, const char *end)
{
    if (*at != '<' || at + 1 >= end)
        return false;
    const char c = at[1];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!' || c == '?';
}

// The field's length up to its (kMaxFieldTags + 1)-th tag, and the number of tags before that.
std::pair<qsizetype, qsizetype> ParsedPart(const QByteArray &field)
{
    const char *begin = field.constData();
    const char *end = begin + field.size();
    qsizetype tags = 0;
    for (const char *at = begin; (at = static_cast<const char *>(std::memchr(at, '<', size_t(end - at))));
         ++at) {
        if (!IsTagStart(at, end))
            continue;
        if (tags == kMaxFieldTags)
            return {at - begin, tags};
        ++tags;
    }
    return {field.size(), tags};
}


// Text as markup that reads as that text; `inQuotes` also for an attribute value in double quotes, where a
// bidi control is written as a reference, so that only the text's own controls are raw on the page.
void AppendEscaped(QByteArray &out, const char *text, bool inQuotes = false)
{
    const char *end = text + std::strlen(text);
    for (; *text; ++text) {
        if (inQuotes && BidiAt(text, end) != Bidi::None) {
            char reference[12];
            std::snprintf(reference, sizeof reference, "&#x%X;",
                          0x2000 + ((static_cast<unsigned char>(text[1]) & 0x3F) << 6)
                              + (static_cast<unsigned char>(text[2]) & 0x3F));
            out += reference;
            text += 2;
            continue;
        }
        switch (*text) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (inQuotes)
                out += "&quot;";
            else
                out += '"';
            break;
        default: out += *text;
        }
    }
}


// Writes the allowed part of a parsed field, in tree order.
class TreeWriter {
public:
    explicit TreeWriter(MarkupPlace place) : m_place(place) {}
    QByteArray out;

    void Node(const GumboNode &node)
    {
        if (node.parse_flags & GUMBO_INSERTION_FROM_ISINDEX)
            return; // words the parser made up, not the engine's
        switch (node.type) {
        case GUMBO_NODE_DOCUMENT:
            Children(node.v.document.children);
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            Element(node.v.element);
            break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            Text(node);
            break;
        case GUMBO_NODE_COMMENT:
            break;
        }
    }

private:
    void Children(const GumboVector &children)
    {
        for (unsigned i = 0; i < children.length; ++i)
            Node(*static_cast<const GumboNode *>(children.data[i]));
    }

    void Element(const GumboElement &element)
    {
        if (std::find(std::begin(kDroppedWithContent), std::end(kDroppedWithContent), element.tag)
            != std::end(kDroppedWithContent))
            return;
        const AllowedElement *allowed = Allowed(element, m_place);
        if (!allowed) {
            Children(element.children);
            return;
        }
        if (element.tag == GUMBO_TAG_BR || element.tag == GUMBO_TAG_P) {
            // A run of line breaks is one; beyond kMaxFieldBreaks a break is a space (a paragraph its words).
            if (m_atBreak || m_breaks == kMaxFieldBreaks) {
                if (element.tag == GUMBO_TAG_BR && !m_atBreak)
                    out += ' ';
                Children(element.children);
                return;
            }
            ++m_breaks;
            m_atBreak = true;
        }
        StartTag(element, *allowed);
        Children(element.children);
        if (element.tag == GUMBO_TAG_BR || element.tag == GUMBO_TAG_WBR)
            return;
        const char *name = gumbo_normalized_tagname(element.tag);
        const QByteArray endTag = Piece(element.original_end_tag);
        if (endTag.size() == qsizetype(std::strlen(name)) + 3 && endTag.startsWith("</") && endTag.endsWith('>')
            && EqualsCaseless(endTag.mid(2, endTag.size() - 3), name))
            out += endTag; // the field's own end tag, as written
        else if (element.tag != GUMBO_TAG_P || m_place == MarkupPlace::InsideLink)
            out += "</" + QByteArray(name) + ">";
    }

    // As written when every attribute may stay, otherwise rebuilt from the ones that may.
    void StartTag(const GumboElement &element, const AllowedElement &allowed)
    {
        const QByteArray written = Piece(element.original_tag);
        bool allKept = written.size() > 1 && written[0] == '<' && std::isalpha(static_cast<unsigned char>(written[1]))
                       && !HasBidiControl(written);
        for (unsigned i = 0; i < element.attributes.length && allKept; ++i)
            allKept = AttributeAllowed(allowed, *static_cast<const GumboAttribute *>(element.attributes.data[i]));
        if (allKept) {
            out += written;
            return;
        }
        // Rebuilt from the names that were checked and the values as the parser read them, never from the bytes
        // around them.
        out += "<" + QByteArray(gumbo_normalized_tagname(element.tag));
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto &attribute = *static_cast<const GumboAttribute *>(element.attributes.data[i]);
            if (!AttributeAllowed(allowed, attribute))
                continue;
            out += ' ' + QByteArray(attribute.name);
            if (attribute.original_value.length > 0) {
                out += "=\"";
                AppendEscaped(out, attribute.value, true);
                out += '"';
            }
        }
        out += '>';
    }

    // As written (entities and all) when that cannot be read as markup and its bidi controls are all raw,
    // otherwise from its characters.
    void Text(const GumboNode &node)
    {
        if (node.type != GUMBO_NODE_WHITESPACE)
            m_atBreak = false;
        const QByteArray written = Piece(node.v.text.original_text);
        if (node.type != GUMBO_NODE_CDATA && !written.isEmpty() && !written.contains('<') && !written.contains('\0')
            && !(written.contains("&#") && HasBidiControl(QByteArray(node.v.text.text))))
            out += written;
        else
            AppendEscaped(out, node.v.text.text);
    }

    MarkupPlace m_place;
    int m_breaks = 0;       // line breaks and paragraphs written
    bool m_atBreak = false; // nothing but white space since the last one
};

// Whether the field holds a tag, a comment or a character reference; without them it is written as it is.
bool NeedsParsing(const QByteArray &field) { return field.contains('<') || field.contains("&#"); }
} // namespace

bool HasAllowedScheme(const QByteArray &url)
{
    return std::any_of(std::begin(kAllowedSchemes), std::end(kAllowedSchemes), [&](const char *scheme) {
        const qsizetype n = qsizetype(std::strlen(scheme));
        return url.size() > n && url.left(n).toLower() == scheme;
    });
}

QByteArray SafeAddress(const QByteArray &url)
{
    if (url.isEmpty())
        return url;
    if (!HasAllowedScheme(url))
        return "#";
    QByteArray out;
    out.reserve(url.size());
    for (const char c : url) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '"' || c == '<' || c == '>' || b < 0x20 || b == 0x7f) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray BidiClosers(const QByteArray &text)
{
    // The stack of what is open, as the bidi algorithm keeps it: a close ends the innermost embedding unless an
    // isolate is inside it; an isolate's close also ends the embeddings opened inside the isolate; a close that
    // matches nothing does nothing.
    QByteArray open; // 'e' embedding or override, 'i' isolate
    const char *end = text.constData() + text.size();
    for (const char *at = text.constData(); (at = static_cast<const char *>(std::memchr(at, 0xE2, size_t(end - at))));
         ++at) {
        switch (BidiAt(at, end)) {
        case Bidi::None: break;
        case Bidi::Opens: open += 'e'; break;
        case Bidi::OpensIsolate: open += 'i'; break;
        case Bidi::Closes:
            if (open.endsWith('e'))
                open.chop(1);
            break;
        case Bidi::ClosesIsolate:
            if (open.contains('i'))
                open.truncate(open.lastIndexOf('i'));
            break;
        }
    }
    QByteArray closers;
    for (qsizetype i = open.size() - 1; i >= 0; --i)
        closers += open[i] == 'i' ? "\xE2\x81\xA9" : "\xE2\x80\xAC"; // U+2069, U+202C
    return closers;
}

qint64 MarkupCost(const QByteArray &field)
{
    if (!NeedsParsing(field))
        return 1 + field.size() / 16; // copied as it is
    // The parser's work per character grows with the elements left open around it.
    const qint64 tags = ParsedPart(field).second;
    return 1 + field.size() + field.size() * tags / 64;
}

QByteArray SafeMarkup(const QByteArray &field, MarkupPlace place)
{
    if (!NeedsParsing(field))
        return field + BidiClosers(field); // nothing in it can open a tag or a comment

    const qsizetype parsed = ParsedPart(field).first;
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    options.max_errors = 0; // nobody reads them
    GumboOutput *output = gumbo_parse_with_options(&options, field.constData(), size_t(parsed));
    TreeWriter writer(place);
    writer.out.reserve(parsed + 16);
    writer.Node(*output->root);
    gumbo_destroy_output(&options, output);
    return writer.out + BidiClosers(writer.out);
}

QByteArray SafeText(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    AppendEscaped(out, text.constData()); // a query typed in the window holds no NUL
    return out + BidiClosers(out);
}

std::optional<QByteArray> SafeMarkup(const QByteArray &field, MarkupPlace place, qint64 &work)
{
    const qint64 cost = MarkupCost(field);
    if (cost > work)
        return std::nullopt;
    work -= cost;
    return SafeMarkup(field, place);
}
