// The query box's history: the query of every search is added once, and the list is reloaded from the file.
#include "base/files/TextFile.h"
#include "base/persistence/SearchHistory.h"
#include "base/run/SearchRun.h"

void SearchRun::UpdateHistory(int mode)
{
    if (mode == 1) {
        SearchHistory::Add(m_window.QueryText().toLocal8Bit());
    } else if (mode == 2) {
        if (!FileExists(SearchHistory::Path()))
            return;
        QList<QByteArray> lines;
        if (SearchHistory::ReadLines(&lines))
            m_window.ShowHistory(lines);
    }
}
