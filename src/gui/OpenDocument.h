#pragma once

#include <QString>

#include <functional>

// Opens a document with the user's associated program and does not wait for it. Tests record instead.
void OpenDocument(const QString &path);
void SetDocumentOpener(std::function<void(const QString &path)> opener);
