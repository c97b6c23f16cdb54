/*
 * Plays the user's part from file-wide state: tests queue answers, each box that asks takes the
 * oldest one, and the boxes and unanswered texts stay readable until Reset, which leaves the
 * testing switch as it is.
 */
#include "base/run/MessageBoxes.h"

#include <QQueue>

namespace {
struct QueuedAnswer {
    BoxAnswer answer;
    std::function<void()> whileOpen;
};

bool g_testing = false;
QQueue<QueuedAnswer> g_answers;
QList<BoxRequest> g_shown;
QStringList g_unanswered;
} // namespace

namespace MessageBoxTesting {
void Enable() { g_testing = true; }
bool Enabled() { return g_testing; }

void Reset()
{
    g_answers.clear();
    g_shown.clear();
    g_unanswered.clear();
}

void QueueAnswer(BoxAnswer answer) { g_answers.enqueue({answer, {}}); }

void QueueAnswer(BoxAnswer answer, std::function<void()> whileOpen)
{
    g_answers.enqueue({answer, std::move(whileOpen)});
}

BoxAnswer Answer(const BoxRequest &box)
{
    g_shown.append(box);
    if (g_answers.isEmpty()) {
        g_unanswered.append(box.text);
        return box.buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
    }
    // The entry leaves the queue before its callback runs, so a callback that queues answers or
    // brings up another box works on the remaining ones.
    QueuedAnswer queued = g_answers.dequeue();
    if (queued.whileOpen)
        queued.whileOpen();
    return queued.answer;
}

QList<BoxRequest> ShownBoxes() { return g_shown; }

QStringList ShownTexts()
{
    QStringList texts;
    for (const BoxRequest &box : g_shown)
        texts << box.text;
    return texts;
}

QStringList Unanswered() { return g_unanswered; }
int UnusedAnswers() { return int(g_answers.size()); }
} // namespace MessageBoxTesting
