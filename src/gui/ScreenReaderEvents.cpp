#include "gui/ScreenReaderEvents.h"

#include <QAccessible>
#include <QWidget>

#ifdef Q_OS_LINUX
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#endif

namespace {
#ifdef Q_OS_LINUX
// Qt's bridge names its connection to the accessibility bus so, and gives each object this path and its unique id.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kObjectPath = QStringLiteral("/org/a11y/atspi/accessible/");

void Send(QWidget *widget, const QString &member, const QVariant &data)
{
    if (!QAccessible::isActive())
        return;
    QDBusConnection bus(kBridgeConnection);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    if (!bus.isConnected() || !accessible)
        return;
    // The arguments as Qt sends its own events: kind, two numbers, the data, and the application's root.
    QDBusArgument root;
    root.beginStructure();
    root << bus.baseService() << QDBusObjectPath(kObjectPath + QStringLiteral("root"));
    root.endStructure();
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath + QString::number(QAccessible::uniqueId(accessible)),
                                                     QStringLiteral("org.a11y.atspi.Event.Object"), member);
    signal << QString() << 0 << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariant::fromValue(root);
    bus.send(signal);
}
#else
void Send(QWidget *, const QString &, const QVariant &) {}
#endif
} // namespace

namespace ScreenReaderEvents {
void ValueChanged(QWidget *widget, double value) { Send(widget, QStringLiteral("ValueChanged"), value); }
void Announce(QWidget *widget, const QString &text) { Send(widget, QStringLiteral("Announcement"), text); }
} // namespace ScreenReaderEvents
