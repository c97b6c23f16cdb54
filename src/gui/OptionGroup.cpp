#include "gui/OptionGroup.h"

#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

OptionGroup::OptionGroup(const QList<QRadioButton *> &buttons) : QObject(buttons.first()), m_buttons(buttons)
{
    for (QRadioButton *button : m_buttons) {
        button->installEventFilter(this);
        connect(button, &QAbstractButton::toggled, this, &OptionGroup::UpdateTabStop);
    }
    UpdateTabStop();
}

// Only the selected button (or the first, while none is selected) is reached by Tab; a click still focuses any.
void OptionGroup::UpdateTabStop()
{
    const auto selected = std::find_if(m_buttons.cbegin(), m_buttons.cend(),
                                       [](const QRadioButton *b) { return b->isChecked(); });
    const QRadioButton *stop = selected != m_buttons.cend() ? *selected : m_buttons.first();
    for (QRadioButton *button : m_buttons)
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void OptionGroup::Select(qsizetype index)
{
    QRadioButton *button = m_buttons[index];
    button->setFocus(Qt::TabFocusReason);
    // A click, as a mouse click would give: the button is selected and its handlers run.
    if (!button->isChecked())
        button->click();
}

bool OptionGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const qsizetype at = m_buttons.indexOf(static_cast<QRadioButton *>(watched));
    const qsizetype count = m_buttons.size();
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        Select((at + count - 1) % count);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        Select((at + 1) % count);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
