#pragma once

#include "base/engines/HttpRetriever.h"
#include "base/run/EngineTransfers.h"
#include "base/run/ResultsBuild.h"
#include "base/run/SearchRun.h"
#include "base/run/SearchWindow.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <optional>

namespace TestSupport {

// A SearchWindow without widgets: the options are plain fields a test sets, and everything the search run shows
// is recorded. Boxes are answered from MessageBoxTesting's queue.
struct ScriptedWindow : SearchWindow {
    // Options
    QString query;
    QString timeLimit = QStringLiteral("45");
    std::array<bool, EngineCount> engines{true, true, true, true, true};
    std::optional<SearchMode> mode = SearchMode::All; // none: no option button is on
    int collection = 0;
    int resultOrder = 0; // ResultOrder
    bool autoMinimize = false;

    // What was shown
    QString caption = QStringLiteral("Trawlix");
    bool findEnabled = true, stopEnabled = false, addEnabled = false;
    QString time, links;
    // The status lines, "Waiting." as the window starts.
    std::array<QString, EngineCount> status{QStringLiteral("Waiting."), QStringLiteral("Waiting."), QStringLiteral("Waiting."),
                                            QStringLiteral("Waiting."), QStringLiteral("Waiting.")};
    QStringList linksShown; // every value Label13 showed, in order
    bool minimized = false;
    QList<QByteArray> history;
    int queryCleared = 0;
    int progressOpened = 0, progressClosed = 0, progress = 0;
    QStringList opened;
    bool openSucceeds = true; // what the desktop answers to OpenDocument

    QString QueryText() const override { return query; }
    QString TimeLimitText() const override { return timeLimit; }
    bool EngineSelected(int engine) const override { return engines[size_t(engine)]; }
    bool ModeSelected(SearchMode m) const override { return mode == m; }
    int CollectionIndex() const override { return collection; }
    int ResultOrderIndex() const override { return resultOrder; }
    bool AutoMinimize() const override { return autoMinimize; }
    void SetCaption(const QString &text) override { caption = text; }
    void EnableFind(bool enabled) override { findEnabled = enabled; }
    void EnableStop(bool enabled) override { stopEnabled = enabled; }
    void EnableAdd(bool enabled) override { addEnabled = enabled; }
    void ShowTime(const QString &text) override { time = text; }
    void ShowLinks(const QString &text) override
    {
        links = text;
        linksShown << text;
    }
    void ShowStatus(int engine, const QString &text) override { status[size_t(engine)] = text; }
    void Minimize() override { minimized = true; }
    void ShowHistory(const QList<QByteArray> &queries) override { history = queries; }
    void ClearQuery() override
    {
        query.clear();
        ++queryCleared;
    }
    BoxAnswer Ask(const BoxRequest &box) override { return MessageBoxTesting::Answer(box); }
    void OpenProgress() override
    {
        ++progressOpened;
        progress = 0;
    }
    int ProgressValue() const override { return progress; }
    void SetProgress(int percent) override { progress = percent; }
    void CloseProgress() override { ++progressClosed; }
    void OpenDocument(const QString &path, std::function<void(bool shown)> answered) override
    {
        opened << path;
        answered(openSucceeds);
    }
};

// A search run on a ScriptedWindow, with its state, its parts, its two timers and the engines' retrievers at hand.
struct ScriptedRun {
    ScriptedWindow window;
    SearchRun run{window};
    SearchState &state = run.State();
    EngineTransfers *transfers = run.findChild<EngineTransfers *>(QStringLiteral("engineTransfers"));
    ResultsBuild *results = run.findChild<ResultsBuild *>(QStringLiteral("resultsBuild"));
    QTimer *countdown = run.findChild<QTimer *>(QStringLiteral("tmrTime"));
    QTimer *poll = run.findChild<QTimer *>(QStringLiteral("Timer1"));
    std::array<HttpRetriever *, EngineCount> http = Retrievers(*transfers);

    // The window's buttons as a click reaches them: a disabled button does nothing.
    void ClickFind()
    {
        if (window.findEnabled)
            run.FindIt();
    }
    void ClickStop()
    {
        if (window.stopEnabled)
            run.Stop();
    }
    void ClickAdd()
    {
        if (window.addEnabled)
            run.AddThirtySeconds();
    }

private:
    static std::array<HttpRetriever *, EngineCount> Retrievers(const EngineTransfers &transfers)
    {
        std::array<HttpRetriever *, EngineCount> found{};
        for (int engine = 0; engine < EngineCount; ++engine)
            found[size_t(engine)] = transfers.findChild<HttpRetriever *>(RetrieverName(engine));
        return found;
    }
};

} // namespace TestSupport
