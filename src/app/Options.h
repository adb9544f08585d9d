#pragma once

namespace zuvo {

// The six option check marks of the panel's custom menu. At run time they
// live in the menu items; this is how they travel to and from the settings.
struct Options {
    bool ShowExtension = false;      // mnExtension
    bool RepairToSingleSize = false; // mnDispSize
    bool ShowTracker = false;        // mnTracker
    bool Mute = false;               // mnMute
    bool TopMost = false;            // mnTopMost
    bool Caption = false;            // mnCaption

    bool operator==(const Options&) const = default;
};

} // namespace zuvo
