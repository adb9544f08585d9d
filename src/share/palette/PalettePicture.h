#pragma once

#include <string>

class QImage;

namespace zuvo {

// A picture in the association's 16 colours (the VGA colours, with
// transparency in place of cyan): each pixel takes the nearest colour,
// without dithering, and the result is an 8-bit palette PNG, as file bytes;
// "" when the picture cannot be converted. The build makes the association's
// pictures with it, so that a first start only copies them.
std::string palettePicture(const QImage& drawn);

} // namespace zuvo
