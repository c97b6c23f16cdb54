#include "gui/OutlinedLabel.h"

#include <QPainter>
#include <QPainterPath>

void OutlinedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const QRect box = contentsRect();
    QPainterPath path;
    path.addText(box.x() + (box.width() - metrics.horizontalAdvance(text())) / 2.0,
                 box.y() + (box.height() + metrics.ascent() - metrics.descent()) / 2.0, font(), text());
    painter.strokePath(path, QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, palette().brush(QPalette::WindowText));
}
