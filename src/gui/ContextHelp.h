#pragma once

#include <QMap>
#include <QRect>
#include <QString>

class QWidget;

// Pop-up context help. Each control carries its topic number in the property "helpTopic", set in the window's
// form; the topics' texts come from the help file, a text file of "[N]" headings each followed by its topic's text.
// Topic 0 is the help file's contents, which a window shows for a control without a topic of its own, as
// Windows' help does.
namespace ContextHelp {
constexpr int kContentsTopic = 0;
QMap<int, QString> ReadHelpFile(const QString &path);
// Points the program at the help file and gives every control below `window` its topic's text as What's This.
void SetHelpFile(QWidget *window, const QString &path);
// F1: the topic of the control that has the focus (or of the control it belongs to) pops up below it, or above
// it where the screen ends, starting at its left edge and kept whole on the screen. Returns
// the control whose topic was shown, or null when it has none.
QWidget *ShowFocusedTopic();
// Where a pop-up of `popup`'s size goes for a control at `control` (global coordinates) on `screen`.
QPoint PlaceBeside(const QRect &control, const QSize &popup, const QRect &screen);
} // namespace ContextHelp
