#include "share/palette/PalettePicture.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <array>
#include <cstdint>

namespace zuvo {

namespace {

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

// The PNG of an 8-bit palette image, with the palette as given and
// transparency for the colours up to the last one that is not opaque.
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

std::string palettePicture(const QImage& drawn) {
    const QImage argb = drawn.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return {};
    // Each pixel takes the nearest colour, without dithering.
    const QImage indexed =
        argb.convertToFormat(QImage::Format_Indexed8, sixteenColours(),
                             Qt::ThresholdDither | Qt::ThresholdAlphaDither | Qt::AvoidDither);
    if (indexed.format() != QImage::Format_Indexed8)
        return {};
    return palettePng(indexed);
}

} // namespace zuvo
