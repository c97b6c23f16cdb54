#pragma once

#include "base/run/MessageBoxes.h"

class QWidget;

// Every message of the program goes through here: a modal box titled "Trawlix" whose own event loop keeps
// timers and transfers running. Returns the button the user chose. In tests the answer comes from
// MessageBoxTesting's queue instead.
BoxAnswer ShowMessage(QWidget *parent, const BoxRequest &box);
