/*
 * Tells the link counter and the results build how to read each engine's saved answer. Rows are
 * picked by EngineIndex, so they must stay in that order, AltaVista first and Magellan last;
 * kResultsOrder sets only the order of reading. Counting and extraction have their own markers,
 * and changing one does not change the other: Lycos counts at <dt> but cuts its results at a link
 * that follows a closing parenthesis. AltaVista alone has a separate rule for Usenet articles; the
 * other engines name one rule for both collections.
 */
#include "base/state/AnswerReadingTable.h"

namespace {
using R = ExtractionRuleId;

// Plain data, so the table is built before any caller can ask for it.
constexpr std::array<AnswerReadingRow, EngineCount> kTable = {{
    {
        .answerFile = "\\Queries\\AltaVista.htm",
        .resultsName = "Alta Vista",
        .counting = {.markerWeb = "<dt><a href", .markerUsenet = "mailto:", .yieldBeforeMarker = true},
        .extraction = {.markerWeb = "<dt><a href=\"", .markerUsenet = "b</a> <a href=\"", .ruleWeb = R::AltaVistaWeb,
                       .ruleUsenet = R::AltaVistaUsenet},
    },
    {
        .answerFile = "\\Queries\\Excite.htm",
        .resultsName = "Excite",
        .counting = {.markerWeb = "<dt>", .markerUsenet = "<dt>", .yieldBeforeMarker = true},
        .extraction = {.markerWeb = "<dt><font color=#ff0000><b>", .markerUsenet = "<dt><font color=#ff0000><b>",
                       .ruleWeb = R::Excite, .ruleUsenet = R::Excite},
    },
    // The Infoseek page is read as Infoseek.htm and written as InfoSeek.htm; paths are matched without regard to
    // case, which makes them one.
    {
        .answerFile = "\\Queries\\Infoseek.htm",
        .resultsName = "Infoseek",
        .counting = {.markerWeb = "</a></b> &nbsp; <br>", .markerUsenet = "\"article\"", .yieldBeforeMarker = false},
        .extraction = {.markerWeb = "<b><a href=", .markerUsenet = "<b><a href=", .ruleWeb = R::Infoseek,
                       .ruleUsenet = R::Infoseek},
    },
    {
        .answerFile = "\\Queries\\Lycos.htm",
        .resultsName = "Lycos",
        .counting = {.markerWeb = "<dt>", .markerUsenet = "<dt>", .yieldBeforeMarker = false},
        .extraction = {.markerWeb = ") <a href=\"", .markerUsenet = ") <a href=\"", .ruleWeb = R::Lycos,
                       .ruleUsenet = R::Lycos},
    },
    {
        .answerFile = "\\Queries\\Magellan.htm",
        .resultsName = "Magellan",
        .counting = {.markerWeb = "\" border=0><a href=\"", .markerUsenet = "\" border=0><a href=\"",
                     .yieldBeforeMarker = true},
        .extraction = {.markerWeb = "border=0><a href=\"", .markerUsenet = "border=0><a href=\"", .ruleWeb = R::Magellan,
                       .ruleUsenet = R::Magellan},
    },
}};
} // namespace

// Callers may keep the reference, since the table lives as long as the program and is never
// changed.
const std::array<AnswerReadingRow, EngineCount> &AnswerReadingTable() { return kTable; }
