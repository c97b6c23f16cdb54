#include "gui/TimeLimitField.h"

#include "base/text/NumberText.h"
#include "gui/MessageBox.h"

#include <QFocusEvent>
#include <QMouseEvent>

TimeLimitField::TimeLimitField(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TimeLimitField::CheckNumber);
}

void TimeLimitField::CheckNumber(const QString &text)
{
    if (text.isEmpty() || IsNumberText(text))
        return;
    ShowMessage(window(), {QStringLiteral("Only numbers are allowed in this field.")});
    setText(QStringLiteral("45"));
    setFocus();
}

void TimeLimitField::CheckNotEmpty()
{
    // The focus may have come back meanwhile, or the text been filled in.
    if (hasFocus() || !text().isEmpty())
        return;
    ShowMessage(window(), {QStringLiteral("You have entered an invalid number into this field.")});
    setFocus();
}

void TimeLimitField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
    m_selectOnRelease = event->reason() == Qt::MouseFocusReason;
}

void TimeLimitField::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectOnRelease && !hasSelectedText())
        selectAll();
    m_selectOnRelease = false;
}

void TimeLimitField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_selectOnRelease = false;
    // Only a move of the focus inside the program counts, not a box or another window taking it. The check runs
    // once the move is over, so that its box does not open in the middle of it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        QMetaObject::invokeMethod(this, &TimeLimitField::CheckNotEmpty, Qt::QueuedConnection);
}
