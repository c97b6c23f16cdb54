#pragma once

#include <QByteArray>

class QImage;

// The picture as the bytes of a GIF file. GIF holds at most 256 colours: a picture with more, or one that cannot
// be encoded, gives nothing.
QByteArray GifBytes(const QImage &image);
