#include "share/ZuvoShare.h"

#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <utility>

#include <sys/mman.h>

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

// The sizes the program carries, up to 256 so that a screen of scale 2 or
// more finds sharp art.
constexpr std::array<int, 8> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// An image on pages of its own, given back to the system when the last copy
// goes. The art is read on another thread, whose allocator arena would keep
// the memory once freed: it never trims the top of a thread's arena below
// the program's threshold.
QImage imageOnOwnPages(QSize size, QImage::Format format) {
    constexpr size_t kHeader = 64; // the mapping's length, ahead of the pixels
    const qsizetype bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype perLine = (size.width() * bitsPerPixel + 31) / 32 * 4;
    if (size.isEmpty() || bitsPerPixel == 0)
        return {};
    const size_t length = kHeader + size_t(perLine) * size_t(size.height());
    void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return {};
    *static_cast<size_t*>(pages) = length;
    return QImage(
        static_cast<uchar*>(pages) + kHeader, size.width(), size.height(), perLine, format,
        [](void* mapped) { munmap(mapped, *static_cast<size_t*>(mapped)); }, pages);
}

QImage appIconArt(int size) {
    QImageReader reader(QStringLiteral(":/icons/hicolor/%1x%1/apps/zuvo.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    // The reader decodes into an image of the size and format it gives.
    QImage art = imageOnOwnPages(reader.size(), reader.imageFormat());
    if (!reader.read(&art))
        return {};
    return art;
}

// The art of every size, read on a thread of its own from the moment the
// icon is made: the window that shows first takes each size once, while the
// rest of it is built.
class AppIconArtAhead {
public:
    AppIconArtAhead()
        : m_reading(std::async(std::launch::async, [] {
              std::array<QImage, kIconSizes.size()> art;
              for (size_t i = 0; i < art.size(); ++i)
                  art[i] = appIconArt(kIconSizes[i]);
              return art;
          })) {}

    // The art at kIconSizes[index]: the copy read ahead the first time it is
    // asked for, read afresh after that.
    QImage take(size_t index) {
        if (m_reading.valid())
            m_art = m_reading.get();
        if (m_taken[index])
            return appIconArt(kIconSizes[index]);
        m_taken[index] = true;
        return std::exchange(m_art[index], QImage());
    }

private:
    std::future<std::array<QImage, kIconSizes.size()>> m_reading;
    std::array<QImage, kIconSizes.size()> m_art;
    std::array<bool, kIconSizes.size()> m_taken{};
};

// The application icon, read from the resources at the size asked for. The
// window system takes every size once, as a window is shown, and nothing
// needs them after: kept decoded, the eight sizes would hold 360 kB for the
// whole run.
class AppIconEngine final : public QIconEngine {
public:
    explicit AppIconEngine(std::shared_ptr<AppIconArtAhead> ahead) : m_ahead(std::move(ahead)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // As an icon of all the sizes picks: the smallest that covers the
        // size asked for, else the largest, scaled to fit.
        const int wanted = std::max(size.width(), size.height());
        const auto covering =
            std::find_if(kIconSizes.begin(), kIconSizes.end(), [&](int s) { return s >= wanted; });
        const size_t pick = covering != kIconSizes.end() ? size_t(covering - kIconSizes.begin())
                                                         : kIconSizes.size() - 1;
        QImage art = m_ahead->take(pick);
        // A carried size as it is, as the window system takes them: through
        // a QIcon it would also stay in the pixmap cache for the whole run.
        if (mode == QIcon::Normal && art.size() == size)
            return QPixmap::fromImage(std::move(art));
        QIcon one;
        one.addPixmap(QPixmap::fromImage(std::move(art)));
        // In device pixels: the caller has applied any screen scale.
        return one.pixmap(size, 1.0, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({size.width(), size.height(), kIconSizes.back()});
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int s : kIconSizes)
            sizes.append(QSize(s, s));
        return sizes;
    }

    QString key() const override { return QStringLiteral("zuvo-app-icon"); }

    QIconEngine* clone() const override { return new AppIconEngine(m_ahead); }

private:
    std::shared_ptr<AppIconArtAhead> m_ahead;
};

// PNG's CRC-32 (ISO 3309) over a chunk's type and data.
uint32_t pngCrc(const std::string& bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putWord(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putWord(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    putWord(out, pngCrc(body));
}

// The PNG of an 8-bit palette image, written here: Qt's writer first loads
// every image plugin to ask whether one of them writes PNG in its place,
// which costs a first start more than the pictures.
std::string palettePng(const QImage& image) {
    std::string header;
    putWord(header, static_cast<uint32_t>(image.width()));
    putWord(header, static_cast<uint32_t>(image.height()));
    header += std::string("\x08\x03\0\0\0", 5); // 8-bit palette, deflate, no interlace
    std::string palette;
    std::string alpha;
    for (QRgb colour : image.colorTable()) {
        palette += static_cast<char>(qRed(colour));
        palette += static_cast<char>(qGreen(colour));
        palette += static_cast<char>(qBlue(colour));
        alpha += static_cast<char>(qAlpha(colour));
    }
    // Colours after the last one that is not opaque need no alpha.
    while (!alpha.empty() && alpha.back() == '\xFF')
        alpha.pop_back();
    // Each row after its filter byte (none).
    QByteArray rows;
    rows.reserve((image.width() + 1) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        rows += '\0';
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
    }
    // qCompress puts the length before the zlib stream that PNG takes.
    const QByteArray packed = qCompress(rows).mid(4);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    putChunk(out, "PLTE", palette);
    if (!alpha.empty())
        putChunk(out, "tRNS", alpha);
    putChunk(out, "IDAT", packed.toStdString());
    putChunk(out, "IEND", {});
    return out;
}

} // namespace

QIcon appIcon() {
    needResources();
    return QIcon(new AppIconEngine(std::make_shared<AppIconArtAhead>()));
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
    if (indexed.format() != QImage::Format_Indexed8)
        return {};
    return palettePng(indexed);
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
