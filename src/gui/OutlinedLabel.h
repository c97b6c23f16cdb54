#pragma once

#include <QLabel>

// Text with a dark edge round every letter, so that it reads on any background: the progress window's percentage
// on the filled bar and on the empty track alike.
class OutlinedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};
