#include "gui/MessageBox.h"

#include <QMessageBox>

BoxAnswer ShowMessage(QWidget *parent, const BoxRequest &request)
{
    if (MessageBoxTesting::Enabled())
        return MessageBoxTesting::Answer(request);
    const QMessageBox::StandardButtons buttons =
        request.buttons == BoxButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok;
    QMessageBox box(request.icon == BoxIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QStringLiteral("Trawlix"), request.text, buttons, parent);
    switch (box.exec()) {
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    default: return BoxAnswer::Ok;
    }
}
