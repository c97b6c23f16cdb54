#pragma once

#include <QByteArray>
#include <QString>

// Bytes of the 8-bit files (the history) shown as text and back without loss. Valid UTF-8 reads as its
// characters; every byte that is not part of a valid sequence stands for itself as one of the 128 low surrogates
// U+DC80..U+DCFF, which no valid text holds alone, and turns back into that byte. A query picked from the list
// is therefore searched and stored as the bytes its line held.
QString TextFromLocalBytes(const QByteArray &bytes);
QByteArray LocalBytesFromText(const QString &text);
