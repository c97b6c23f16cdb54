#include "gui/OutlinedLabel.h"

#include <QPainter>
#include <QStaticText>

#include <array>

namespace {
// Where the dark copies go: every pixel within about a pixel and a half of a letter's edge.
constexpr std::array<QPoint, 12> kEdge = {
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {-2, 0}, {2, 0}, {0, -2}, {0, 2}}};
} // namespace

// The edge is the text drawn in black a little to every side, with the text itself on top: the text is laid out
// once and its glyphs come from the painter's cache. Stroking each letter's outline anew cost most of a results
// build, which paints the percentage at every step.
void OutlinedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    QStaticText laidOut(text());
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font());
    const QRectF box = contentsRect();
    const QPointF at(box.x() + (box.width() - laidOut.size().width()) / 2,
                     box.y() + (box.height() - laidOut.size().height()) / 2);
    painter.setPen(Qt::black);
    for (const QPoint &offset : kEdge)
        painter.drawStaticText(at + offset, laidOut);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawStaticText(at, laidOut);
}
