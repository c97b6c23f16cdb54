/*
 * Draws a counter and exposes it to assistive technology as a static text with a numeric value.
 * The constructor registers a factory with Qt, which later builds the accessible object when one
 * is asked for. That object keeps no copy of the number: it parses the label's text at each query,
 * so the text is the single source for both screen and reader.
 */
#include "gui/CounterLabel.h"

#include "gui/ScreenReaderEvents.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace {
// The number shown, or 0 while the counter is blank.
QVariant ShownNumber(const QLabel *label) { return label->text().toInt(); }

class CounterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CounterAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        // A blank counter gives an empty string here, though currentValue() gives 0.
        if (t == QAccessible::Value)
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void*: the value interface is a second base,
        // at its own address within the object.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Read only: the program counts, the user does not set the number.
    QVariant currentValue() const override { return ShownNumber(label()); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 32767; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const QLabel *label() const { return static_cast<const QLabel *>(object()); }
};

QAccessibleInterface *CounterFactory(const QString &className, QObject *object)
{
    // Null leaves other classes to other factories; the name test also justifies the unchecked
    // cast in label().
    if (className == QLatin1String("CounterLabel") && object && object->isWidgetType())
        return new CounterAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

void StyleCounter(QLabel *label)
{
    // Without this the label would not paint the black Window colour.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0, 255, 255));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSizeF(13.8);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
}
} // namespace

CounterLabel::CounterLabel(QWidget *parent) : QLabel(parent)
{
    InstallAccessibility();
    StyleCounter(this);
}

void CounterLabel::ShowCount(const QString &text)
{
    if (text == this->text())
        return;
    // The text goes in first, since both notifications below read the number back from it.
    setText(text);
    QAccessibleValueChangeEvent event(this, ShownNumber(this));
    QAccessible::updateAccessibility(&event);
    ScreenReaderEvents::ValueChanged(this, ShownNumber(this).toDouble());
}

void CounterLabel::InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(CounterFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
