/*
 * Holds the panel's control table and turns an entry's twips into a pixel rectangle. Each row ties
 * a name to a kind, a position, a caption or picture function, and colours.
 */
#include "panel/PanelLayout.h"

#include "panel/PanelArt.h"
#include "ui/Twips.h"

namespace zuvo::PanelLayout {

namespace {

// &H00BBGGRR& values of the form, as red, green, blue.
constexpr QRgb kBlack = qRgb(0x00, 0x00, 0x00);  // &H00000000&
constexpr QRgb kGreen = qRgb(0x00, 0xFF, 0x00);  // &H0000FF00&
// The form keeps blue in the high byte, where a QRgb keeps red, so the FF changes ends.
constexpr QRgb kBlue = qRgb(0x00, 0x00, 0xFF);   // &H00FF0000&
constexpr QRgb kYellow = qRgb(0xFF, 0xFF, 0x00); // &H0000FFFF&
constexpr QRgb kSilver = qRgb(0xC0, 0xC0, 0xC0); // &H00C0C0C0&
constexpr QRgb kRed = qRgb(0xFF, 0x00, 0x00);    // &H000000FF&

} // namespace

// qRgb sets the alpha byte to FF, so kBlack is 0xFF000000 and stays distinct from the 0 that
// leaves a control its own colour. A frame's label comes right after its frame. The row count is
// part of the type and must match the header.
const std::array<Control, 16> kControls{{
    {"list1", Kind::List, 60, 300, 2655, 3300, nullptr, nullptr, kBlack, kGreen},
    {"picPosition", Kind::Frame, 60, 3660, 2655, 135, nullptr, nullptr, 0, 0},
    {"lblPosition", Kind::FrameLabel, 0, 0, 1215, 1035, nullptr, nullptr, kBlue, 0},
    {"picVolumeFrm", Kind::Frame, 2740, 300, 135, 3855, nullptr, nullptr, 0, 0},
    {"lblVolume", Kind::FrameLabel, 0, 0, 195, 3795, nullptr, nullptr, kYellow, 0},
    {"cmdReverse", Kind::Button, 60, 3870, 375, 285, nullptr, &PanelArt::reversePicture, kSilver,
     0},
    {"cmdShuffle", Kind::Button, 420, 3870, 375, 285, "■", nullptr, 0, 0},
    {"cmdPlay", Kind::Button, 780, 3870, 375, 285, nullptr, &PanelArt::playPicture, kSilver, 0},
    {"cmdForward", Kind::Button, 1140, 3870, 375, 285, nullptr, &PanelArt::forwardPicture, kSilver,
     0},
    {"cmdDel", Kind::Button, 1620, 3870, 375, 285, "×", nullptr, 0, 0},
    {"cmdDown", Kind::Button, 1980, 3870, 375, 285, "▽", nullptr, 0, 0},
    {"cmdUp", Kind::Button, 2340, 3870, 375, 285, "△", nullptr, kSilver, 0},
    {"lblCustom", Kind::AutoSizeLabel, 1920, 30, 315, 285, "！", nullptr, 0, kRed},
    {"lblHelp", Kind::AutoSizeLabel, 2220, 30, 165, 285, "?", nullptr, 0, kRed},
    {"lblMin", Kind::AutoSizeLabel, 2460, 90, 180, 195, "-", nullptr, 0, kRed},
    {"lblEnd", Kind::Label, 2640, 30, 315, 285, "×", nullptr, 0, kRed},
}};

QRect place(const Control& control) {
    const QRect at = Twips::rect(control.left, control.top, control.width, control.height);
    // Direct children move by (1, 1) to clear the border the window draws. A frame's label lies in
    // a frame that has already moved, so shifting it too would count the border twice.
    return control.kind == Kind::FrameLabel ? at : at.translated(Border, Border);
}

} // namespace zuvo::PanelLayout
