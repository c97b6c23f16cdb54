#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QObject;

// How long the opener's answer is awaited. xdg-open runs a browser that is not running yet in the foreground, so
// it answers only when that browser closes: an opener still running after this long has started a browser that
// shows the page. A browser that cannot start (Chromium as root, no browser at all) fails well within it.
constexpr std::chrono::milliseconds kOpenerAnswerBound{15000};

// Opens a document with the user's associated program and calls `answered(shown)` once, when the opener has
// answered: false when no program showed it (the opener is missing, could not start, failed or crashed). Nothing
// waits meanwhile; the opener belongs to `context` and nothing is answered once `context` is gone. Tests record
// instead (SetDocumentOpener).
void OpenDocument(const QString &path, QObject *context, std::function<void(bool shown)> answered,
                  std::chrono::milliseconds bound = kOpenerAnswerBound);

// Replaces how documents are opened and returns the opener it replaces, so that one set for a while can be put
// back before what it captured goes away. Such an opener answers at once.
std::function<bool(const QString &path)> SetDocumentOpener(std::function<bool(const QString &path)> opener);
