#include "EngineSearch.h"

#include "AnswerPages.h"
#include "CatalogueIndex.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <xapian.h>

namespace {
// How strongly each engine weighs a word found in each field (name, summary, tags, provides, section; 0: the
// engine does not search that field), its BM25 length normalisation, and how much a package's standing adds
// (see Standing). The five find and rank in their own ways, each putting its best matches first.
struct EngineRanking {
    double weight[kFieldCount];
    double lengthNormalisation; // BM25's b: how much a long package record is held against it (0 to 1)
    double standing;
};
constexpr EngineRanking kRankings[5] = {
    {{1.0, 2.0, 1.0, 1.0, 0.5}, 0.5, 2.0},  // AltaVista: the full text, every field
    {{3.0, 1.5, 0.0, 1.0, 0.0}, 0.75, 2.5}, // Excite: names first, then summaries
    {{2.0, 2.0, 0.5, 2.0, 0.0}, 0.75, 3.0}, // Infoseek: name, summary and what a package stands in for
    {{2.0, 3.0, 0.0, 0.0, 0.0}, 1.0, 0.0},  // Lycos: titles and their short abstracts only, nothing else
    {{0.5, 2.0, 2.0, 0.0, 1.0}, 0.3, 2.0},  // Magellan: the directory: its categories (tags, sections)
};

// How much an engine's leaning (see Leaning) adds: enough to order near ties, never a clear difference.
constexpr double kLeaningWeight = 1.0;

// Xapian stops looking at further candidates after this time: the query is bounded, the ranking may be rough.
constexpr double kMatchSeconds = 0.3;

// "Any of the words" puts a package with every word before those with some; past this many words no package
// has them all, and the extra work would only slow a long query down.
constexpr size_t kWordsForAllBonus = 16;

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
        for (const QByteArray &word : trimmed.simplified().split(' ')) {
            allMarked = allMarked && word.startsWith('+');
            qsizetype start = 0; // past the "+" marks, however many
            while (start < word.size() && word[start] == '+')
                ++start;
            if (start < word.size())
                request.words << word.mid(start);
        }
        if (plusMeansAll && allMarked && !request.words.isEmpty())
            request.mode = EngineRequest::Mode::All;
    }
    request.words.removeAll(QByteArray());
}

std::string Std(const QByteArray &bytes) { return std::string(bytes.constData(), size_t(bytes.size())); }

// The query words as index words: "e-mail" is the two words "e" and "mail", as in the index.
QList<QByteArray> QueryWords(const EngineRequest &request)
{
    QList<QByteArray> words;
    for (const QByteArray &word : request.words)
        words << IndexWords(word);
    return words;
}

// A word in any field, stemmed, each field weighted as the engine weighs it. The word counts once, in the field
// where it weighs most: a package that says "editor" in four fields is no better a match for "image editor"
// than one that says both words once.
Xapian::Query WordQuery(const std::string &stemmed, const EngineRanking &ranking)
{
    std::vector<Xapian::Query> fields;
    for (int f = 0; f < kFieldCount; ++f) {
        if (ranking.weight[f] > 0)
            fields.emplace_back(Xapian::Query::OP_SCALE_WEIGHT,
                                Xapian::Query("Z" + FieldPrefix(Field(f)) + stemmed), ranking.weight[f]);
    }
    return Xapian::Query(Xapian::Query::OP_MAX, fields.begin(), fields.end());
}

// The words side by side, in order, inside one field.
Xapian::Query PhraseQuery(const QList<QByteArray> &words, const EngineRanking &ranking)
{
    std::vector<Xapian::Query> fields;
    for (int f = 0; f < kFieldCount; ++f) {
        if (ranking.weight[f] <= 0)
            continue;
        std::vector<Xapian::Query> terms;
        for (const QByteArray &word : words)
            terms.emplace_back(FieldPrefix(Field(f)) + Std(word));
        fields.emplace_back(Xapian::Query::OP_SCALE_WEIGHT,
                            Xapian::Query(Xapian::Query::OP_PHRASE, terms.begin(), terms.end(), terms.size()),
                            ranking.weight[f]);
    }
    return Xapian::Query(Xapian::Query::OP_MAX, fields.begin(), fields.end());
}

