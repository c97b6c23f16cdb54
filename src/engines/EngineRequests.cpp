/*
 * Turns the user's choices into one engine's request and starts it. QueryEngine takes the URL from
 * RequestUrl, which needs state.EncodedQuery to be filled already, and either starts the retrieval
 * or reports that the engine lacks the combination.
 */
#include "engines/EngineRequests.h"

#include "app/ProgramDir.h"
#include "engines/HttpRetriever.h"
#include "persistence/SettingsStore.h"
#include "ui/Form1.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

// Marks every word but the first, which has no plus before it: a+b+c becomes a+%2Bb+%2Bc.
QString MarkedQuery(const QString &encodedQuery)
{
    QString marked;
    marked.reserve(encodedQuery.size() * 2);
    for (const QChar c : encodedQuery) {
        if (c == QLatin1Char('+'))
            marked += QLatin1String("+%2B");
        else
            marked += c;
    }
    return marked;
}

QString EngineHost(int engine)
{
    const EngineRow &row = EngineTable()[engine];
    return SettingsStore::Read(QStringLiteral("Trawlix"), QStringLiteral("Engines"), QLatin1String(row.name),
                               QLatin1String(row.defaultHost))
        .trimmed();
}

void Form1::QueryEngine(int engine)
{
    const EngineRow &row = EngineTable()[engine];
    HttpRetriever *http = engineHttp[engine];
    // The output file comes first, also when nothing is sent afterwards.
    http->SetOutputFile(ProgramPath(QLatin1String(row.responseFileWritten)));
    auto modeSelected = [this](SearchMode mode) {
        switch (mode) {
        case SearchMode::Any: return optAny->isChecked();
        case SearchMode::All: return optAll->isChecked();
        case SearchMode::Exact: return optExact->isChecked();
        }
        return false;
    };
    const std::optional<QString> url =
        RequestUrl(row, modeSelected, cboCol->currentIndex(), EngineHost(engine), state.EncodedQuery);
    if (!url) {
        if (row.unsupportedWithoutRequest) {
            // No transfer follows whose end could clear the flag, so without this the engine would
            // go on holding the search.
            state.*row.pending = false;
            engineStatus[engine]->setText(QStringLiteral("Doesn't support search."));
        }
        return;
    }
    http->StartRetrieval(*url);
}
