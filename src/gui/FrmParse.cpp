#include "gui/FrmParse.h"

#include "gui/ProgramFont.h"
#include "gui/Twips.h"
#include "ui_FrmParse.h"

FrmParse::FrmParse(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::FrmParse>())
{
    setFont(ProgramFont());
    ui->setupUi(this);

    QPalette cyan = ui->lblDone->palette();
    cyan.setColor(QPalette::WindowText, QColor(0, 255, 255));
    ui->lblDone->setPalette(cyan);
    ui->lblDone->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(13.8);
    ui->lblDone->setFont(font);
    ui->lblDone->adjustSize();

    connect(ui->gDone, &QProgressBar::valueChanged, this, &FrmParse::gDone_Change);

    setFixedSize(Px(4764), Px(828));
    PlaceOver(owner);
}

FrmParse::~FrmParse() = default;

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

int FrmParse::Value() const { return ui->gDone->value(); }

// Painted now, bar and percentage together, once per step: the build may run on for a while before the next
// event pass. The bar would otherwise paint itself on its own and again with the new percentage.
void FrmParse::SetValue(int percent)
{
    if (percent == ui->gDone->value())
        return;
    ui->gDone->setUpdatesEnabled(false);
    ui->gDone->setValue(percent);
    ui->gDone->setUpdatesEnabled(true);
    ui->gDone->repaint();
}

void FrmParse::gDone_Change()
{
    ui->lblDone->setText(QString::number(ui->gDone->value()) + QLatin1Char('%'));
    ui->lblDone->adjustSize();
}
