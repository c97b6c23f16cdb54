#include "gui/OpenDocument.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<bool(const QString &)> g_opener;
} // namespace

bool OpenDocument(const QString &path)
{
    if (g_opener)
        return g_opener(path);
    // The program the desktop starts gets this program's environment, which is the user's own: nothing on the
    // way here changes it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetDocumentOpener(std::function<bool(const QString &)> opener) { g_opener = std::move(opener); }
