#pragma once

#include <QLineEdit>

// The time-limit field: entering it selects its whole text, so typing replaces it; a text that does not read as
// a number is refused at once and "45" put back; leaving it empty is answered when the focus moves on.
class TimeLimitField : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeLimitField(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void CheckNumber(const QString &text);
    void CheckNotEmpty();

private:
    // The click that gave the focus would clear the selection: its release selects the text again.
    bool m_selectOnRelease = false;
};
