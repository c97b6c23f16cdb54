#pragma once

#include <QByteArray>

// Fields cut from an answer page are markup that engines wrote and that anyone owning an engine's host may now
// write. On the results page each field must stay inside its place: ordinary markup (bold, italics, font, line
// breaks, paragraphs, entities, links to http, https, ftp, news and mailto addresses) is kept byte for byte;
// anything else that could act outside the field is shown as text instead.

enum class MarkupPlace {
    Free,       // a description: links allowed
    InsideLink, // a title, a score, an address shown as text, the query: already inside a link or a heading
};

// The field as markup that opens nothing it does not close, hides nothing and loads nothing: only the allowed
// elements and attributes stay tags, every other "<" becomes "&lt;", and allowed elements left open at the
// field's end are closed there. A field without "<" is returned as it is.
QByteArray SafeMarkup(const QByteArray &field, MarkupPlace place);

// The address as it may stand between the double quotes of an href: an http, https, ftp, news or mailto
// address is kept (only a double quote, "<", ">" and control characters are percent-encoded); any other
// address ("javascript:", "data:", "file:", relative ones) becomes "#", a link to the page itself.
QByteArray SafeAddress(const QByteArray &url);

// Whether an address has one of the allowed schemes, written plainly at its start.
bool HasAllowedScheme(const QByteArray &url);
