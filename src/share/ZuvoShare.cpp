#include "share/ZuvoShare.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>

// The resources live in a static library: nothing would link them in.
static void initResources() {
    Q_INIT_RESOURCE(zuvo_share);
}

namespace zuvo {

namespace {

// Once, before the first look at a resource.
void needResources() {
    static const bool done = (initResources(), true);
    (void)done;
}

// The 16-colour palette of the association's pictures: the VGA colours,
// with transparency in place of cyan, which the artwork does not use.
const QList<QRgb>& sixteenColours() {
    static const QList<QRgb> palette = {
        qRgba(0, 0, 0, 0),      qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00),
        qRgb(0x00, 0x80, 0x00), qRgb(0x80, 0x80, 0x00), qRgb(0x00, 0x00, 0x80),
        qRgb(0x80, 0x00, 0x80), qRgb(0x00, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0),
        qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00),
        qRgb(0xFF, 0xFF, 0x00), qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF),
        qRgb(0xFF, 0xFF, 0xFF)};
    return palette;
}

// One of the embedded pictures, read as PNG outright: a reader left to find
// the format itself first loads every image plugin to ask it, which costs a
// start more than the pictures.
QImage readPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QIcon appIcon() {
    needResources();
    QIcon icon;
    // Up to 256, so that a screen of scale 2 or more finds sharp art.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage art = readPng(QStringLiteral(":/icons/hicolor/%1x%1/apps/zuvo.png").arg(size));
        if (!art.isNull())
            icon.addPixmap(QPixmap::fromImage(art));
    }
    return icon;
}

std::string iconPng(int index) {
    const char* path = index == 0   ? ":/icons/pixels/zuvo.png"
                       : index == 1 ? ":/icons/pixels/application-x-zuvo-list.png"
                                    : nullptr;
    if (!path)
        return {};
    needResources();
    const QImage drawn = readPng(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32);
    if (drawn.isNull())
        return {};
    // Each pixel takes the nearest colour, without dithering.
    const QImage indexed =
        drawn.convertToFormat(QImage::Format_Indexed8, sixteenColours(),
                              Qt::ThresholdDither | Qt::ThresholdAlphaDither | Qt::AvoidDither);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!indexed.save(&buffer, "PNG"))
        return {};
    return bytes.toStdString();
}

} // namespace zuvo

namespace zuvo {

std::string installedDesktopEntry() {
    needResources();
    QFile file(QStringLiteral(":/applications/zuvo.desktop"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

} // namespace zuvo
