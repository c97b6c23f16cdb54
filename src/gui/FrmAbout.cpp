#include "gui/FrmAbout.h"

#include "gui/AppIcon.h"
#include "gui/ProgramFont.h"
#include "gui/Twips.h"
#include "ui_FrmAbout.h"

namespace {
constexpr int kOuterWidth = 6060;
constexpr int kOuterHeight = 3156;
} // namespace

FrmAbout::FrmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::FrmAbout>())
{
    setFont(ProgramFont());
    ui->setupUi(this);

    QFont title = ui->Label1->font();
    title.setPointSizeF(16.2);
    title.setBold(true);
    ui->Label1->setFont(title);
    QPalette red = ui->Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    ui->Label1->setPalette(red);
    ui->Label1->adjustSize();

    ui->Image1->setPixmap(AppPixmap(ui->Image1->width()));
    ui->Image1->setAccessibleName(QStringLiteral("Trawlix"));
    connect(ui->Command1, &QPushButton::clicked, this, &QWidget::hide);

    setFixedSize(Px(kOuterWidth), Px(kOuterHeight));
    move(Px(2220), Px(3024));
    Load();
}

FrmAbout::~FrmAbout() = default;

// Runs once, when the window is created.
void FrmAbout::Load()
{
    ++m_loads;
    ui->Label3->setText(QStringLiteral("Copyright (c) 2026 the Trawlix developers"));
    // A centred label that fits its text keeps its centre.
    const int centre = ui->Label3->x() + ui->Label3->width() / 2;
    ui->Label3->adjustSize();
    ui->Label3->move(centre - ui->Label3->width() / 2, ui->Label3->y());
    // Centred by the outer width of the window, borders included, not by the inner width.
    const int outer = Px(kOuterWidth);
    ui->Command1->move((outer - ui->Command1->width()) / 2, ui->Command1->y());
    ui->Label1->move((outer - ui->Label1->width()) / 2, ui->Label1->y());
}
