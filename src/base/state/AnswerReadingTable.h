#pragma once

#include "base/state/EngineIndex.h"

#include <array>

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

// How each engine's answer page is read: where it is found, what is counted as a link while the search runs, and
// how the results build cuts it into results. What the engine is asked is the requests' table (EngineRequestTable).
struct AnswerReadingRow {
    const char *answerFile; // as the counter and the results build read it
    const char *resultsName; // written into every result: "Alta Vista"
    EngineCounting counting;
    EngineExtraction extraction;
};

const std::array<AnswerReadingRow, EngineCount> &AnswerReadingTable();

// The order in which the results build reads the answer pages.
constexpr std::array<int, EngineCount> kResultsOrder = {Infoseek, Excite, AltaVista, Lycos, Magellan};
