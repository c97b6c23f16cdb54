#include "EngineSearch.h"

#include "AnswerPages.h"
#include "CatalogueIndex.h"
#include "RankingValues.h"
#include "WordForms.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

#include <xapian.h>

namespace {
// How strongly each engine weighs a word found in each field (name, summary, long description, tags, provides,
// section; 0: the engine does not search that field) and in a part of a compound word, its BM25 length
// normalisation, by how much a package's standing (see Standing) and popularity (see Popularity) multiply its
// relevance, and how much the engine's leaning adds to it (the best match's relevance is 1). The five search different fields, so each
// finds some of what the others miss, and each puts its best matches first.
struct EngineRanking {
    double weight[kFieldCount];
    double part;
    double lengthNormalisation; // BM25's b: how much a long package record is held against it (0 to 1)
    double standing;
    double popularity;
    double leaning;
};
constexpr EngineRanking kRankings[5] = {
    // AltaVista: the full text, every field and the parts of words
    {{1.0, 2.0, 1.0, 1.0, 1.0, 0.5}, 0.6, 0.5, 0.2, 0.2, 0.05},
    // Excite: names first, then summaries and long descriptions
    {{3.0, 1.5, 1.0, 0.0, 1.0, 0.0}, 0.8, 0.75, 0.3, 0.2, 0.05},
    // Infoseek: name, summary, tags and what a package stands in for; what many use first
    {{2.0, 2.0, 0.0, 1.5, 2.0, 0.0}, 1.0, 0.75, 0.3, 0.4, 0.05},
    // Lycos: titles and their short abstracts only, nothing else
    {{2.0, 3.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 1.0, 0.1, 0.0, 0.05},
    // Magellan: the directory: its categories (tags, sections) and summaries, and picks of its own among them
    {{0.5, 2.0, 0.0, 2.5, 0.0, 1.0}, 0.5, 0.3, 0.3, 0.2, 0.4},
};

// The share of the packages that stand in for a common name (browsers, editors) each engine lacks, chosen by the
// engine's leaning: so that the engines differ in what they find even where everyone looks.
constexpr double kLackedShare = 0.2;

// What a library, data or documentation package's relevance counts for: people look for programs.
constexpr double kServingOthers = 0.15;

// Xapian stops looking at further candidates after this time: the query is bounded, the ranking may be rough.
constexpr double kMatchSeconds = 0.3;

// Ranking adds standing and popularity to the relevance of this many best matches at least, and reorders them.
constexpr int kCandidates = 100;

// "Any of the words" puts a package with every word before those with some; past this many words no package
// has them all, and the extra work would only slow a long query down.
constexpr size_t kWordsForAllBonus = 16;

// A longer "any of the words" query is asked with the words that weigh most, this many: an OR over every field
// of a thousand words keeps Xapian's matcher re-weighing thousands of posting lists for seconds.
constexpr Xapian::termcount kWordsWeighed = 64;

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

// A word in any field, without its plural ending, each field weighted as the engine weighs it, and as a part of
// a compound word. The fields' weights add up. (OP_MAX, counting the word once, is no option: Xapian 1.4.22's
// matcher reads a posting list it has already freed when it prunes an OP_MAX branch under OP_AND_MAYBE or
// OP_AND in a query that also holds a posting source, and the service died of it.)
Xapian::Query WordQuery(const QByteArray &word, const EngineRanking &ranking)
{
    const std::string stemmed = Std(PluralStem(word));
    std::vector<Xapian::Query> fields;
    for (int f = 0; f < kFieldCount; ++f) {
        if (ranking.weight[f] > 0)
            fields.emplace_back(Xapian::Query::OP_SCALE_WEIGHT,
                                Xapian::Query("Z" + FieldPrefix(Field(f)) + stemmed), ranking.weight[f]);
    }
    // A tag says what a package does ("use::editing", "use::playing"); a query names who does it ("editor",
    // "player").
    const QByteArray doing = DoingForm(word);
    if (!doing.isEmpty() && ranking.weight[int(Field::Tags)] > 0)
        fields.emplace_back(Xapian::Query::OP_SCALE_WEIGHT, Xapian::Query("Z" + FieldPrefix(Field::Tags) + Std(doing)),
                            ranking.weight[int(Field::Tags)]);
    if (ranking.part > 0) {
        fields.emplace_back(Xapian::Query::OP_SCALE_WEIGHT, Xapian::Query(kPartPrefix + Std(word)), ranking.part);
        if (stemmed != Std(word))
            fields.emplace_back(Xapian::Query::OP_SCALE_WEIGHT, Xapian::Query(kPartPrefix + stemmed), ranking.part);
    }
    return Xapian::Query(Xapian::Query::OP_OR, fields.begin(), fields.end());
}

// The words side by side, in order, inside one field. Each word as asked, or with an ending the index took off
// ("map" finds "mind maps"), or as part of a compound word ("torrent client" finds "BitTorrent client"); a
// word asked with an ending finds only that form, so "red dogs" is not "red dog".
Xapian::Query PhraseQuery(const QList<QByteArray> &words, const EngineRanking &ranking)
{
    std::vector<Xapian::Query> fields;
    for (int f = 0; f < kFieldCount; ++f) {
        if (ranking.weight[f] <= 0)
            continue;
        std::vector<Xapian::Query> terms;
        for (const QByteArray &word : words) {
            std::vector<Xapian::Query> forms = {Xapian::Query(FieldPrefix(Field(f)) + Std(word)),
                                                Xapian::Query("Z" + FieldPrefix(Field(f)) + Std(word))};
            if (ranking.part > 0)
                forms.emplace_back(kPartPrefix + Std(word));
            terms.emplace_back(Xapian::Query::OP_OR, forms.begin(), forms.end());
        }
        fields.emplace_back(Xapian::Query::OP_SCALE_WEIGHT,
                            Xapian::Query(Xapian::Query::OP_PHRASE, terms.begin(), terms.end(), terms.size()),
                            ranking.weight[f]);
    }
    return Xapian::Query(Xapian::Query::OP_OR, fields.begin(), fields.end());
}

// Relevance only: what the package is and how many use it are added afterwards (see AnswerFor), not by a
// posting source in the query.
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
        std::vector<Xapian::Query> parts;
        QSet<QByteArray> seen;
        for (const QByteArray &word : words) {
            if (seen.contains(word))
                continue;
            seen.insert(word);
            parts.push_back(WordQuery(word, ranking));
        }
        const Xapian::Query all(Xapian::Query::OP_AND, parts.begin(), parts.end());
        const Xapian::Query any(Xapian::Query::OP_OR, parts.begin(), parts.end());
        if (request.mode == EngineRequest::Mode::All)
            query = all;
        else if (parts.size() <= kWordsForAllBonus)
            query = Xapian::Query(Xapian::Query::OP_AND_MAYBE, any, all); // with every word: counted twice
        else
            query = Xapian::Query(Xapian::Query::OP_ELITE_SET, parts.begin(), parts.end(), kWordsWeighed);
    }
    // Only what this engine holds.
    return Xapian::Query(Xapian::Query::OP_AND_NOT, query, Xapian::Query(MissingTerm(request.engine)));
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

// The first sentence or so of the long description, cut at a word.
QByteArray Excerpt(const QByteArray &text, qsizetype most = 200)
{
    if (text.size() <= most)
        return text;
    qsizetype cut = text.lastIndexOf(' ', most);
    return text.left(cut > 0 ? cut : most) + "...";
}

// The client writes a result's score right after its description ("...mupdf.com/( Score: 100"): a description
// ends with a space to keep them apart (where the engine's page has one before its next tag already, the client's
// cut takes that one off). AltaVista's Usenet results carry their address in a link and no description.
AnswerResult ResultOf(const Package &p, int engine, bool usenet, int score)
{
    const QByteArray title = Escaped(p.name + " - " + p.shortDescription);
    const QByteArray name = QUrl::toPercentEncoding(QString::fromUtf8(p.name), "+.-");
    if (usenet) {
        // The package's bug reports: a page any browser opens, where its users and maintainers write. The
        // name ends at ";", so no package's address begins another's.
        return {"https://bugs.debian.org/cgi-bin/pkgreport.cgi?pkg=" + name + ";dist=stable", title,
                Escaped(MailOf(p.maintainer)) + (engine == 0 ? "" : " "), score};
    }
    // Its own page in Debian's package directory: every package has one, and the "/" after the name keeps any
    // address from beginning another's. The description says what it is, and where its home page is.
    QByteArray description = p.longDescription.isEmpty() ? p.shortDescription : Excerpt(p.longDescription);
    if (!p.homepage.isEmpty())
        description += " Home page: " + p.homepage;
    return {"https://packages.debian.org/stable/" + name + "/", title, Escaped(description) + ' ', score};
}

// A match with what ranking adds to its relevance.
struct Ranked {
    Xapian::docid id;
    double score;
};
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
    return AnswerFor(request, index, RankingValues(index), count);
}

