/*
 * Draws the program's icon, a page under a magnifying glass, in code at whatever size is asked.
 */
#include "gui/AppIcon.h"

#include <QPainter>

QPixmap AppPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The coordinates below lie on a 32 by 32 grid. At size 48 the scale is 1.5, so the page's
    // width of 18 becomes 27 pixels.
    const qreal s = size / 32.0;
    p.scale(s, s);
    // The page with its lines of results.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 2, 18, 24));
    p.setPen(QPen(QColor(0, 0, 255), 1.5));
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(6, 7 + line * 5), QPointF(18, 7 + line * 5));
    // The glass.
    p.setPen(QPen(QColor(0, 128, 128), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(23, 23), QPointF(30, 30));
    // Partly transparent, so the page's lines show through the glass.
    p.setBrush(QColor(0, 255, 255, 110));
    p.setPen(QPen(QColor(0, 96, 96), 2.5));
    p.drawEllipse(QPointF(18, 18), 7, 7);
    return pixmap;
}

QIcon AppIcon()
{
    QIcon icon;
    // Each size is drawn afresh, which keeps its lines sharper than scaling one pixmap.
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(AppPixmap(size));
    return icon;
}
