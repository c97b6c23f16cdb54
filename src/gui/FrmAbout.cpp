#include "gui/FrmAbout.h"

#include "gui/AppIcon.h"
#include "gui/ProgramFont.h"
#include "gui/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kOuterWidth = 6060;
constexpr int kOuterHeight = 3156;
} // namespace

FrmAbout::FrmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFont(ProgramFont());
    setWindowTitle(QStringLiteral("Trawlix v1.0"));
    setModal(false);

    Label1 = new QLabel(QStringLiteral("Trawlix v1.0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont title = Label1->font();
    title.setPointSizeF(16.2);
    title.setBold(true);
    Label1->setFont(title);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    Label1->setAlignment(Qt::AlignCenter);
    PlaceTwips(Label1, 1200, 480, 3708, 360);
    Label1->adjustSize();

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    PlaceTwips(Label3, 2916, 840, 60, 192);

    auto *Label2 = new QLabel(QStringLiteral("For more help, please click the question mark in the upper right hand corner "
                                       "of the main Trawlix window and select the item you need help with."),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(Label2, 960, 1320, 4452, 612);

    auto *Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    PlaceTwips(Image1, 360, 1440, 384, 384);
    Image1->setPixmap(AppPixmap(Image1->width()));

    auto *Label4 = new QLabel(QStringLiteral("Visit the Trawlix project on the web: https://trawlix.example.org"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignCenter);
    PlaceTwips(Label4, 840, 2040, 4572, 372);

    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    PlaceTwips(Command1, 1680, 2640, 2532, 372);
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);

    setFixedSize(Px(kOuterWidth), Px(kOuterHeight));
    move(Px(2220), Px(3024));
    Load();
}

// Runs once, when the window is created.
void FrmAbout::Load()
{
    ++m_loads;
    Label3->setText(QStringLiteral("Copyright (c) 2026 the Trawlix developers"));
    // A centred label that fits its text keeps its centre.
    const int centre = Label3->x() + Label3->width() / 2;
    Label3->adjustSize();
    Label3->move(centre - Label3->width() / 2, Label3->y());
    // Centred by the outer width of the window, borders included, not by the inner width.
    const int outer = Px(kOuterWidth);
    Command1->move((outer - Command1->width()) / 2, Command1->y());
    Label1->move((outer - Label1->width()) / 2, Label1->y());
}
