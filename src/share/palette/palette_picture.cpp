// Build tool: the association's picture in its 16 colours.
//   zuvo_palette_picture DRAWN.png OUT.png
#include "share/palette/PalettePicture.h"

#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DRAWN.png OUT.png\n", argv[0]);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "png");
    const QImage drawn = reader.read();
    const std::string png = zuvo::palettePicture(drawn);
    // A failed read leaves drawn null and palettePicture answers "" for a null image, so this one
    // test catches both an unreadable input and a failed conversion.
    if (png.empty()) {
        std::fprintf(stderr, "%s: cannot convert %s: %s\n", argv[0], argv[1],
                     reader.errorString().toLocal8Bit().constData());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    // Tested after close, which writes out what is still buffered; a file that did not open shows
    // here too, as the write has failed by then.
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
