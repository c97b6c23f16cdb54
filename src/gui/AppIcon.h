#pragma once

#include <QIcon>
#include <QPixmap>

// The program's picture, drawn rather than shipped: a magnifying glass over a page of results.
QPixmap AppPixmap(int size);
QIcon AppIcon();
