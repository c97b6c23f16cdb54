#include "gui/MenuBarKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {
// Whether `typed` is the access key of one of the visible, enabled entries of `widget` (the bar or a menu).
bool IsAccessKey(const QWidget *widget, const QString &typed)
{
    for (const QAction *action : widget->actions()) {
        if (!action->isVisible() || !action->isEnabled() || action->isSeparator())
            continue;
        // The mnemonic is Alt and the key: Qt's key codes of letters are their capitals.
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (!mnemonic.isEmpty() && int(mnemonic[0].key()) == int(typed.at(0).toUpper().unicode()))
            return true;
    }
    return false;
}
} // namespace

MenuBarKeys::MenuBarKeys(QMenuBar *bar) : QObject(bar)
{
    bar->installEventFilter(this);
    for (QAction *action : bar->actions()) {
        if (QMenu *menu = action->menu())
            menu->installEventFilter(this);
    }
}

bool MenuBarKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Alt+letter and the like are the window's shortcuts; keys without a character are the arrows, Enter, Esc.
    if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    return !IsAccessKey(static_cast<QWidget *>(watched), typed);
}
