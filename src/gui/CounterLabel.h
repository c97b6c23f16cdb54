#pragma once

#include <QLabel>

// A counter of the status panel (the remaining time, the links found): cyan bold digits centred on black. A
// screen reader finds it by the caption beside it and reads its number as its value; each new number is
// announced.
class CounterLabel : public QLabel {
    Q_OBJECT
public:
    explicit CounterLabel(QWidget *parent = nullptr);

    // Shows `text` (a number, or nothing) and tells assistive technology about the change.
    void ShowCount(const QString &text);

    // The accessible side: registered once for every counter.
    static void InstallAccessibility();
};
