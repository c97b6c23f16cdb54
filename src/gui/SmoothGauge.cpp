/*
 * Paints a progress bar as a sunken panel with a solid fill, left empty when the range has no
 * extent.
 */
#include "gui/SmoothGauge.h"

#include <QPainter>
#include <qdrawutil.h>

void SmoothGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 1, &palette().brush(QPalette::Button));
    const QRect track = rect().adjusted(2, 2, -2, -2);
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0)
        return;
    // Multiplying first keeps the fraction: 200 pixels at 37 of 0 to 100 fill 74.
    const int filled = int(track.width() * (qint64(value()) - minimum()) / span);
    painter.fillRect(QRect(track.topLeft(), QSize(filled, track.height())), palette().brush(QPalette::Highlight));
}
