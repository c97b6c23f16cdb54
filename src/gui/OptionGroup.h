#pragma once

#include <QList>
#include <QObject>

class QRadioButton;

// Option buttons that behave as one group the way Windows users expect: the group is a single stop of the Tab
// key, entered at the selected button, and the arrow keys move the selection together with the focus, wrapping
// at either end.
class OptionGroup : public QObject {
    Q_OBJECT
public:
    // `buttons` in the order the arrow keys go through them; the group lives as long as the first button.
    explicit OptionGroup(const QList<QRadioButton *> &buttons);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateTabStop();
    void Select(qsizetype index);

    QList<QRadioButton *> m_buttons;
};
