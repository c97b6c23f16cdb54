#pragma once

#include <QString>

#include <functional>

// Opens a document with the user's associated program and does not wait for it. False when the desktop could
// not hand it on (no program for it, or the program could not be started). Tests record instead.
bool OpenDocument(const QString &path);

// Replaces how documents are opened and returns the opener it replaces, so that one set for a while can be put
// back before what it captured goes away.
std::function<bool(const QString &path)> SetDocumentOpener(std::function<bool(const QString &path)> opener);