QByteArray AnswerFor(const EngineRequest &request, const Xapian::Database &index, const RankingValues &values, int count)
{
    const int wanted = qBound(1, count > 0 ? count : EngineResultCount(request.engine), kMaxResults);
    const EngineRanking &ranking = kRankings[request.engine];
    Xapian::Enquire enquire(index);
    enquire.set_query(SearchQuery(request));
    enquire.set_weighting_scheme(Xapian::BM25Weight(1.2, 0, 1, ranking.lengthNormalisation, 0.5));
    enquire.set_docid_order(Xapian::Enquire::ASCENDING); // ties in catalogue order, the same every time
    enquire.set_time_limit(kMatchSeconds);
    const Xapian::MSet matches = enquire.get_mset(0, Xapian::doccount(qMin(kMaxResults, qMax(wanted * 5 / 4 + 10, kCandidates))));
    std::vector<Ranked> ranked;
    const double best = matches.empty() ? 1 : qMax(matches.begin().get_weight(), 1e-9);
    for (auto it = matches.begin(); it != matches.end(); ++it) {
        const Xapian::docid id = *it;
        const double standing = values.Standing(id);
        const double leaning = values.Leaning(id, request.engine);
        if (standing > 1 && leaning < kLackedShare)
            continue; // the engine lacks a share of the well-known packages too, as it lacks a fifth of the rest
        const double use = (standing > 0 ? 1 + ranking.standing * standing : kServingOthers)
            + ranking.popularity * values.Popularity(id);
        ranked.push_back({id, it.get_weight() / best * use + ranking.leaning * leaning});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) { return a.score > b.score; });
    if (ranked.size() > size_t(wanted))
        ranked.resize(size_t(wanted));
    const double top = ranked.empty() ? 1 : qMax(ranked.front().score, 1e-9);
    QList<AnswerResult> results;
    for (const Ranked &r : ranked) {
        const int percent = qBound(1, int(std::lround(100 * r.score / top)), 100);
        results << ResultOf(PackageFromData(index.get_document(r.id).get_data()), request.engine, request.usenet, percent);
    }
    return AnswerPage(request.engine, request.usenet, results);
}
