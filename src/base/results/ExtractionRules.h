#pragma once

#include "base/state/AnswerReadingTable.h"
#include "base/state/SearchChoices.h"
#include "base/results/ExtractionText.h"
#include "base/results/ResultEntry.h"

// Cuts one result out of an answer text at the marker that begins at `j` (1-based).
using ExtractionRule = ResultEntry (*)(const ExtractionText &text, qsizetype j, qsizetype markerLength,
                                     Collection collection);

// The rule an engine's table row names.
ExtractionRule RuleFor(ExtractionRuleId id);

// The cuts that take one result out of an engine's answer text at the marker beginning at `j` (1-based);
// `markerLength` is the length of that marker. The engine's name is the caller's to fill in.
ResultEntry ExtractInfoseek(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection collection);
ResultEntry ExtractExcite(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection collection);
ResultEntry ExtractAltaVistaWeb(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection collection);
ResultEntry ExtractAltaVistaUsenet(const ExtractionText &text, qsizetype j, qsizetype markerLength,
                                   Collection collection);
ResultEntry ExtractLycos(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection collection);
ResultEntry ExtractMagellan(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection collection);
