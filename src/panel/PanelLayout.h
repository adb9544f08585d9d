#pragma once

#include <QPixmap>
#include <QRect>
#include <QRgb>

#include <array>

namespace zuvo {

// The controls of the control panel as the design lays them out. The panel
// makes its controls from this table, and the layout test reads it too.
namespace PanelLayout {

enum class Kind {
    List,          // the playlist view
    Frame,         // a bar's frame
    FrameLabel,    // the label of the frame above it in the table
    Button,        // a button, with a caption or a picture
    Label,         // a title-bar label
    AutoSizeLabel, // a title-bar label that grows to its text from its corner
};

struct Control {
    const char* name;
    Kind kind;
    // Twips, in the client area; a frame's label in its frame.
    int left, top, width, height;
    const char* caption; // UTF-8, or nullptr
    // Drawn at the screen's pixel ratio, or nullptr.
    QPixmap (*picture)(qreal ratio);
    // The back (a list's base, a bar label's colour, a button's face) and the
    // fore colour (text); 0 leaves the control's own.
    QRgb back, fore;
};

// The window: its client area at design and its outer size after load, in
// twips; its back colour (&H00FF8080&); the one-pixel border it draws around
// its client area.
inline constexpr int ClientWidth = 2940;
inline constexpr int ClientHeight = 4215;
inline constexpr int OuterWidth = 2990;
inline constexpr int OuterHeight = 4252;
inline constexpr QRgb BackColour = qRgb(0x80, 0x80, 0xFF);
inline constexpr int Border = 1;

// Where a control sits in its parent, in pixels.
QRect place(const Control& control);

extern const std::array<Control, 16> kControls;

} // namespace PanelLayout

} // namespace zuvo
