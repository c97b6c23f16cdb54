#pragma once

#include <QProgressBar>

// A gauge that fills smoothly: a sunken track with a solid bar in the selection colour.
class SmoothGauge : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *event) override;
};
