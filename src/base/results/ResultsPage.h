#pragma once

#include "base/results/AnswerShares.h"
#include "base/results/FieldSanitizer.h"
#include "base/results/PageText.h"
#include "base/state/SearchState.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FieldDecoder;

// The results page: "\queries\result.htm" below ProgramDir, the same Queries folder as the answer pages.
QString ResultsPagePath();

// The merged results page of one build. The page is appended to on disk result by result through one open file,
// every write checked up to the close; what reached the disk is also kept in memory, with an index, for the duplicate
// test (a page left over from before is read once). The test is the same: a result is a duplicate when its address
// occurs in any line of the page as the design writes it.
//
// The page is UTF-8 (its first line says so): each field is decoded from its answer's charset (ResolveCharset).
//
// The fields come from hostile answers, so the page has bounds: each field is made safe to stand in its place
// (FieldSanitizer), the page stops growing at kMaxPageBytes, the duplicate test stops after kMaxDuplicateWork,
// the sanitizing after kMaxSanitizeWork and the build after kMaxResults results. The answers share these bounds
// (AnswerShares): an answer that reaches its share loses only its own remaining results, and one line on the page
// says whose were left out. Once no answer is to come after it, the page counts as closed.
class ResultsPage {
public:
    // Room for about 80,000 results of 200 bytes, far more than anyone reads and far below what fills a disk;
    // with its index (about seven bytes per byte) the page in memory stays near 130 MB.
    static constexpr qint64 kMaxPageBytes = 16 * 1024 * 1024;
    // A second or two of comparing: an ordinary build of 80,000 results uses a few percent of it; answers made
    // to defeat the index reach it and lose only their remaining results.
    static constexpr qint64 kMaxDuplicateWork = 100'000'000;
    // About half a second of parsing fields (MarkupCost): a page of kMaxPageBytes of ordinary markup fits;
    // 4 KiB fields of tag soup reach it after about 1,300 fields.
    static constexpr qint64 kMaxSanitizeWork = 16'000'000;
    // Every result costs up to some 10 microseconds whatever its fields (the cuts, the checks, the yields): about
    // a second. The page holds about 80,000 results; half a million markers of cheap duplicates stop here.
    static constexpr qint64 kMaxResults = 120'000;

    // What AddResult or LeaveOutTheRest did; the build keeps the search's counts from it.
    struct Added {
        bool numbered = false; // the result used up its number: written, a duplicate, or cut by a bound
        bool closed = false;   // the page is closed: no later result can change it
    };

    // `pace` is called part way through the long steps (the duplicate test, after each result's test, reading a
    // page left from before, letting the index go): the caller's yield.
    ResultsPage(QString path, std::function<void()> pace, qint64 maxPageBytes = kMaxPageBytes,
                qint64 maxDuplicateWork = kMaxDuplicateWork, qint64 maxSanitizeWork = kMaxSanitizeWork,
                qint64 maxResults = kMaxResults);
    ~ResultsPage();

    // As the engines answered: the next answer begins, its engine's results come next, in `charset`;
    // `answersLeft` counts it and the answers still to come, which share the page's bounds with it.
    void BeginAnswer(const QByteArray &charset, int answersLeft);

    // Best first: the results of `answers` answers come mixed, each answer with a fixed part of the bounds.
    // UseShare says whose result comes next: answer `answer` (0 to answers - 1), in `charset`, its engine named
    // `engine` in the note when its part is spent.
    void SplitShares(int answers);
    void UseShare(int answer, const QByteArray &charset, const QByteArray &engine);

    // The current answer's remaining results are left out, unless they already are; one line says so.
    Added LeaveOutTheRest(const SearchState &state);

    // Whether the current answer has spent its share: its remaining results are left out.
    bool AnswerCut() const { return m_cut[size_t(m_current)]; }

    // Appends one result, numbered state.ResultNumber + 1, unless the page is closed, the title is one of the
    // skipped ones, or its address is already on the page. An empty description becomes "Not available." (in the
    // caller's field too). The page closes with the result numbered state.LinkCount.
    Added AddResult(const SearchState &state, const QByteArray &url, const QByteArray &title, QByteArray &description,
                    const QByteArray &score, const QByteArray &engine);

    // Closes the page and frees what the duplicate test held; false when the close or any write before it
    // failed. The build calls it once, before the hand-off.
    bool Close();

    // What went wrong when a write did not reach the disk whole (the page was then put back as it was before
    // that write); empty while every write succeeded.
    QString Failure() const { return m_failure; }

    // The opening block; `withPolicy` adds the charset, the security policy and the style that the page
    // carries in its first line and that the duplicate test does not read.
    static QByteArray OpeningBlock(const SearchState &state, bool withPolicy = true);
    // One result's three lines, each field (UTF-8) made safe for its place.
    static QByteArray ResultBlock(qint64 number, const QByteArray &url, const QByteArray &title,
                                  const QByteArray &description, const QByteArray &score, const QByteArray &engine);
    static QByteArray ClosingBlock();
    // The line that says an engine's remaining results were left out.
    static QByteArray LeftOutLine(const QByteArray &engine);

private:
    static QByteArray WrittenBlock(qint64 number, const QByteArray &url, const QByteArray &shownUrl,
                                   const QByteArray &title, const QByteArray &description, const QByteArray &score,
                                   const QByteArray &engine);
    std::optional<QByteArray> Sanitized(const QByteArray &field, MarkupPlace place);
    bool PageExists();
    bool Write(const QByteArray &bytes, const QByteArray &asRead);
    Added LeaveOutTheRest(const SearchState &state, const QByteArray &engine);
    bool NoneToCome() const;

    QString m_path;
    std::function<void()> m_pace;
    qint64 m_maxPageBytes;
    AnswerShares m_shares;
    // Per answer while the answers share the bounds by fixed parts, else the current answer's alone.
    std::vector<bool> m_cut{false};
    std::vector<QByteArray> m_engines; // the engine of each fixed part, named in its note
    int m_current = 0;
    bool m_known = false; // whether the page on disk has been looked at yet
    bool m_exists = false;
    qint64 m_size = 0; // bytes on disk
    PageText m_text;   // the lines that reached the disk
    QString m_failure;
    QFile m_file;
    std::unique_ptr<FieldDecoder> m_decoder;
};
