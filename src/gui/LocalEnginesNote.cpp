#include "gui/LocalEnginesNote.h"

#include "base/engines/LocalEnginesReadiness.h"

#include <QLabel>
#include <QTimer>

namespace {
constexpr int kLookEveryMs = 500;

QString NoteText(int percent)
{
    const QString done = percent >= 0 ? QStringLiteral(" %1% done.").arg(percent) : QString();
    return QStringLiteral("The local engines are being prepared: the package catalogue is being indexed.") + done
        + QStringLiteral(" Searches wait until they are ready.");
}
} // namespace

void ShowLocalEnginesNote(QWidget *searchTab)
{
    const std::optional<int> percent = LocalEnginesPreparing();
    if (!percent)
        return;
    auto *note = new QLabel(searchTab);
    note->setObjectName(QStringLiteral("lblLocalEngines"));
    note->setWordWrap(true);
    note->setFrameShape(QFrame::StyledPanel);
    note->setMargin(3);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setForegroundRole(QPalette::ToolTipText);
    // The free room below Minimize, beside the counters.
    note->setGeometry(392, 200, 97, 105);
    note->setText(NoteText(*percent));
    note->setAccessibleName(note->text());
    note->show();
    auto *look = new QTimer(note);
    QObject::connect(look, &QTimer::timeout, note, [note] {
        const std::optional<int> now = LocalEnginesPreparing();
        if (!now) {
            note->deleteLater();
            return;
        }
        if (note->text() != NoteText(*now)) {
            note->setText(NoteText(*now));
            note->setAccessibleName(note->text());
        }
    });
    look->start(kLookEveryMs);
}