Xapian::Query SearchQuery(const EngineRequest &request)
{
    const QList<QByteArray> words = QueryWords(request);
    if (words.isEmpty())
        return Xapian::Query::MatchNothing;
    const EngineRanking &ranking = kRankings[request.engine];
    Xapian::Query query;
    if (request.mode == EngineRequest::Mode::Exact) {
        query = PhraseQuery(words, ranking);
    } else {
        Xapian::Stem stem("english"); // a stemmer per query: one is not to be shared between threads
        std::vector<Xapian::Query> parts;
        QSet<QByteArray> seen;
        for (const QByteArray &word : words) {
            if (seen.contains(word))
                continue;
            seen.insert(word);
            parts.push_back(WordQuery(stem(Std(word)), ranking));
        }
        const Xapian::Query all(Xapian::Query::OP_AND, parts.begin(), parts.end());
        const Xapian::Query any(Xapian::Query::OP_OR, parts.begin(), parts.end());
        if (request.mode == EngineRequest::Mode::All)
            query = all;
        else if (parts.size() <= kWordsForAllBonus)
            query = Xapian::Query(Xapian::Query::OP_AND_MAYBE, any, all); // with every word: counted twice
        else
            query = any;
    }
    // Only what this engine holds; what people look for first among matches of about the same weight.
    query = Xapian::Query(Xapian::Query::OP_AND_NOT, query, Xapian::Query(MissingTerm(request.engine)));
    const Xapian::Query standing((new Xapian::ValueWeightPostingSource(kStandingSlot))->release());
    const Xapian::Query leaning((new Xapian::ValueWeightPostingSource(LeaningSlot(request.engine)))->release());
    return Xapian::Query(Xapian::Query::OP_AND_MAYBE, query,
                         Xapian::Query(Xapian::Query::OP_OR,
                                       Xapian::Query(Xapian::Query::OP_SCALE_WEIGHT, standing, ranking.standing),
                                       Xapian::Query(Xapian::Query::OP_SCALE_WEIGHT, leaning, kLeaningWeight)));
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

AnswerResult ResultOf(const Package &p, bool usenet, int score)
{
    const QByteArray title = Escaped(p.name + " - " + p.shortDescription);
    const QByteArray name = QUrl::toPercentEncoding(QString::fromUtf8(p.name), "+.-");
    if (usenet) {
        // The package's bug reports: a page any browser opens, where its users and maintainers write.
        return {"https://bugs.debian.org/" + name, title, Escaped(MailOf(p.maintainer)), score};
    }
    // Its homepage, or its page in Debian's package directory when it names none.
    return {p.homepage.isEmpty() ? "https://packages.debian.org/" + name : Escaped(p.homepage), title,
            Escaped(p.shortDescription + " (section " + p.section + (p.tags.isEmpty() ? QByteArray() : "; " + p.tags) + ")"),
            score};
}
} // namespace

int EngineResultCount(int engine)
{
    static const int counts[] = {10, 10, 10, 10, 10};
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

bool TooManyWords(const EngineRequest &request)
{
    return QueryWords(request).size() > kMaxQueryWords;
}

QByteArray AnswerFor(const EngineRequest &request, const Xapian::Database &index, int count)
{
    const int wanted = qBound(1, count > 0 ? count : EngineResultCount(request.engine), kMaxResults);
    const EngineRanking &ranking = kRankings[request.engine];
    Xapian::Enquire enquire(index);
    enquire.set_query(SearchQuery(request));
    enquire.set_weighting_scheme(Xapian::BM25Weight(1.2, 0, 1, ranking.lengthNormalisation, 0.5));
    enquire.set_docid_order(Xapian::Enquire::ASCENDING); // ties in catalogue order, the same every time
    enquire.set_time_limit(kMatchSeconds);
    const Xapian::MSet matches = enquire.get_mset(0, Xapian::doccount(wanted));
    QList<AnswerResult> results;
    for (auto it = matches.begin(); it != matches.end(); ++it)
        results << ResultOf(PackageFromData(it.get_document().get_data()), request.usenet, qMax(1, it.get_percent()));
    return AnswerPage(request.engine, request.usenet, results);
}
