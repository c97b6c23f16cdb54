#include "EngineSearch.h"

#include "AnswerPages.h"

#include <QHash>

#include <algorithm>

namespace {
// Query string values: "+" is a space, %XX a byte.
QByteArray Decode(QByteArray value)
{
    value.replace('+', ' ');
    return QByteArray::fromPercentEncoding(value);
}

QHash<QByteArray, QByteArray> QueryItems(const QByteArray &query)
{
    QHash<QByteArray, QByteArray> items;
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            items.insert(pair.left(eq), Decode(pair.mid(eq + 1)));
        else if (!pair.isEmpty())
            items.insert(pair, QByteArray());
    }
    return items;
}

// A query text as the engines read it: a phrase in double quotes is exact, words marked "+" are all required.
void ReadQuery(const QByteArray &text, EngineRequest &request, bool plusMeansAll)
{
    const QByteArray trimmed = text.trimmed().toLower();
    if (trimmed.size() >= 2 && trimmed.startsWith('"') && trimmed.endsWith('"')) {
        request.mode = EngineRequest::Mode::Exact;
        request.words = trimmed.mid(1, trimmed.size() - 2).simplified().split(' ');
    } else {
        bool allMarked = true;
        for (QByteArray word : trimmed.simplified().split(' ')) {
            allMarked = allMarked && word.startsWith('+');
            while (word.startsWith('+'))
                word.remove(0, 1);
            if (!word.isEmpty())
                request.words << word;
        }
        if (plusMeansAll && allMarked && !request.words.isEmpty())
            request.mode = EngineRequest::Mode::All;
    }
    request.words.removeAll(QByteArray());
}

bool Matches(const Package &p, const EngineRequest &r, const QByteArray &phrase)
{
    if (r.words.isEmpty())
        return false;
    switch (r.mode) {
    case EngineRequest::Mode::Exact:
        return p.searchText.contains(phrase);
    case EngineRequest::Mode::All:
        return std::all_of(r.words.begin(), r.words.end(), [&](const QByteArray &w) { return p.searchText.contains(w); });
    case EngineRequest::Mode::Any:
        return std::any_of(r.words.begin(), r.words.end(), [&](const QByteArray &w) { return p.searchText.contains(w); });
    }
    return false;
}

int Occurrences(const Package &p, const EngineRequest &r)
{
    int n = 0;
    for (const QByteArray &w : r.words)
        n += int(p.searchText.count(w));
    return n;
}

int InName(const Package &p, const EngineRequest &r)
{
    int n = 0;
    for (const QByteArray &w : r.words)
        n += p.name.contains(w) ? 1 : 0;
    return n;
}

QByteArray Escaped(const QByteArray &text)
{
    QByteArray out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

QByteArray MailOf(const QByteArray &maintainer)
{
    const qsizetype open = maintainer.indexOf('<');
    const qsizetype close = maintainer.indexOf('>', open);
    return open >= 0 && close > open ? maintainer.mid(open + 1, close - open - 1) : maintainer;
}
} // namespace

int EngineResultCount(int engine)
{
    static const int counts[] = {20, 10, 15, 10, 12};
    return engine >= 0 && engine < 5 ? counts[engine] : 10;
}

std::optional<EngineRequest> ParseRequest(const QByteArray &target)
{
    const qsizetype q = target.indexOf('?');
    const QByteArray path = q < 0 ? target : target.left(q);
    const QHash<QByteArray, QByteArray> items = QueryItems(q < 0 ? QByteArray() : target.mid(q + 1));
    EngineRequest r;
    if (path == "/cgi-bin/query" && items.contains("q")) {
        r.engine = 0;
        r.usenet = items.value("what") == "news";
        ReadQuery(items.value("q"), r, false);
        if (r.mode == EngineRequest::Mode::Any && items.value("pg") == "aq")
            r.mode = EngineRequest::Mode::All;
    } else if (path == "/search.gw" && items.contains("search")) {
        r.engine = 1;
        r.usenet = items.value("collection") == "news";
        ReadQuery(items.value("search"), r, true);
    } else if (path == "/Titles" && items.contains("qt")) {
        r.engine = 2;
        r.usenet = items.value("col") == "NN";
        ReadQuery(items.value("qt"), r, true);
    } else if (path == "/cgi-bin/pursuit" && items.contains("query")) {
        r.engine = 3;
        ReadQuery(items.value("query"), r, false);
        if (items.value("matchmode") == "and")
            r.mode = EngineRequest::Mode::All;
    } else if (path == "/searcher.cgi" && items.contains("query")) {
        r.engine = 4; // Magellan is asked the same for any and all words, and finds any
        ReadQuery(items.value("query"), r, false);
    } else {
        return std::nullopt;
    }
    return r;
}

QByteArray AnswerFor(const EngineRequest &request, const QList<Package> &index, int count)
{
    const QByteArray phrase = request.words.join(' ');
    QList<const Package *> hits;
    for (const Package &p : index) {
        if (!request.usenet && p.homepage.isEmpty())
            continue; // a web page needs an address
        if (Matches(p, request, phrase))
            hits << &p;
    }
    // Each engine ranks in its own way.
    auto byName = [](const Package *a, const Package *b) { return a->name < b->name; };
    switch (request.engine) {
    case 0: // AltaVista: the most occurrences of the words first
        std::stable_sort(hits.begin(), hits.end(), byName);
        std::stable_sort(hits.begin(), hits.end(), [&](const Package *a, const Package *b) {
            return Occurrences(*a, request) > Occurrences(*b, request);
        });
        break;
    case 1: // Excite: words in the package's name first, then the shorter name
        std::stable_sort(hits.begin(), hits.end(), [&](const Package *a, const Package *b) {
            const int na = InName(*a, request), nb = InName(*b, request);
            return na != nb ? na > nb : a->name.size() < b->name.size();
        });
        break;
    case 2: // Infoseek: alphabetical
        std::stable_sort(hits.begin(), hits.end(), byName);
        break;
    case 3: // Lycos: the shortest description first
        std::stable_sort(hits.begin(), hits.end(), [](const Package *a, const Package *b) {
            return a->shortDescription.size() < b->shortDescription.size();
        });
        break;
    default: // Magellan: by section, then name
        std::stable_sort(hits.begin(), hits.end(), [](const Package *a, const Package *b) {
            return a->section != b->section ? a->section < b->section : a->name < b->name;
        });
    }
    const int wanted = count > 0 ? count : EngineResultCount(request.engine);
    QList<AnswerResult> results;
    for (int i = 0; i < hits.size() && i < wanted; ++i) {
        const Package &p = *hits[i];
        const int score = qMax(1, 99 - i * 99 / qMax(1, wanted));
        if (request.usenet) {
            results << AnswerResult{"news:" + p.name + "@packages.debian.org", Escaped(p.shortDescription),
                                    Escaped(MailOf(p.maintainer)), score};
        } else {
            results << AnswerResult{Escaped(p.homepage), Escaped(p.name + " - " + p.shortDescription),
                                    Escaped(p.shortDescription + " (section " + p.section
                                            + (p.tags.isEmpty() ? QByteArray() : "; " + p.tags) + ")"),
                                    score};
        }
    }
    return AnswerPage(request.engine, request.usenet, results);
}
