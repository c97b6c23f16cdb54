#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace Xapian {
class Database;
}
class RankingValues;

// What one engine was asked: engine 0 AltaVista, 1 Excite, 2 Infoseek, 3 Lycos, 4 Magellan.
struct EngineRequest {
    enum class Mode { Any, All, Exact };
    int engine = 0;
    bool usenet = false;
    Mode mode = Mode::Any;
    QList<QByteArray> words; // lower-case; for Exact, the phrase is words joined by one space
};

// Reads a request target as the client sends it to each engine; nothing for a path no engine serves.
std::optional<EngineRequest> ParseRequest(const QByteArray &target);

// An engine answers a query of at most this many words and refuses a longer one, so that no request holds
// the service for long.
inline constexpr int kMaxQueryWords = 1000;

// True when the request holds more words than an engine answers.
bool TooManyWords(const EngineRequest &request);

// The engine's answer page from the index: its own matches, ranked its own way, as many as it returns (or
// `count` when positive). A web page is a package's homepage (or its page in Debian's package directory); a
// Usenet article is a package's bug reports, titled with its name. `values` are the index's own.
QByteArray AnswerFor(const EngineRequest &request, const Xapian::Database &index, const RankingValues &values,
                     int count = 0);
// The same, reading the index's ranking values first: for an index asked once.
QByteArray AnswerFor(const EngineRequest &request, const Xapian::Database &index, int count = 0);

// How many results each engine returns by itself.
int EngineResultCount(int engine);

// The most results a page holds, whatever `count` asks.
inline constexpr int kMaxResults = 1000;
