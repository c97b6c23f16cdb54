#pragma once

#include <QByteArray>

#include <optional>

// Fields cut from an answer page are markup that engines wrote and that anyone owning an engine's host may now
// write. On the results page each field must stay inside its place, and the reader must see the engine's words,
// never markup. A field is parsed into a tree and only the allowed part of the tree is written out:
// - the allowed elements (b, i, u, s, em, strong, small, big, tt, code, sub, sup, strike, nobr, font with color,
//   size and face, a with an http, https, ftp, news or mailto href, br, wbr, p) are kept; a start tag whose
//   attributes are all allowed is written as it was, otherwise it is rebuilt from the allowed ones;
// - every allowed element the field opened is closed inside the field, with an end tag of its own name (a
//   paragraph that the field left open in a description excepted: the page's next line closes it);
// - any other element goes and its text stays; elements whose content is not text for a reader (script, style,
//   textarea, title, iframe, select and the like) go with their content; comments go; an end tag that closes
//   nothing the field opened goes;
// - text is written as it was (entities included) unless it holds a "<", then from its characters, escaped;
// - a run of line breaks (br, p) is one, and a field makes at most kMaxFieldBreaks of them;
// - every bidi control the field opens is closed at its end, so its direction stays inside it.
// So ordinary engine markup is written byte for byte, and the result is the same however many tags a field holds.

enum class MarkupPlace {
    Free,       // a description: links allowed
    InsideLink, // a title, a score, an address shown as text, the query: already inside a link or a heading
};

// The most tags a field is parsed with; the field ends before the next one. The parser's work per character
// grows with the elements left open around it, so this bounds a field's cost whatever it holds (engines' fields
// hold a few, a highlighted description a few dozen).
constexpr qsizetype kMaxFieldTags = 128;

// The most line breaks and paragraphs a field makes: a few lines of a description, never screens of them.
constexpr int kMaxFieldBreaks = 4;

// What sanitizing `field` costs, in units of about the parsing of one byte of ordinary markup (a field of 4 KiB
// costs at most about 12,000).
qint64 MarkupCost(const QByteArray &field);

// The field as markup that opens nothing it does not close, hides nothing and loads nothing. `field` is UTF-8.
QByteArray SafeMarkup(const QByteArray &field, MarkupPlace place);

// Plain text (the query as typed) as markup that reads as that text, escaped, with its bidi controls closed.
QByteArray SafeText(const QByteArray &text);

// The bidi controls that close what `text` (UTF-8) leaves open (U+202C, U+2069), innermost first.
QByteArray BidiClosers(const QByteArray &text);

// The same, charged to `work` (MarkupCost); nothing is done (nullopt) when `work` cannot pay for it.
std::optional<QByteArray> SafeMarkup(const QByteArray &field, MarkupPlace place, qint64 &work);

// The address as it may stand between the double quotes of an href: an http, https, ftp, news or mailto
// address is kept (only a double quote, "<", ">" and control characters are percent-encoded); any other
// address ("javascript:", "data:", "file:", relative ones) becomes "#", a link to the page itself.
QByteArray SafeAddress(const QByteArray &url);

// Whether an address has one of the allowed schemes, written plainly at its start.
bool HasAllowedScheme(const QByteArray &url);
