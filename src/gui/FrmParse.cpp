#include "gui/FrmParse.h"

#include "gui/ProgramFont.h"
#include "gui/Twips.h"

#include <QLabel>
#include <QProgressBar>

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

    gDone = new QProgressBar(this);
    gDone->setObjectName(QStringLiteral("gDone"));
    gDone->setRange(0, 100);
    gDone->setValue(0);
    gDone->setTextVisible(false); // the percentage is lblDone's
    PlaceTwips(gDone, 120, 360, 4332, 360);

    lblDone = new QLabel(QStringLiteral("0%"), gDone);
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
    move(Px(4932), Px(5628));
}

int FrmParse::Value() const { return gDone->value(); }

void FrmParse::SetValue(int percent) { gDone->setValue(percent); }

void FrmParse::gDone_Change()
{
    lblDone->setText(QString::number(gDone->value()) + QLatin1Char('%'));
    lblDone->adjustSize();
}
