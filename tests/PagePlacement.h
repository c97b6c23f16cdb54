#pragma once

// Whether a field, set into its real place on a results page between two sentinel results, stays in that place:
// the whole page is parsed as a browser parses it, and the sentinels must keep their parents (table, row, cell
// and every element around their words), their order and their text, and no element outside the allowed set
// may exist beyond the page's own, and no bidi control may be left open. Shared by the page's tests and its fuzz
// target.
#include "base/results/FieldSanitizer.h"
#include "base/results/ResultsPage.h"
#include "base/state/SearchState.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gumbo.h>

#include <map>
#include <string>

namespace PagePlacement {

enum class Place { Title, Description, Score, Url };

struct Parsed {
    std::map<std::string, std::string> chains; // sentinel word -> the tags from the root down to its text
    std::map<std::string, int> order;          // sentinel word -> its place among the page's texts
    std::map<std::string, int> elements;       // tag -> how many the page holds
    QByteArray text;                            // every text of the page, in order
};

inline void Walk(const GumboNode *node, std::string chain, Parsed &parsed, int &position)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        const QByteArray text(node->v.text.text);
        parsed.text += text;
        for (const char *word : {"SENTINELONE", "SENTINELTWO", "SENTINELTHREE", "SENTINELFOUR", "SENTINELFIVE",
                                 "SENTINELSIX"}) {
            if (text.contains(word) && !parsed.chains.count(word)) {
                parsed.chains[word] = chain;
                parsed.order[word] = position;
            }
        }
        ++position;
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE && node->type != GUMBO_NODE_DOCUMENT)
        return;
    const GumboVector &children =
        node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
    if (node->type != GUMBO_NODE_DOCUMENT) {
        const char *name = node->v.element.tag == GUMBO_TAG_UNKNOWN ? "unknown" : gumbo_normalized_tagname(node->v.element.tag);
        ++parsed.elements[name];
        chain += std::string("/") + name;
    }
    for (unsigned i = 0; i < children.length; ++i)
        Walk(static_cast<const GumboNode *>(children.data[i]), chain, parsed, position);
}

inline Parsed Parse(const QByteArray &page)
{
    Parsed parsed;
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size()));
    int position = 0;
    Walk(output->document, std::string(), parsed, position);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return parsed;
}

// The page with the field in its place in result 2, between sentinel results 1 and 3.
inline QByteArray PageWith(const QByteArray &field, Place place)
{
    SearchState state;
    state.LinkCount = 3;
    state.SearchText = QStringLiteral("q");
    QByteArray url = "http://two.example/", title = "Two", description = "two words", score = "50";
    switch (place) {
    case Place::Title: title = field; break;
    case Place::Description: description = field; break;
    case Place::Score: score = field; break;
    case Place::Url: url = field; break;
    }
    return ResultsPage::OpeningBlock(state)
        + ResultsPage::ResultBlock(1, "http://one.example/", "SENTINELONE", "SENTINELTWO here", "1", "Lycos")
        + ResultsPage::ResultBlock(2, url, title, description, score, "Lycos")
        + ResultsPage::ResultBlock(3, "http://three.example/SENTINELSIX", "SENTINELTHREE", "SENTINELFOUR here", "SENTINELFIVE", "Lycos")
        + ResultsPage::ClosingBlock();
}

inline bool Allowed(const std::string &tag)
{
    for (const char *allowed : {"b", "i", "u", "s", "em", "strong", "small", "big", "tt", "code", "sub", "sup",
                                "strike", "nobr", "font", "a", "br", "wbr", "p"}) {
        if (tag == allowed)
            return true;
    }
    return false;
}

// Empty when the field stays in its place, otherwise what went wrong.
inline QString Check(const QByteArray &field, Place place)
{
    static const Parsed clean = Parse(PageWith("plain", Place::Description));
    const Parsed parsed = Parse(PageWith(field, place));
    for (const auto &[word, chain] : clean.chains) {
        const auto found = parsed.chains.find(word);
        if (found == parsed.chains.end())
            return QStringLiteral("%1 is gone").arg(QLatin1String(word.c_str()));
        if (found->second != chain)
            return QStringLiteral("%1 moved from %2 to %3")
                .arg(QLatin1String(word.c_str()), QLatin1String(chain.c_str()), QLatin1String(found->second.c_str()));
    }
    const std::string words[] = {"SENTINELONE", "SENTINELTWO", "SENTINELTHREE", "SENTINELFOUR", "SENTINELFIVE",
                                 "SENTINELSIX"};
    for (size_t i = 0; i + 1 < std::size(words); ++i) {
        if (parsed.order.at(words[i + 1]) <= parsed.order.at(words[i]))
            return QStringLiteral("the results are out of order");
    }
    if (!BidiClosers(parsed.text).isEmpty())
        return QStringLiteral("a bidi control is left open");
    for (const auto &[tag, count] : parsed.elements) {
        const auto before = clean.elements.find(tag);
        if (!Allowed(tag) && count > (before == clean.elements.end() ? 0 : before->second))
            return QStringLiteral("a %1 element stands on the page").arg(QLatin1String(tag.c_str()));
    }
    return {};
}

} // namespace PagePlacement
