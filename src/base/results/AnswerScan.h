#pragma once

#include "base/state/AnswerReadingTable.h"
#include "base/state/SearchChoices.h"
#include "base/results/ExtractionText.h"
#include "base/results/ResultEntry.h"

#include <functional>

// The marker scan over one engine's answer text: at every position where the engine's marker begins (compared
// lower-cased) one result is cut by the engine's rule and handed to `take`. The scan goes on at the next
// position, so a marker inside a field just taken opens a result too. `collection` is asked before every
// search for the next marker, since it may change while `take` yields.
//
// The entry's fields are views into `text`, valid only while `take` runs; the scan stops when `take` returns
// false.
void ScanAnswerViews(const ExtractionText &text, const AnswerReadingRow &row, const std::function<Collection()> &collection,
                     const std::function<bool(ResultEntry &)> &take);

// The same scan with fields of their own, for callers that keep the entries.
void ScanAnswerText(const ExtractionText &text, const AnswerReadingRow &row, const std::function<Collection()> &collection,
                    const std::function<void(ResultEntry &)> &take);
