/*
 * Shows preparation progress in a label that looks after itself. The state is asked once up front,
 * and a label is built only if there is a percentage to show. From then on a timer asks again
 * twice a second, rewriting the text or deleting the label once no value comes back.
 */
#include "gui/LocalEnginesNote.h"

#include "base/engines/LocalEnginesReadiness.h"

#include <QLabel>
#include <QTimer>

namespace {
constexpr int kLookEveryMs = 500;

// A negative percent means no figure to show: 40 adds ", 40% done" before the full stop, -1 adds
// nothing.
QString NoteText(int percent)
{
    // Short: it fits the room below Minimize.
    const QString done = percent >= 0 ? QStringLiteral(", %1% done").arg(percent) : QString();
    return QStringLiteral("Preparing the local engines: indexing the catalogue") + done + QLatin1Char('.');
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
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setForegroundRole(QPalette::ToolTipText);
    // The free room below Minimize, beside the counters.
    note->setGeometry(392, 200, 97, 105);
    note->setText(NoteText(*percent));
    note->setAccessibleName(note->text());
    note->show();
    // As a child of the note, the timer is destroyed with it, which ends the polling.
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
