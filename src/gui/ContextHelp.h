#pragma once

#include <QMap>
#include <QString>

class QWidget;

// Pop-up context help. Each control carries its topic number in the property "helpTopic"; the topics' texts
// come from the help file, a text file of "[N]" headings each followed by its topic's text.
namespace ContextHelp {
void SetTopic(QWidget *control, int topic);
QMap<int, QString> ReadHelpFile(const QString &path);
// Points the program at the help file and gives every control below `window` its topic's text as What's This.
void SetHelpFile(QWidget *window, const QString &path);
// F1: the topic of the control that has the focus (or of the control it belongs to) pops up below it. Returns
// the control whose topic was shown, or null when it has none.
QWidget *ShowFocusedTopic();
} // namespace ContextHelp
