/*
 * Turns XPM images compiled into the program into PNG bytes without an image library. An index
 * picks the image, and an unknown one gives null, which the conversion answers with an empty
 * string, as it does input it cannot parse. The conversion reads header, colours and rows in that
 * order, packs the pixels as palette indices, wraps them in a zlib stream and appends the PNG
 * chunks.
 */
#include "platform/xdg/ZuvoIcons.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "../../../resources/icons/zuvo-list.xpm"
#include "../../../resources/icons/zuvo.xpm"

namespace zuvo {

const char* const* appIconXpm() {
    return zuvo_xpm;
}

const char* const* listIconXpm() {
    return zuvo_list_xpm;
}

const char* const* iconXpm(int index) {
    switch (index) {
    case 0:
        return appIconXpm();
    case 1:
        return listIconXpm();
    default:
        return nullptr;
    }
}

namespace {

// The CRC that PNG chunks carry, a byte at a time through a table built on the first call.
uint32_t crc32(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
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

void putBE32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the CRC covers the four type letters and the data.
void chunk(std::string& png, const char* type, const std::string& data) {
    putBE32(png, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    putBE32(png, crc32(body));
}

// A zlib stream of stored (uncompressed) blocks: icons are tiny.
std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t pos = 0;
    // A stored block's length has 16 bits, hence the cut at 65535. The length is followed by its
    // complement, both low byte first. Testing at the end gives empty input its one final block
    // too.
    do {
        const size_t len = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + len == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(len & 0xFF));
        out.push_back(static_cast<char>(len >> 8));
        out.push_back(static_cast<char>(~len & 0xFF));
        out.push_back(static_cast<char>((~len >> 8) & 0xFF));
        out.append(raw, pos, len);
        pos += len;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, which ends a zlib stream, high byte first. A single zero
    // byte gives a = 1 and b = 1, so 0x00010001.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBE32(out, (b << 16) | a);
    return out;
}

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

} // namespace

// The array must hold 1 + colours + height strings, since the header's counts alone say where it
// ends. One character per pixel is required.
std::string pngFromXpm(const char* const* xpm) {
    if (!xpm || !xpm[0])
        return {};
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
        perPixel != 1 || width <= 0 || height <= 0 || colours <= 0 || colours > 256)
        return {};

    std::map<char, uint8_t> indexOf;
    std::vector<Colour> palette;
    for (int i = 0; i < colours; ++i) {
        const std::string line = xpm[1 + i];
        if (line.size() < 4)
            return {};
        // The pixel character may itself be a space, which the stream would skip, so it is cut off
        // first and taken from line[0].
        std::istringstream rest(line.substr(1));
        std::string key, value;
        rest >> key >> value;
        Colour c;
        unsigned r = 0, g = 0, b = 0;
        if (key != "c")
            return {};
        if (value == "None")
            c = Colour{0, 0, 0, 0};
        else if (std::sscanf(value.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3)
            c = Colour{uint8_t(r), uint8_t(g), uint8_t(b), 255};
        else
            return {};
        // With at most 256 colours the index fits a byte. A repeated character takes the later
        // colour, and the earlier entry stays so that the indices still match.
        indexOf[line[0]] = static_cast<uint8_t>(palette.size());
        palette.push_back(c);
    }

    // The smallest PNG bit depth that can number the colours: 3 colours take 2 bits, so four
    // pixels share a byte.
    const int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    const int perByte = 8 / depth;
    std::string raw;
    for (int y = 0; y < height; ++y) {
        const std::string row = xpm[1 + colours + y];
        if (static_cast<int>(row.size()) != width)
            return {};
        raw.push_back(0); // filter: none
        // Rounded up to whole bytes, as PNG rows start on a byte boundary: 5 pixels at 2 bits take
        // (5 + 3) / 4 = 2 bytes.
        std::string packed((width + perByte - 1) / perByte, '\0');
        for (int x = 0; x < width; ++x) {
            auto it = indexOf.find(row[x]);
            if (it == indexOf.end())
                return {};
            // The leftmost pixel goes into the high bits: at depth 2, x = 0 shifts by 6 and x = 5
            // by 4 in the second byte.
            const int shift = 8 - depth * (x % perByte + 1);
            packed[x / perByte] = static_cast<char>(packed[x / perByte] | (it->second << shift));
        }
        raw += packed;
    }

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    putBE32(ihdr, static_cast<uint32_t>(width));
    putBE32(ihdr, static_cast<uint32_t>(height));
    ihdr += static_cast<char>(depth);
    ihdr += '\x03'; // palette colour
    ihdr += std::string(3, '\0');
    chunk(png, "IHDR", ihdr);
    std::string plte, trns;
    size_t lastTransparent = 0;
    bool anyTransparent = false;
    for (size_t i = 0; i < palette.size(); ++i) {
        plte += static_cast<char>(palette[i].r);
        plte += static_cast<char>(palette[i].g);
        plte += static_cast<char>(palette[i].b);
        trns += static_cast<char>(palette[i].a);
        if (palette[i].a != 255) {
            anyTransparent = true;
            lastTransparent = i;
        }
    }
    chunk(png, "PLTE", plte);
    // Palette entries beyond the end of tRNS count as opaque, so it stops at the last transparent
    // one. It has to stand after PLTE and before IDAT.
    if (anyTransparent)
        chunk(png, "tRNS", trns.substr(0, lastTransparent + 1));
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", "");
    return png;
}

} // namespace zuvo
