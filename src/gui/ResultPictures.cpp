#include "gui/ResultPictures.h"

#include "base/files/ProgramDir.h"
#include "base/files/TextFile.h"
#include "gui/AppIcon.h"
#include "gui/GifImage.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>

namespace {
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kCyan(0, 255, 255);

struct Picture {
    const char *relativeName;
    QByteArray (*bytes)();
};
const Picture kPictures[] = {
    {"\\Queries\\result.jpg", HeadingJpeg},
    {"\\Queries\\back2.gif", BackgroundGif},
};

bool WriteWhole(const QString &path, const QByteArray &bytes)
{
    // Written whole or not at all: a failed write leaves no half picture behind.
    QSaveFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
} // namespace

// A banner in the program's colours: the magnifying glass and the words "Trawlix Search Results".
QImage HeadingPicture()
{
    QImage image(468, 60, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, image.width(), 0);
    sky.setColorAt(0, kNavy);
    sky.setColorAt(1, kTeal);
    p.fillRect(image.rect(), sky);
    // A raised edge, like the window's buttons.
    p.setPen(Qt::white);
    p.drawLine(0, 0, image.width() - 1, 0);
    p.drawLine(0, 0, 0, image.height() - 1);
    p.setPen(Qt::black);
    p.drawLine(0, image.height() - 1, image.width() - 1, image.height() - 1);
    p.drawLine(image.width() - 1, 0, image.width() - 1, image.height() - 1);

    p.drawPixmap(10, 6, AppPixmap(48));
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(30);
    p.setFont(font);
    const QString name = QStringLiteral("Trawlix");
    const QString rest = QStringLiteral(" Search Results");
    const int baseline = 40;
    const int nameWidth = QFontMetrics(font).horizontalAdvance(name);
    p.setPen(Qt::black);
    p.drawText(70 + 2, baseline + 2, name + rest);
    p.setPen(Qt::white);
    p.drawText(70, baseline, name);
    p.setPen(kCyan);
    p.drawText(70 + nameWidth, baseline, rest);
    return image;
}

// A tile repeated down the page: a pale margin with a dotted pattern and a teal rule, white beyond it, so the
// results (which start further right) stay on white.
QImage BackgroundPicture()
{
    QImage image(2048, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 44, image.height(), QColor(224, 240, 240));
    p.fillRect(44, 0, 2, image.height(), kTeal);
    p.fillRect(14, 3, 2, 2, QColor(128, 192, 192));
    p.fillRect(28, 11, 2, 2, QColor(128, 192, 192));
    return image;
}

QByteArray HeadingJpeg()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    return writer.write(HeadingPicture()) ? bytes : QByteArray();
}

QByteArray BackgroundGif() { return GifBytes(BackgroundPicture()); }

bool EnsureResultPictures()
{
    // The program never creates the Queries folder.
    if (!QDir(ProgramPath(QStringLiteral("\\Queries"))).exists())
        return false;
    bool allThere = true;
    for (const Picture &picture : kPictures) {
        const QString path = ProgramPath(QLatin1String(picture.relativeName));
        if (!FileExists(path))
            allThere = WriteWhole(path, picture.bytes()) && allThere;
    }
    return allThere;
}
