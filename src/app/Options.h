#pragma once

#include <array>

namespace zuvo {

// The six option check marks of the panel's custom menu. At run time they
// live in the menu items; this is how they travel to and from the settings.
struct Options {
    bool ShowExtension = false;
    bool RepairToSingleSize = false;
    bool ShowTracker = false;
    bool Mute = false;
    bool TopMost = false;
    bool Caption = false;

    bool operator==(const Options&) const = default;
};

// Each option with its key in the settings file and the panel's menu item
// that holds it while the program runs, in the order the file holds the keys.
struct OptionEntry {
    bool Options::*field;
    const char* key;
    const char* menuItem;
};

inline constexpr std::array<OptionEntry, 6> kOptionTable{{
    {&Options::ShowExtension, "ShowExtension", "mnExtension"},
    {&Options::RepairToSingleSize, "RepairToSingleSize", "mnDispSize"},
    {&Options::ShowTracker, "ShowTracker", "mnTracker"},
    {&Options::Mute, "Mute", "mnMute"},
    {&Options::TopMost, "TopMost", "mnTopMost"},
    {&Options::Caption, "Caption", "mnCaption"},
}};

} // namespace zuvo
