#pragma once

#include <QObject>

class QMenuBar;

// Typing while the menu bar has the keyboard (after Alt, or after Esc closed a menu) chooses nothing by accident:
// in the bar and in its menus a key that types a character acts only when it is the access key of a menu or
// item there; any other (Space among them, which would open the highlighted menu or choose the highlighted item)
// is swallowed. The arrows, Enter and Esc work as on Windows.
class MenuBarKeys : public QObject {
public:
    // Watches `bar` and every menu on it; owned by the bar.
    explicit MenuBarKeys(QMenuBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
