/*
 * Shows a modal message box and returns the chosen button, or, once Enable has been called,
 * answers from a first-in, first-out queue without opening a window. Both paths start in
 * ShowMessage; the test path records each box in file-level lists that the MessageBoxTesting
 * functions fill, read and clear.
 */
#include "ui/MessageBox.h"

#include <QPair>
#include <QQueue>

#include <functional>

namespace {
struct QueuedAnswer {
    QMessageBox::StandardButton answer;
    std::function<void()> whileOpen;
};

bool g_testing = false;
QQueue<QueuedAnswer> g_answers;
QList<MessageBoxTesting::Shown> g_shown;
QStringList g_unanswered;

QMessageBox::StandardButton FirstButton(QMessageBox::StandardButtons buttons)
{
    // The order of this list decides, not the order in the caller's flags: No | Yes gives Yes. A
    // set with none of these four falls back to Ok.
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
        if (buttons & b)
            return b;
    }
    return QMessageBox::Ok;
}
} // namespace

QMessageBox::StandardButton ShowMessage(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                        BoxIcon icon)
{
    if (g_testing) {
        g_shown.append({text, buttons, icon});
        if (g_answers.isEmpty()) {
            g_unanswered.append(text);
            return FirstButton(buttons);
        }
        // The entry leaves the queue before its callback runs, so a box raised inside the callback
        // takes the next answer.
        QueuedAnswer queued = g_answers.dequeue();
        if (queued.whileOpen)
            queued.whileOpen();
        return queued.answer;
    }
    QMessageBox box(icon == BoxIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QStringLiteral("Trawlix"), text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

namespace MessageBoxTesting {
void Enable() { g_testing = true; }

void Reset()
{
    // Test mode itself stays on; only the queue and the records are emptied.
    g_answers.clear();
    g_shown.clear();
    g_unanswered.clear();
}

void QueueAnswer(QMessageBox::StandardButton answer) { g_answers.enqueue({answer, {}}); }

void QueueAnswer(QMessageBox::StandardButton answer, std::function<void()> whileOpen)
{
    g_answers.enqueue({answer, std::move(whileOpen)});
}

QList<Shown> ShownBoxes() { return g_shown; }

QStringList ShownTexts()
{
    QStringList texts;
    for (const Shown &s : g_shown)
        texts << s.text;
    return texts;
}

QStringList Unanswered() { return g_unanswered; }
int PendingAnswers() { return int(g_answers.size()); }
} // namespace MessageBoxTesting
