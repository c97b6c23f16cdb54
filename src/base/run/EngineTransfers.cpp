// The five engines' transfers: each engine's request (the answer file first, then the URL of the chosen mode and
// collection), its status line, and at its end the count of links in its answer page.
#include "base/run/EngineTransfers.h"

#include "base/core/Yield.h"
#include "base/engines/EngineRequests.h"
#include "base/engines/HttpRetriever.h"
#include "base/engines/LinkCounter.h"
#include "base/files/ProgramDir.h"
#include "base/state/AnswerReadingTable.h"

namespace {
const char *const kPhaseTexts[] = {"Connecting...",    "Looking up host...", "Host found...",
                                   "Sending query...", "Reading...",         "Finished."};
} // namespace

QString RetrieverName(int engine) { return QLatin1String("http") + QLatin1String(EngineRequestTable()[size_t(engine)].name); }

EngineTransfers::EngineTransfers(SearchState &searchState, const SearchOptions &options, SearchDisplay &display,
                                 QObject *parent)
    : QObject(parent), state(searchState), m_options(options), m_display(display)
{
    setObjectName(QStringLiteral("engineTransfers"));
    for (int i = 0; i < EngineCount; ++i) {
        auto *http = new HttpRetriever(this);
        http->setObjectName(RetrieverName(i));
        connect(http, &HttpRetriever::PhaseReport, this, [this, i](int code) { OnPhaseReport(i, code); });
        connect(http, &HttpRetriever::ActivityReport, this, [this, i](int flag) { OnActivityReport(i, flag); });
        connect(http, &HttpRetriever::FailureReport, this,
                [this, i](const QString &text) { OnFailureReport(i, text); });
        m_http[size_t(i)] = http;
    }
}

EngineTransfers::~EngineTransfers() = default;

void EngineTransfers::QueryEngine(int engine)
{
    const EngineRequestRow &row = EngineRequestTable()[size_t(engine)];
    HttpRetriever *http = Retriever(engine);
    // Whatever this request leaves is read with its own charset, never with the one of an earlier answer.
    SetDeclaredCharset(engine, QByteArray());
    // The output file comes first, also when nothing is sent afterwards.
    http->SetOutputFile(ProgramPath(QLatin1String(row.answerFile)));
    const std::optional<QString> url = RequestUrl(
        row, [this](SearchMode mode) { return m_options.ModeSelected(mode); }, m_options.CollectionIndex(),
        m_ownHosts ? EngineHost(engine, *m_ownHosts) : EngineHost(engine), state.EncodedQuery);
    if (!url) {
        if (row.requests.unsupportedWithoutRequest) {
            Answered(engine);
            m_display.ShowStatus(engine, QStringLiteral("Doesn't support search."));
        }
        return;
    }
    http->StartRetrieval(*url);
}

void EngineTransfers::CancelAllTransfers()
{
    for (int engine = 0; engine < EngineCount; ++engine) {
        HttpRetriever *http = Retriever(engine);
        // The part of an answer that came before the stop stays, and is read with the charset of its own head.
        if (http->IsBusy())
            SetDeclaredCharset(engine, http->DeclaredCharset());
        http->CancelTransfer();
    }
}

void EngineTransfers::Abandon()
{
    m_abandoned = true;
    CancelAllTransfers();
}

void EngineTransfers::OnPhaseReport(int engine, int code)
{
    if (state.SearchHalted)
        return;
    if (code >= 1 && code <= 6)
        m_display.ShowStatus(engine, QLatin1String(kPhaseTexts[code - 1]));
}

// A failed transfer says why in the engine's status line, in place of "Finished.".
void EngineTransfers::OnFailureReport(int engine, const QString &text)
{
    if (!state.SearchHalted)
        m_display.ShowStatus(engine, text);
}

void EngineTransfers::OnActivityReport(int engine, int flag)
{
    if (state.SearchHalted || flag != 0)
        return;
    const AnswerReadingRow &row = AnswerReadingTable()[size_t(engine)];
    // The charset its answer came in goes with the answer to the results build.
    SetDeclaredCharset(engine, Retriever(engine)->Failed() ? QByteArray() : Retriever(engine)->DeclaredCharset());
    // A failed engine has answered with nothing: it no longer holds the search, and it has no page to count.
    if (Retriever(engine)->Failed()) {
        Answered(engine);
        return;
    }
    if (row.counting.yieldBeforeMarker)
        Yield();
    if (m_abandoned)
        return;
    // The collection is read now: a change during the search counts with the markers of the new one.
    const bool usenet = m_options.CollectionIndex() == int(Collection::UsenetArticles);
    const QByteArray marker(usenet ? row.counting.markerUsenet : row.counting.markerWeb);
    const QString path = ProgramPath(QLatin1String(row.answerFile));
    if (!row.counting.yieldBeforeMarker)
        Yield();
    if (m_abandoned)
        return;
    CountLinks(path, marker);
    Answered(engine);
}

void EngineTransfers::Answered(int engine)
{
    if (state.Answered(engine))
        emit AllAnswered();
}

// The count stops when the search is halted or the window is closing. Label13 shows the total at every event
// pass and at the end, not at every match: a page full of markers would spend its time drawing the label.
void EngineTransfers::CountLinks(const QString &path, const QByteArray &marker)
{
    qint64 shown = state.LinkCount;
    const auto show = [this, &shown] {
        if (state.LinkCount != shown) {
            shown = state.LinkCount;
            m_display.ShowLinks(QString::number(shown));
        }
    };
    // The count paces at every byte: the flag spares it a call while no pass can come.
    const Pacer pace{[&show] {
                         if (YieldDue())
                             show(); // before the pass, which draws the label
                         Yield();
                     },
                     &YieldDueFlag()};
    CountMarkers(
        path, marker, [this] { return state.SearchHalted || m_abandoned; }, [this] { ++state.LinkCount; }, pace, show);
}
