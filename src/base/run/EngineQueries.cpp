// Each engine's request: the answer file first, then the URL of the chosen mode and collection.
#include "base/engines/EngineRequests.h"
#include "base/engines/HttpRetriever.h"
#include "base/files/ProgramDir.h"
#include "base/run/SearchRun.h"

void SearchRun::QueryEngine(int engine)
{
    const EngineRow &row = EngineTable()[size_t(engine)];
    HttpRetriever *http = Retriever(engine);
    // The output file comes first, also when nothing is sent afterwards.
    http->SetOutputFile(ProgramPath(QLatin1String(row.responseFile.written)));
    const std::optional<QString> url =
        RequestUrl(row, [this](SearchMode mode) { return m_window.ModeSelected(mode); }, m_window.CollectionIndex(),
                   EngineHost(engine), state.EncodedQuery);
    if (!url) {
        if (row.requests.unsupportedWithoutRequest) {
            state.*row.pending = false;
            m_window.ShowStatus(engine, QStringLiteral("Doesn't support search."));
        }
        return;
    }
    http->StartRetrieval(*url);
}
