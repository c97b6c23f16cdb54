#include "gui/MessageBox.h"

#include "gui/ProgramFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSpacerItem>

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

int TitleBarWidth(const QString &title)
{
    // The window manager draws the title in a font of its own, commonly the desktop's bold; the widest candidate
    // is taken. Beside the title go the window's icon and up to three buttons, each about a line high and square.
    int text = 0;
    int line = 0;
    for (QFont font : {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::TitleFont),
                       QFontDatabase::systemFont(QFontDatabase::GeneralFont)}) {
        font.setBold(true);
        const QFontMetrics metrics(font);
        text = qMax(text, metrics.horizontalAdvance(title));
        line = qMax(line, metrics.height());
    }
    const int button = line + 8;
    return text + 4 * button + 24;
}

std::unique_ptr<QMessageBox> BuildMessageBox(QWidget *parent, const BoxRequest &request)
{
    const bool question = request.buttons == BoxButtons::YesNo;
    auto box = std::make_unique<QMessageBox>(
        request.icon == BoxIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon, QStringLiteral("Trawlix"),
        request.text, question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    box->setFont(ProgramFont());
    // A box with a short text would be narrower than its title: a strut across the box keeps the title whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(box->windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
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
