#include "results/HandOff.h"

#include "app/ProgramDir.h"
#include "ui/Form1.h"
#include "ui/FrmParse.h"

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

QString ResultsPagePath() { return ProgramPath(QStringLiteral("\\queries\\result.htm")); }

void Form1::HandOff()
{
    if (m_parse) {
        m_parse->close();
        delete m_parse;
    }
    OpenDocument(ResultsPagePath());
    ResetSearch();
}
