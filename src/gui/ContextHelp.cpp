#include "gui/ContextHelp.h"

#include "base/files/TextFile.h"

#include <QApplication>
#include <QRegularExpression>
#include <QWhatsThis>
#include <QWidget>

namespace ContextHelp {

void SetTopic(QWidget *control, int topic) { control->setProperty("helpTopic", topic); }

QMap<int, QString> ReadHelpFile(const QString &path)
{
    QMap<int, QString> topics;
    static const QRegularExpression heading(QStringLiteral("^\\[(\\d+)\\]\\s*$"));
    int current = 0;
    QStringList text;
    auto flush = [&] {
        if (current > 0)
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
        } else if (current > 0 && !trimmed.startsWith(QLatin1Char('#'))) {
            text << trimmed;
        }
    }
    flush();
    return topics;
}

void SetHelpFile(QWidget *window, const QString &path)
{
    const QMap<int, QString> topics = ReadHelpFile(path);
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const int topic = control->property("helpTopic").toInt();
        if (topic > 0)
            control->setWhatsThis(topics.value(topic));
    }
}

QWidget *ShowFocusedTopic()
{
    // The text field of the query box has the focus, but the topic belongs to the box.
    QWidget *control = QApplication::focusWidget();
    while (control && !control->isWindow() && control->whatsThis().isEmpty())
        control = control->parentWidget();
    if (!control || control->whatsThis().isEmpty())
        return nullptr;
    QWhatsThis::showText(control->mapToGlobal(QPoint(control->width() / 2, control->height())), control->whatsThis(),
                         control);
    return control;
}

} // namespace ContextHelp
