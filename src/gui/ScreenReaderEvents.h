#pragma once

#include <QString>

class QWidget;

// The AT-SPI events that Qt 6.4's bridge leaves out, sent on the bridge's own connection to the accessibility bus
// while a screen reader listens (elsewhere, and while none listens, they are nothing). Qt reports a new value only
// as the property change "accessible-value", while screen readers listen for "object:value-changed"; and it has
// no announcement.
namespace ScreenReaderEvents {
// "object:value-changed" from `widget`, which has a value interface.
void ValueChanged(QWidget *widget, double value);
// "object:announcement" from `widget`: a screen reader speaks `text` whatever has the focus.
void Announce(QWidget *widget, const QString &text);
} // namespace ScreenReaderEvents
