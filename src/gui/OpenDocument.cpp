#include "gui/OpenDocument.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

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

std::function<bool(const QString &)> SetDocumentOpener(std::function<bool(const QString &)> opener)
{
    return std::exchange(g_opener, std::move(opener));
}
