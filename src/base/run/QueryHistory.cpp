// The query box's history: the query of every search is added once, and the list is reloaded from the file.
#include "base/core/Yield.h"
#include "base/files/TextFile.h"
#include "base/persistence/SearchHistory.h"
#include "base/run/SearchRun.h"
#include "base/text/LocalBytes.h"

void SearchRun::AddQueryToHistory()
{
    // A long history is read in pieces, with the window live in between.
    SearchHistory::Add(LocalBytesFromText(m_window.QueryText()), [] { Yield(); });
}

void SearchRun::ReloadHistory()
{
    if (!FileExists(SearchHistory::Path()))
        return;
    QList<QByteArray> lines;
    if (SearchHistory::ReadLines(&lines))
        m_window.ShowHistory(lines);
}
