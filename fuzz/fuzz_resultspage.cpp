// The results page writer over any fields: the duplicate test gives what a plain search of the page as read
// gives for the address as the page shows it, and every field, once made safe, holds only the allowed elements and attributes and no comment.
// The fields form one engine's answer; an ordinary answer after it, which shares the page's bounds with it, is
// written whole whatever the first one held.
#include "FuzzInput.h"

#include "base/core/Yield.h"
#include "base/results/AnswerCharset.h"
#include "base/results/FieldSanitizer.h"
#include "base/results/ResultsPage.h"
#include "base/run/ResultCount.h"

#include <QFile>

#include <gumbo.h>

#include <cstring>

namespace {
const char *const kAllowedTags[] = {"b", "i", "u", "s", "em", "strong", "small", "big", "tt", "code", "sub",
                                    "sup", "strike", "nobr", "font", "a", "br", "wbr", "p"};
const char *const kAllowedAttributes[] = {"color", "size", "face", "href", "clear", "align"};

bool Listed(const char *name, const char *const *list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(name, list[i]) == 0)
            return true;
    return false;
}

// Every node the browser would build from the written markup.
void CheckNode(const GumboNode *node)
{
    FUZZ_CHECK(node->type != GUMBO_NODE_COMMENT && node->type != GUMBO_NODE_CDATA);
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboElement &element = node->v.element;
    if (element.original_tag.length > 0) { // not one the parser added
        FUZZ_CHECK(element.tag_namespace == GUMBO_NAMESPACE_HTML);
        FUZZ_CHECK(Listed(gumbo_normalized_tagname(element.tag), kAllowedTags, std::size(kAllowedTags)));
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
            FUZZ_CHECK(Listed(attribute->name, kAllowedAttributes, std::size(kAllowedAttributes)));
            if (std::strcmp(attribute->name, "href") == 0)
                FUZZ_CHECK(HasAllowedScheme(QByteArray(attribute->value)));
        }
    }
    for (unsigned i = 0; i < element.children.length; ++i)
        CheckNode(static_cast<const GumboNode *>(element.children.data[i]));
}

void CheckSafe(const QByteArray &markup)
{
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput *output = gumbo_parse_with_options(&options, markup.constData(), size_t(markup.size()));
    CheckNode(output->root);
    gumbo_destroy_output(&options, output);
}

// The page as the duplicate test reads it: lines ended by CR, the policy left out.
QByteArray AsRead(QByteArray page)
{
    page.replace("\r\n", "\r");
    const qsizetype meta = page.indexOf("<meta");
    if (meta == 12)
        page.remove(meta, page.indexOf("<title>") - meta);
    return page;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> pieces = FuzzPieces(FuzzBytes(data, size));
    for (const QByteArray &piece : pieces) {
        for (const MarkupPlace place : {MarkupPlace::Free, MarkupPlace::InsideLink})
            CheckSafe(SafeMarkup(piece, place));
        const QByteArray address = SafeAddress(piece);
        FUZZ_CHECK(!address.contains('"') && !address.contains('<') && !address.contains('>'));
        FUZZ_CHECK(address.isEmpty() || address == "#" || HasAllowedScheme(address));
    }

    const QString path = FuzzScratch() + QStringLiteral("/result.htm");
    QFile::remove(path);
    // Small bounds, so that an input can reach each of them.
    ResultsPage page(path, [] { Yield(); }, 256 * 1024, 2'000'000, 400'000);
    SearchState state;
    state.LinkCount = 1'000'000'000;
    state.SearchText = QStringLiteral("query");
    page.BeginAnswer("windows-1252", 2);
    for (qsizetype i = 0; i + 2 < pieces.size() && !state.PageClosed && !page.AnswerCut(); i += 3) {
        QByteArray url = pieces[i];
        url.replace('\r', ' '); // fields from an answer text never hold a CR
        QByteArray description = pieces[i + 2];
        QFile before(path);
        const QByteArray onDisk = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        // The address is looked for as the page shows it.
        const QByteArray shown = SafeMarkup(FieldDecoder().ToUtf8(url), MarkupPlace::InsideLink);
        const bool expected = !onDisk.isEmpty() && (shown.isEmpty() ? AsRead(onDisk).count('\r') < AsRead(onDisk).size()
                                                                    : AsRead(onDisk).contains(shown));
        CountResult(state, page.AddResult(state, url, pieces[i + 1], description, "100", "Lycos"));
        QFile after(path);
        const QByteArray now = after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray();
        if (state.PageClosed || page.AnswerCut())
            break; // the note or the closing block: no longer a plain append
        const QByteArray lowerTitle = pieces[i + 1].toLower();
        const bool skipped = lowerTitle == "tips" || lowerTitle == "about infoseek";
        FUZZ_CHECK(skipped || (now == onDisk) == expected);
        FUZZ_CHECK(now.startsWith(onDisk));
    }

    // The next engine's ordinary results are all written, after everything of the first answer.
    QFile before(path);
    const qsizetype firstAnswer = before.open(QIODevice::ReadOnly) ? before.size() : 0;
    page.BeginAnswer("utf-8", 1);
    for (int n = 0; n < 20; ++n) {
        QByteArray description = "words";
        CountResult(state, page.AddResult(state, "http://ordinary.example/" + QByteArray::number(n) + "/", "Ordinary",
                                          description, "100", "Magellan"));
    }
    FUZZ_CHECK(page.Close());
    QFile after(path);
    const QByteArray written = after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray();
    const bool named = FuzzBytes(data, size).contains("ordinary.example"); // the first answer may hold them
    for (int n = 0; n < 20 && !named && !state.PageClosed; ++n)
        FUZZ_CHECK(written.indexOf("<a href = \"http://ordinary.example/" + QByteArray::number(n) + "/\">Ordinary</a>")
                   >= firstAnswer);
    return 0;
}
