#pragma once

#include "base/state/EngineIndex.h"

#include <QList>

#include <array>

enum class SearchMode { Any, All, Exact };
enum class Collection { WebPages = 0, UsenetArticles = 1 };

// A file name as one place writes it and another reads it; the two may differ in case only.
struct WrittenAndRead {
    const char *written;
    const char *read;
};

// One request of an engine: the URL is "http://" + host + before + query + after.
struct RequestRow {
    SearchMode mode;
    Collection collection;
    const char *before;
    bool markedQuery = false; // MarkedQuery ("+" becomes "+%2B") instead of EncodedQuery
    const char *after = "";
};

// The engine's requests, in the order the combinations are tested. An engine that serves only some
// combinations answers the others with "Doesn't support search.".
struct EngineRequests {
    QList<RequestRow> rows;
    bool unsupportedWithoutRequest = false;
};

// The markers counted as links in an answer page, per collection.
struct EngineCounting {
    const char *markerWeb;
    const char *markerUsenet;
    bool yieldBeforeMarker; // the end handler yields before choosing the marker (else after forming the path)
};

// The rule that cuts one result out of an engine's answer text; results/ExtractionRules holds each one's code.
enum class ExtractionRuleId { Infoseek, Excite, AltaVistaWeb, AltaVistaUsenet, Lycos, Magellan };

// Where results begin in an answer page, and the rule that cuts each one, per collection.
struct EngineExtraction {
    const char *markerWeb;
    const char *markerUsenet;
    ExtractionRuleId ruleWeb;
    ExtractionRuleId ruleUsenet;
};

// Everything that differs between the five engines in what they are asked and how their answers are read. The
// engines share one flow over these rows; the window's controls for each engine are the window's own
// (gui/EngineControls), the flags of the search under way the search's own (SearchState).
struct EngineRow {
    const char *name; // "AltaVista": the engine's key in section "Engines"
    WrittenAndRead responseFile;
    WrittenAndRead settingsKey;
    const char *resultsName; // written into every result: "Alta Vista"
    EngineRequests requests;
    EngineCounting counting;
    EngineExtraction extraction;
    const char *defaultHost; // the engine's host when the settings name none
};

const std::array<EngineRow, EngineCount> &EngineTable();

// The order in which the results build reads the answer pages.
constexpr std::array<int, EngineCount> kResultsOrder = {Infoseek, Excite, AltaVista, Lycos, Magellan};
