#include "gui/FrmParse.h"

#include "gui/ProgramFont.h"
#include "gui/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <qdrawutil.h>

namespace {
// A gauge that fills smoothly: a sunken track with a solid bar in the selection colour.
class SmoothGauge : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), true, 1, &palette().brush(QPalette::Button));
        const QRect track = rect().adjusted(2, 2, -2, -2);
        const qint64 span = qint64(maximum()) - minimum();
        if (span <= 0)
            return;
        const int filled = int(track.width() * (qint64(value()) - minimum()) / span);
        painter.fillRect(QRect(track.topLeft(), QSize(filled, track.height())), palette().brush(QPalette::Highlight));
    }
};

// The percentage keeps its cyan, with a dark edge round every letter so it reads on the filled bar and on the
// empty track alike.
class OutlinedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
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
};
} // namespace

FrmParse::FrmParse(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmParse"));
    setFont(ProgramFont());
    setWindowTitle(QStringLiteral("Preparing results..."));
    setModal(false);

    auto *Label1 = new QLabel(QStringLiteral("Please wait while Trawlix prepares your search results."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    PlaceTwips(Label1, 108, 120, 4452, 192);

    gDone = new SmoothGauge(this);
    gDone->setObjectName(QStringLiteral("gDone"));
    gDone->setRange(0, 100);
    gDone->setValue(0);
    gDone->setTextVisible(false); // the percentage is lblDone's
    PlaceTwips(gDone, 120, 360, 4332, 360);

    lblDone = new OutlinedLabel(QStringLiteral("0%"), gDone);
    lblDone->setObjectName(QStringLiteral("lblDone"));
    lblDone->setAttribute(Qt::WA_TranslucentBackground);
    QPalette cyan = lblDone->palette();
    cyan.setColor(QPalette::WindowText, QColor(0, 255, 255));
    lblDone->setPalette(cyan);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(13.8);
    lblDone->setFont(font);
    PlaceTwips(lblDone, 1920, 0, 396, 312);
    lblDone->adjustSize();

    connect(gDone, &QProgressBar::valueChanged, this, &FrmParse::gDone_Change);

    setFixedSize(Px(4764), Px(828));
    PlaceOver(owner);
}

// Centred over the main window, title bar and borders included, wherever the window manager has put it.
void FrmParse::PlaceOver(QWidget *owner)
{
    if (!owner) {
        move(Px(4932), Px(5628));
        return;
    }
    const QRect over = owner->frameGeometry();
    // This window is not framed yet; it will get the same border and title bar as its owner.
    const QSize frame = size() + (over.size() - owner->size());
    move(over.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

int FrmParse::Value() const { return gDone->value(); }

void FrmParse::SetValue(int percent) { gDone->setValue(percent); }

void FrmParse::gDone_Change()
{
    lblDone->setText(QString::number(gDone->value()) + QLatin1Char('%'));
    lblDone->adjustSize();
    // Painted now, bar and percentage together: the build may run on for a while before the next event pass.
    gDone->repaint();
}
