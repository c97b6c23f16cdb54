/*
 * Walks an engine's answer text from marker to marker, lets the engine's rule cut a result at each
 * one and passes it to the caller. The copying form runs on top of the viewing form and replaces
 * the views before handing the entry on, so both find the same results.
 */
#include "base/results/AnswerScan.h"

#include "base/results/ExtractionRules.h"
#include "base/text/CaselessMatch.h"

void ScanAnswerViews(const ExtractionText &text, const AnswerReadingRow &row, const std::function<Collection()> &collection,
                     const std::function<bool(ResultEntry &)> &take)
{
    qsizetype from = 0;
    while (true) {
        const Collection current = collection();
        const bool usenet = current == Collection::UsenetArticles;
        const QByteArray marker(usenet ? row.extraction.markerUsenet : row.extraction.markerWeb);
        const qsizetype at = IndexOfCaseless(text.bytes(), marker, from);
        if (at < 0)
            return;
        const ExtractionRule rule = RuleFor(usenet ? row.extraction.ruleUsenet : row.extraction.ruleWeb);
        // The search counts from 0 and the rules from 1, so a marker found at index 0 is passed as
        // position 1.
        ResultEntry entry = rule(text, at + 1, marker.size(), current);
        entry.Engine = row.resultsName;
        if (!take(entry))
            return;
        from = at + 1;
    }
}

void ScanAnswerText(const ExtractionText &text, const AnswerReadingRow &row, const std::function<Collection()> &collection,
                    const std::function<void(ResultEntry &)> &take)
{
    ScanAnswerViews(text, row, collection, [&](ResultEntry &views) {
        ResultEntry entry = views;
        for (QByteArray *field : {&entry.Url, &entry.Title, &entry.Score, &entry.Description})
            *field = QByteArray(field->constData(), field->size()); // the views become copies
        take(entry);
        return true;
    });
}
