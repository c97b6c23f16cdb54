#include "gui/ClassicLook.h"

#include "gui/ProgramFont.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {
struct RoleColour {
    QPalette::ColorRole role;
    QColor colour;
};

const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kNavy(0, 0, 128);

// Both the active and the inactive window look like this: classic windows keep their colours when not active.
const RoleColour kNormal[] = {
    {QPalette::Window, kFace},           {QPalette::Button, kFace},
    {QPalette::Light, Qt::white},        {QPalette::Midlight, kFace},
    {QPalette::Mid, kShadow},            {QPalette::Dark, kShadow},
    {QPalette::Shadow, Qt::black},       {QPalette::Base, Qt::white},
    {QPalette::AlternateBase, kFace},    {QPalette::WindowText, Qt::black},
    {QPalette::ButtonText, Qt::black},   {QPalette::Text, Qt::black},
    {QPalette::BrightText, Qt::white},   {QPalette::Highlight, kNavy},
    {QPalette::HighlightedText, Qt::white}, {QPalette::ToolTipBase, QColor(255, 255, 225)},
    {QPalette::ToolTipText, Qt::black},  {QPalette::Link, QColor(0, 0, 255)},
    {QPalette::LinkVisited, QColor(128, 0, 128)}, {QPalette::PlaceholderText, kShadow},
};

// Disabled text is grey and etched with white; a disabled edit field shows the face colour.
const RoleColour kDisabled[] = {
    {QPalette::WindowText, kShadow}, {QPalette::ButtonText, kShadow}, {QPalette::Text, kShadow},
    {QPalette::Base, kFace},         {QPalette::Highlight, kShadow},
};
} // namespace

QPalette ClassicPalette()
{
    QPalette palette;
    for (const RoleColour &entry : kNormal)
        palette.setColor(entry.role, entry.colour);
    for (const RoleColour &entry : kDisabled)
        palette.setColor(QPalette::Disabled, entry.role, entry.colour);
    return palette;
}

void ApplyClassicLook()
{
    // The style first: setting a style resets the application's palette to the style's own.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QApplication::setPalette(ClassicPalette());
    // Without a class name this also drops the desktop's own fonts for message boxes and pop-ups.
    QApplication::setFont(ProgramFont());
}
