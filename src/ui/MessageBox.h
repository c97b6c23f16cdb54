#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

enum class BoxIcon { None, Exclamation };

// Every message of the program goes through here: a modal box titled "Trawlix" whose own event loop keeps
// timers and transfers running. Returns the button the user chose.
QMessageBox::StandardButton ShowMessage(QWidget *parent, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        BoxIcon icon = BoxIcon::None);

// For tests: boxes are answered from a queue instead of shown. A box without a queued answer is recorded as
// unanswered (and answered with its first button) so that the test can fail on it.
namespace MessageBoxTesting {
struct Shown {
    QString text;
    QMessageBox::StandardButtons buttons;
    BoxIcon icon;
};
void Enable();
void Reset();
void QueueAnswer(QMessageBox::StandardButton answer);
// Runs `action` when the next box is "shown", before it is answered (for example to click Stop meanwhile).
void QueueAnswer(QMessageBox::StandardButton answer, std::function<void()> whileOpen);
QList<Shown> ShownBoxes();
QStringList ShownTexts();
QStringList Unanswered();
int PendingAnswers();
} // namespace MessageBoxTesting
