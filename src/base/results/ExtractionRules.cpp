/*
 * Cuts the fields of a result out of an engine's answer by terminators and fixed distances, with a
 * function for each layout. Most cuts start at an offset from where an earlier one stopped, so
 * their order matters and the offsets hold only for that exact layout. After a missing terminator
 * the stop lies past the end, and cuts measured directly from it come out empty.
 */
#include "base/results/ExtractionRules.h"

// A start of q + n skips the n - 1 characters that follow the previous terminator.

namespace {
const QByteArray kQuote("\"");
const QByteArray kQuoteClose("\">");
const QByteArray kAnchorEnd("</a>");
} // namespace

// With j = 1 and a marker of 9 characters, position 10 is the opening quote and the address starts
// at 11.
ResultEntry ExtractInfoseek(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection collection)
{
    const bool web = collection == Collection::WebPages;
    ResultEntry r;
    // The address's opening quote, right after the marker, is not taken.
    Cut c = text.CutField(j + markerLength + 1, kQuoteClose, 2, CaseRule::Exact);
    r.Url = c.field;
    c = text.CutField(c.stop + 1, kAnchorEnd, 4, CaseRule::Exact);
    r.Title = c.field;
    // Two characters go at a one-character terminator: the "<" and the one before it.
    c = text.CutField(c.stop + (web ? 18 : 12), "<", 2, CaseRule::Exact);
    r.Description = c.field;
    // Only web pages have their score cut, 23 characters past the description's terminator; other
    // collections get a fixed 100.
    r.Score = web ? text.CutField(c.stop + 24, "%", 1, CaseRule::Exact).field : QByteArray("100");
    return r;
}

ResultEntry ExtractExcite(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection collection)
{
    ResultEntry r;
    Cut c = text.CutField(j + markerLength, "%", 1, CaseRule::Exact);
    r.Score = c.field;
    // The address starts after the first quote at or after the percent sign; without one, at position 1.
    c = text.CutField(text.FindFrom(c.stop, kQuote) + 1, kQuoteClose, 2, CaseRule::Exact);
    r.Url = c.field;
    c = text.CutField(c.stop + 1, kAnchorEnd, 4, CaseRule::Any);
    r.Title = c.field;
    // "Summary:" has 8 characters, so 17 also skips the 9 after it; 6 skips "from:" and one more.
    // When the word is missing, FindFrom gives 0 and the cut starts at position 17 or 6 of the
    // whole text.
    if (collection == Collection::WebPages)
        r.Description = text.CutField(text.FindFrom(c.stop, "Summary:") + 17, "<p>", 3, CaseRule::Any).field;
    else
        r.Description = text.CutField(text.FindFrom(c.stop, "from:") + 6, "<p>", 3, CaseRule::Any).field;
    return r;
}

ResultEntry ExtractAltaVistaWeb(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection)
{
    ResultEntry r;
    Cut c = text.CutField(j + markerLength, kQuote, 1, CaseRule::Exact);
    r.Url = c.field;
    // c.stop is the address's closing quote, so the title starts after the 9 characters that
    // follow it.
    c = text.CutField(c.stop + 10, "</strong>", 9, CaseRule::Any);
    r.Title = c.field;
    r.Description = text.CutField(c.stop + 9, "<br>", 4, CaseRule::Any).field;
    r.Score = "100";
    return r;
}

ResultEntry ExtractAltaVistaUsenet(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection)
{
    ResultEntry r;
    Cut c = text.CutField(j + markerLength, kQuote, 1, CaseRule::Exact);
    r.Url = c.field;
    // Skips the one character after the closing quote; this rule cuts no description.
    r.Title = text.CutField(c.stop + 2, kAnchorEnd, 4, CaseRule::Any).field;
    r.Score = "100";
    return r;
}

ResultEntry ExtractLycos(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection)
{
    ResultEntry r;
    Cut c = text.CutField(j + markerLength, kQuoteClose, 2, CaseRule::Exact);
    r.Url = c.field;
    c = text.CutField(c.stop + 1, kAnchorEnd, 4, CaseRule::Exact);
    r.Title = c.field;
    // Skips the 11 characters after the title's end tag.
    r.Description = text.CutField(c.stop + 12, "</b><br>", 8, CaseRule::Exact).field;
    r.Score = "100%"; // Lycos alone carries the percent sign
    return r;
}

ResultEntry ExtractMagellan(const ExtractionText &text, qsizetype j, qsizetype markerLength, Collection)
{
    ResultEntry r;
    Cut c = text.CutField(j + markerLength, kQuote, 1, CaseRule::Exact);
    r.Url = c.field;
    c = text.CutField(c.stop + 16, kAnchorEnd, 4, CaseRule::Exact);
    r.Title = c.field;
    // 14 is the length of the font tag searched for, so the description starts right behind it.
    r.Description = text.CutField(text.FindFrom(c.stop, "<font size=-1>") + 14, "</font>", 7, CaseRule::Exact).field;
    r.Score = "100";
    return r;
}

ExtractionRule RuleFor(ExtractionRuleId id)
{
    switch (id) {
    case ExtractionRuleId::Infoseek:
        return ExtractInfoseek;
    case ExtractionRuleId::Excite:
        return ExtractExcite;
    case ExtractionRuleId::AltaVistaWeb:
        return ExtractAltaVistaWeb;
    case ExtractionRuleId::AltaVistaUsenet:
        return ExtractAltaVistaUsenet;
    case ExtractionRuleId::Lycos:
        return ExtractLycos;
    case ExtractionRuleId::Magellan:
        return ExtractMagellan;
    }
    return ExtractInfoseek; // not reached: every rule is named above
}
