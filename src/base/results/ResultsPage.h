#pragma once

#include "base/state/SearchState.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The results page: "\queries\result.htm" below ProgramDir, the same Queries folder as the answer pages.
QString ResultsPagePath();

// The merged results page of one build. The page is appended to on disk result by result; its lines are also
// kept in memory (with those of a page left over from before, read once) so that the duplicate test does not
// read the page back for every result. The test is the same: a result is a duplicate when its address occurs
// in any line of the page.
class ResultsPage {
public:
    // Reads the gauge's value and sets it; the progress window owns the gauge.
    struct Gauge {
        std::function<int()> value;
        std::function<void(int)> setValue;
    };

    explicit ResultsPage(QString path) : m_path(std::move(path)) {}

    // Appends one result unless the page is closed, the title is one of the skipped ones, or its address is
    // already on the page. An empty description becomes "Not available." (in the caller's field too).
    bool AddResult(SearchState &state, const QByteArray &url, const QByteArray &title, QByteArray &description,
                   const QByteArray &score, const QByteArray &engine, const Gauge &gauge);

    static QByteArray OpeningBlock(const SearchState &state);
    static QByteArray ResultBlock(qint64 number, const QByteArray &url, const QByteArray &title,
                                  const QByteArray &description, const QByteArray &score, const QByteArray &engine);
    static QByteArray ClosingBlock();

private:
    bool PageExists();
    bool OnPage(const QByteArray &url) const;
    bool Append(const QByteArray &bytes);

    QString m_path;
    bool m_known = false;     // whether the page on disk has been looked at yet
    bool m_exists = false;
    // The page's lines, each followed by CR: an address never holds a CR, so "occurs in a line" is "occurs in
    // this text".
    QByteArray m_lines;
    bool m_hasNonEmptyLine = false;
};
