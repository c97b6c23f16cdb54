#include "gui/ContextHelp.h"

#include "base/files/TextFile.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWhatsThis>
#include <QWidget>

namespace ContextHelp {

namespace {
// Qt's help pop-up while it shows.
QWidget *ShownPopup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QWhatsThat") && widget->isVisible())
            return widget;
    }
    return nullptr;
}
} // namespace

QMap<int, QString> ReadHelpFile(const QString &path)
{
    QMap<int, QString> topics;
    static const QRegularExpression heading(QStringLiteral("^\\[(\\d+)\\]\\s*$"));
    int current = -1; // before the first heading
    QStringList text;
    auto flush = [&] {
        if (current >= 0)
            topics[current] = text.join(QLatin1Char('\n')).trimmed();
        text.clear();
    };
    const QString content = QString::fromUtf8(ReadFileBytes(path));
    for (const QString &line : content.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        const auto match = heading.match(trimmed);
        if (match.hasMatch()) {
            flush();
            current = match.captured(1).toInt();
        } else if (current >= 0 && !trimmed.startsWith(QLatin1Char('#'))) {
            text << trimmed;
        }
    }
    flush();
    return topics;
}

void SetHelpFile(QWidget *window, const QString &path)
{
    const QMap<int, QString> topics = ReadHelpFile(path);
    // A control without a topic of its own (the tab strip) gets the window's: the help file's contents.
    window->setWhatsThis(topics.value(kContentsTopic));
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const int topic = control->property("helpTopic").toInt();
        if (topic > 0)
            control->setWhatsThis(topics.value(topic));
    }
}

QWidget *ShowFocusedTopic()
{
    // The text field of the query box has the focus, but the topic belongs to the box; a control without a
    // topic shows its window's, beside itself.
    QWidget *focused = QApplication::focusWidget();
    QWidget *control = focused;
    while (control && !control->isWindow() && control->whatsThis().isEmpty())
        control = control->parentWidget();
    if (!control || control->whatsThis().isEmpty())
        return nullptr;
    QWidget *beside = control->isWindow() ? focused : control;
    QWhatsThis::showText(beside->mapToGlobal(QPoint(beside->width() / 2, beside->height())), control->whatsThis(),
                         beside);
    // Qt centres the pop-up under the point, which puts it far off to the left of a control near a window's left
    // edge; it is moved to hang below the control instead.
    if (QWidget *popup = ShownPopup())
        popup->move(PlaceBeside(QRect(beside->mapToGlobal(QPoint(0, 0)), beside->size()), popup->size(),
                                beside->screen()->availableGeometry()));
    return control;
}

QPoint PlaceBeside(const QRect &control, const QSize &popup, const QRect &screen)
{
    constexpr int kGap = 2;
    int x = control.left();
    int y = control.bottom() + 1 + kGap;
    if (y + popup.height() > screen.bottom() + 1)
        y = control.top() - kGap - popup.height();
    x = qBound(screen.left(), x, qMax(screen.left(), screen.right() + 1 - popup.width()));
    y = qBound(screen.top(), y, qMax(screen.top(), screen.bottom() + 1 - popup.height()));
    return {x, y};
}

} // namespace ContextHelp
