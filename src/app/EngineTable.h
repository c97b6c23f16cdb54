#pragma once

#include "app/SearchState.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

struct ResultEntry;
class ExtractionText;

enum class SearchMode { Any, All, Exact };
enum class Collection { WebPages = 0, UsenetArticles = 1 };

// One request of an engine: the URL is "http://" + host + before + query + after.
struct RequestRow {
    SearchMode mode;
    Collection collection;
    const char *before;
    bool markedQuery; // MarkedQuery ("+" becomes "+%2B") instead of EncodedQuery
    const char *after;
};

// Cuts one result out of an answer text at the marker that begins at `j` (1-based).
using ExtractionRule = ResultEntry (*)(const ExtractionText &text, qsizetype j, qsizetype markerLength,
                                     Collection collection);

// Everything that differs between the five engines. The engines share one flow over these rows.
struct EngineRow {
    const char *name;             // "AltaVista"
    const char *checkBoxName;     // chkAltaVista
    const char *checkBoxCaption;  // "&Alta Vista"
    const char *statusLabelName;  // lblAltavista
    const char *statusTitleName;  // Label2
    const char *statusTitle;      // "Alta Vista:"
    const char *httpName;         // httpAltaVista
    bool SearchState::*pending;   // PendingAltaVista
    const char *responseFileWritten; // passed to SetOutputFile
    const char *responseFileRead;    // opened by the counter and the results build
    const char *settingsKeyWritten;
    const char *settingsKeyRead;
    const char *requestProcedure; // QueryAltaVista
    const char *resultsName;      // written into every result: "Alta Vista"
    QList<RequestRow> requests;   // in the order the combinations are tested
    bool unsupportedWithoutRequest; // Lycos, Magellan: no row means "Doesn't support search."
    const char *countMarkerWeb;
    const char *countMarkerUsenet;
    bool yieldBeforeMarker;       // the end handler yields before choosing the marker (else after forming the path)
    const char *extractionMarkerWeb;
    const char *extractionMarkerUsenet;
    ExtractionRule extractWeb;
    ExtractionRule extractUsenet;
    const char *defaultHost;      // EngineHost when the settings name none
};

enum EngineIndex { AltaVista = 0, Excite = 1, Infoseek = 2, Lycos = 3, Magellan = 4, EngineCount = 5 };

const std::array<EngineRow, EngineCount> &EngineTable();

// The order in which the results build reads the answer pages.
constexpr std::array<int, EngineCount> kResultsOrder = {Infoseek, Excite, AltaVista, Lycos, Magellan};
