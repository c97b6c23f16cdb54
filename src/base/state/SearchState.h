#pragma once

#include <QString>

// The one record of search state, shared by every part of a search run. Flags are plain bools (set/clear);
// counters are wide enough never to wrap, whatever the size of the answer pages.
struct SearchState {
    bool ResultsBuilding = false;
    QString EncodedQuery;
    QString SearchText;
    bool PageClosed = false;
    int TimeLeft = 0;
    qint64 LinkCount = 0;
    qint64 ResultsProcessed = 0;
    qint64 ResultNumber = 0;
    bool PendingAltaVista = false;
    bool PendingMagellan = false;
    bool PendingExcite = false;
    bool PendingInfoseek = false;
    bool PendingLycos = false;
    bool SearchHalted = false;
};
