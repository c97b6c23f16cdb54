#pragma once

#include "base/run/MessageBoxes.h"

#include <memory>

class QMessageBox;
class QString;
class QWidget;

// Every message of the program goes through here: a modal box titled "Trawlix" whose own event loop keeps
// timers and transfers running. Returns the button the user chose. In tests the answer comes from
// MessageBoxTesting's queue instead.
BoxAnswer ShowMessage(QWidget *parent, const BoxRequest &box);

// The box as ShowMessage shows it, and the answer of a box that has been run, for tests of the real box.
std::unique_ptr<QMessageBox> BuildMessageBox(QWidget *parent, const BoxRequest &box);
BoxAnswer AnswerOf(const QMessageBox &box);

// How wide a window must be for the window manager to show `title` whole in its title bar.
int TitleBarWidth(const QString &title);
