/*
 * Turns a picture into GIF bytes in memory. One pass over the pixels builds the colour table in
 * order of first appearance and records each pixel's index in it. The table is then padded to a
 * size giflib accepts, and the encoder sends its output through a callback into a byte array. A
 * failed step yields an empty array, not a partial file.
 */
#include "gui/GifImage.h"

#include <QHash>
#include <QImage>
#include <QList>

#include <gif_lib.h>

namespace {
int AppendToArray(GifFileType *gif, const GifByteType *data, int size)
{
    // UserData is the array handed to EGifOpen; giflib takes a returned count other than size as a
    // failed write.
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), size);
    return size;
}

// The colour table holds a power of two of entries, 2 at least.
int TableSize(qsizetype colours)
{
    // 3 colours give 4, while 256 stay 256.
    int size = 2;
    while (size < colours)
        size *= 2;
    return size;
}
} // namespace

QByteArray GifBytes(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();

    // Every colour of the picture gets its own entry; nothing is dithered.
    QHash<QRgb, GifPixelType> index;
    QList<GifColorType> table;
    QList<GifPixelType> pixels;
    pixels.reserve(qsizetype(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The top byte is forced to opaque so that it cannot split one colour into two
            // entries.
            const QRgb rgb = line[x] | 0xFF000000u;
            auto found = index.constFind(rgb);
            if (found == index.constEnd()) {
                // Tested before inserting, so the highest index is 255 and fits a byte.
                if (table.size() == 256)
                    return {};
                found = index.insert(rgb, GifPixelType(table.size()));
                table.append({GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)), GifByteType(qBlue(rgb))});
            }
            pixels.append(*found);
        }
    }
    table.resize(TableSize(table.size()), GifColorType{0, 0, 0});

    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, AppendToArray, &error);
    if (!gif)
        return {};
    ColorMapObject *map = GifMakeMapObject(int(table.size()), table.constData());
    bool written = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK
                   && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; written && y < height; ++y)
        written = EGifPutLine(gif, pixels.data() + qsizetype(y) * width, width) == GIF_OK;
    // Closing writes the trailer and frees the encoder, whether or not the lines went in.
    written = EGifCloseFile(gif, &error) == GIF_OK && written;
    GifFreeMapObject(map);
    return written ? bytes : QByteArray();
}
