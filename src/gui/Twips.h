#pragma once

#include <QWidget>
#include <QtMath>

// Layouts are given in twips: 1440 to the inch, 15 to a logical pixel. Qt scales logical pixels for the screen.
inline int Px(int twips) { return qRound(twips / 15.0); }

inline void PlaceTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}
