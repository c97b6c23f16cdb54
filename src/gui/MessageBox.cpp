#include "gui/MessageBox.h"

#include "gui/ProgramFont.h"

#include <QKeyEvent>
#include <QMessageBox>

namespace {
// A Yes/No question has no way out but its two buttons, as on Windows: Escape does nothing and the title bar
// offers no close button. Qt makes the No button the escape button of such a box whatever setEscapeButton is
// given, so the keys and the close request are held back before the box sees them.
class OnlyTheButtonsAnswer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            return static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel);
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }
};
} // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(QWidget *parent, const BoxRequest &request)
{
    const bool question = request.buttons == BoxButtons::YesNo;
    auto box = std::make_unique<QMessageBox>(
        request.icon == BoxIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon, QStringLiteral("Trawlix"),
        request.text, question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    box->setFont(ProgramFont());
    if (question) {
        box->setDefaultButton(QMessageBox::Yes);
        box->setWindowFlags((box->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                            & ~Qt::WindowCloseButtonHint);
        box->installEventFilter(new OnlyTheButtonsAnswer(box.get()));
    }
    return box;
}

BoxAnswer AnswerOf(const QMessageBox &box)
{
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    default: return BoxAnswer::Ok;
    }
}

BoxAnswer ShowMessage(QWidget *parent, const BoxRequest &request)
{
    if (MessageBoxTesting::Enabled())
        return MessageBoxTesting::Answer(request);
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(parent, request);
    box->exec();
    return AnswerOf(*box);
}
