#include "base/results/FieldSanitizer.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// The elements a field may keep as tags, with the attributes each may keep. Everything else is shown as text.
struct AllowedElement {
    GumboTag tag;
    std::vector<const char *> attributes;
    bool closedAtFieldEnd; // formatting that would otherwise run on into the rest of the page
};

const std::vector<AllowedElement> &AllowedElements()
{
    static const std::vector<AllowedElement> elements = {
        {GUMBO_TAG_B, {}, true},        {GUMBO_TAG_I, {}, true},      {GUMBO_TAG_U, {}, true},
        {GUMBO_TAG_S, {}, true},        {GUMBO_TAG_EM, {}, true},     {GUMBO_TAG_STRONG, {}, true},
        {GUMBO_TAG_SMALL, {}, true},    {GUMBO_TAG_BIG, {}, true},    {GUMBO_TAG_TT, {}, true},
        {GUMBO_TAG_CODE, {}, true},     {GUMBO_TAG_SUB, {}, true},    {GUMBO_TAG_SUP, {}, true},
        {GUMBO_TAG_STRIKE, {}, true},   {GUMBO_TAG_NOBR, {}, true},
        {GUMBO_TAG_FONT, {"color", "size", "face"}, true},
        {GUMBO_TAG_A, {"href"}, true},
        {GUMBO_TAG_BR, {"clear"}, false},
        {GUMBO_TAG_WBR, {}, false},
        {GUMBO_TAG_P, {"align"}, false},
    };
    return elements;
}

const char *const kAllowedSchemes[] = {"http://", "https://", "ftp://", "news:", "mailto:"};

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

bool AttributeAllowed(const AllowedElement &allowed, const GumboAttribute &attribute)
{
    const auto named = std::find_if(allowed.attributes.begin(), allowed.attributes.end(),
                                    [&](const char *name) { return std::strcmp(name, attribute.name) == 0; });
    if (named == allowed.attributes.end())
        return false;
    if (allowed.tag == GUMBO_TAG_A)
        return HasAllowedScheme(QByteArray(attribute.value));
    return true;
}

// Text as it stands, except that no "<" in it can open anything.
void AppendAsText(QByteArray &out, const char *from, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (from[i] == '<')
            out += "&lt;";
        else
            out += from[i];
    }
}

struct Span {
    qsizetype start;
    qsizetype length;
    const GumboElement *element;
    bool endTag;
};

void CollectSpans(const GumboNode *node, const char *source, std::vector<Span> &spans)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboElement &element = node->v.element;
    if (element.original_tag.length > 0)
        spans.push_back({element.original_tag.data - source, qsizetype(element.original_tag.length), &element, false});
    if (element.original_end_tag.length > 0)
        spans.push_back(
            {element.original_end_tag.data - source, qsizetype(element.original_end_tag.length), &element, true});
    for (unsigned i = 0; i < element.children.length; ++i)
        CollectSpans(static_cast<const GumboNode *>(element.children.data[i]), source, spans);
}

// A start tag as written when every attribute may stay, otherwise rebuilt from the ones that may.
QByteArray StartTag(const Span &span, const AllowedElement &allowed, const char *source)
{
    const GumboElement &element = *span.element;
    bool allKept = true;
    for (unsigned i = 0; i < element.attributes.length; ++i)
        allKept = allKept && AttributeAllowed(allowed, *static_cast<const GumboAttribute *>(element.attributes.data[i]));
    if (allKept)
        return QByteArray(source + span.start, span.length);
    QByteArray tag = "<" + QByteArray(gumbo_normalized_tagname(element.tag));
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto &attribute = *static_cast<const GumboAttribute *>(element.attributes.data[i]);
        if (!AttributeAllowed(allowed, attribute))
            continue;
        tag += ' ' + QByteArray(attribute.original_name.data, qsizetype(attribute.original_name.length));
        if (attribute.original_value.length > 0)
            tag += '=' + QByteArray(attribute.original_value.data, qsizetype(attribute.original_value.length));
    }
    return tag + '>';
}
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

QByteArray SafeMarkup(const QByteArray &field, MarkupPlace place)
{
    if (!field.contains('<'))
        return field; // nothing in it can open a tag or a comment

    const char *source = field.constData();
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput *output = gumbo_parse_with_options(&options, source, size_t(field.size()));

    std::vector<Span> spans;
    CollectSpans(output->root, source, spans);
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start < b.start; });

    QByteArray out;
    out.reserve(field.size() + 16);
    std::vector<GumboTag> open; // allowed elements opened by this field and not yet closed
    qsizetype done = 0;
    for (const Span &span : spans) {
        if (span.start < done)
            continue; // a copy of an element the parser made again
        AppendAsText(out, source + done, span.start - done);
        done = span.start + span.length;
        const AllowedElement *allowed = Allowed(*span.element, place);
        if (!allowed) {
            AppendAsText(out, source + span.start, span.length);
        } else if (!span.endTag) {
            out += StartTag(span, *allowed, source);
            if (allowed->closedAtFieldEnd)
                open.push_back(allowed->tag);
        } else if (!allowed->closedAtFieldEnd) {
            out += QByteArray(source + span.start, span.length);
        } else {
            // An end tag closes only what this field opened; the page's own elements are not the field's.
            const auto opened = std::find(open.rbegin(), open.rend(), span.element->tag);
            if (opened != open.rend()) {
                open.erase(std::next(opened).base());
                out += QByteArray(source + span.start, span.length);
            }
        }
    }
    AppendAsText(out, source + done, field.size() - done);
    for (auto tag = open.rbegin(); tag != open.rend(); ++tag)
        out += "</" + QByteArray(gumbo_normalized_tagname(*tag)) + ">";
    gumbo_destroy_output(&options, output);
    return out;
}
