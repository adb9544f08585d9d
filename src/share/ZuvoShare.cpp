#include "share/ZuvoShare.h"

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

} // namespace

QIcon appIcon() {
    needResources();
    return QIcon(new AppIconEngine(std::make_shared<AppIconArtAhead>()));
}

std::string iconPng(int index) {
    const char* path = index == 0   ? ":/icons/palette/zuvo.png"
                       : index == 1 ? ":/icons/palette/application-x-zuvo-list.png"
                                    : nullptr;
    if (!path)
        return {};
    needResources();
    // Made at build time (palettePicture): a first start writes them beside
    // the panel while it is built, and converting them there took the Qt
    // image code's time and memory.
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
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
