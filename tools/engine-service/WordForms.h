#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The forms of a word the index joins. Only plural endings are taken off: a full stemmer joins words that
// mean different things ("manager" and "management", "new" and "news"), and searchers name kinds of programs.
// "maps" is "map", "libraries" "library", "boxes" "box", "files" "file"; "class", "status", "analysis" and
// words under four letters stay as they are. `word` is lower-case.
QByteArray PluralStem(QByteArrayView word);

// What one who does something is doing, as tags say it: "editor" is "editing", "player" "playing", "browser"
// "browsing"; empty for a word that names no doer.
QByteArray DoingForm(QByteArrayView word);
