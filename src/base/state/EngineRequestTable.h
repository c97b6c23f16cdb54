#pragma once

#include "base/state/EngineIndex.h"
#include "base/state/SearchChoices.h"

#include <QList>

#include <array>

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

// A settings key as the options are saved under it and read back; the two may differ in case only.
struct SavedAndRead {
    const char *saved;
    const char *read;
};

// What each engine is asked, where, and where its answer is written. How that answer is read is the readers'
// table (AnswerReadingTable); the window's controls for each engine are the window's own (gui/EngineControls).
struct EngineRequestRow {
    const char *name; // "AltaVista": the engine's key in section "Engines", and its retriever's name
    SavedAndRead selectedKey; // the option that says whether the engine is asked
    const char *defaultHost; // the engine's host when the settings name none
    EngineRequests requests;
    const char *answerFile; // as the transfer writes it
};

const std::array<EngineRequestRow, EngineCount> &EngineRequestTable();
