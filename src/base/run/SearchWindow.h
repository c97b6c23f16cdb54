#pragma once

#include "base/run/MessageBoxes.h"
#include "base/state/EngineIndex.h"
#include "base/state/SearchChoices.h"

#include <QList>
#include <QString>

#include <functional>

// What a search run needs of the main window, in three narrow parts: the options it reads, what it shows on the
// window, and the progress window and hand-off of the results build. The engines' transfers see only the first
// two, the results build all three; the search run, which starts and ends the others, sees the whole window.

// The options as the controls hold them now. They are read at the moment they are needed, so a change during a
// search takes effect where it did on the window itself.
class SearchOptions {
public:
    virtual ~SearchOptions() = default;
    virtual QString QueryText() const = 0;
    virtual QString TimeLimitText() const = 0;
    virtual bool EngineSelected(int engine) const = 0;
    virtual bool ModeSelected(SearchMode mode) const = 0;
    virtual int CollectionIndex() const = 0;
    // The merged page's order (ResultOrder) as the Options tab shows it.
    virtual int ResultOrderIndex() const = 0;
    virtual bool AutoMinimize() const = 0;
};

// What the window shows of a search, and the boxes it asks.
class SearchDisplay {
public:
    virtual ~SearchDisplay() = default;
    virtual void SetCaption(const QString &caption) = 0;
    virtual void EnableFind(bool enabled) = 0;
    virtual void EnableStop(bool enabled) = 0;
    virtual void EnableAdd(bool enabled) = 0;
    virtual void ShowTime(const QString &text) = 0;
    virtual void ShowLinks(const QString &text) = 0;
    virtual void ShowStatus(int engine, const QString &text) = 0;
    virtual void Minimize() = 0;
    // Fills the query box's list, keeping what is typed in it.
    virtual void ShowHistory(const QList<QByteArray> &queries) = 0;
    // Empties the query box and puts the focus there.
    virtual void ClearQuery() = 0;
    virtual BoxAnswer Ask(const BoxRequest &box) = 0;
};

// The progress window of the results build, opened fresh for every build, and the hand-off of its page.
class ResultsDisplay {
public:
    virtual ~ResultsDisplay() = default;
    virtual void OpenProgress() = 0;
    virtual int ProgressValue() const = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void CloseProgress() = 0;
    // Hands the results page to the program the desktop associates with it. `answered(shown)` follows once the
    // desktop has answered, at once or later: false when no program showed the page.
    virtual void OpenDocument(const QString &path, std::function<void(bool shown)> answered) = 0;
};

// The whole window, as the search run sees it.
class SearchWindow : public SearchOptions, public SearchDisplay, public ResultsDisplay {};
