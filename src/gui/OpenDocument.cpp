#include "gui/OpenDocument.h"


#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<void(const QString &)> g_opener;
} // namespace

void OpenDocument(const QString &path)
{
    if (g_opener) {
        g_opener(path);
        return;
    }
    // A page that does not exist, or no program for it: nothing opens and nothing is said.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetDocumentOpener(std::function<void(const QString &)> opener) { g_opener = std::move(opener); }
