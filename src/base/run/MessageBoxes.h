#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The program's message boxes as the search run asks for them: every box is titled "Trawlix".
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };
enum class BoxIcon { None, Exclamation };

struct BoxRequest {
    QString text;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
};

// For tests: boxes are answered from a queue instead of shown. A box without a queued answer is recorded as
// unanswered (and answered with its first button) so that the test can fail on it.
namespace MessageBoxTesting {
void Enable();
bool Enabled();
void Reset();
void QueueAnswer(BoxAnswer answer);
// Runs `whileOpen` when the next box is "shown", before it is answered (for example to click Stop meanwhile).
void QueueAnswer(BoxAnswer answer, std::function<void()> whileOpen);
// Records the box and gives the next queued answer.
BoxAnswer Answer(const BoxRequest &box);
QList<BoxRequest> ShownBoxes();
QStringList ShownTexts();
QStringList Unanswered();
// Queued answers that no box has taken.
int UnusedAnswers();
} // namespace MessageBoxTesting
