/*
 * Runs waylandExpected against a table of made-up environments, so the outcome doesn't depend on
 * the session the tests run in. Each Case supplies the variables and says whether one socket path
 * exists; the test body wraps these in two lambdas, which the function calls in place of the real
 * environment and file system.
 */
#include "platform/qt/WaylandExpected.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace zuvo::test {
namespace {

struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    bool defaultSocket; // $XDG_RUNTIME_DIR/wayland-0 exists
    bool wayland;
};

class WaylandExpectedTest : public ::testing::TestWithParam<Case> {};

TEST_P(WaylandExpectedTest, FollowsQtsChoiceOfPlatform) {
    const Case& c = GetParam();
    auto env = [&c](const char* name) {
        const auto it = c.env.find(name);
        // A variable missing from the case reads as an empty string, so unset and empty look the
        // same to the function here.
        return it == c.env.end() ? std::string() : it->second;
    };
    auto exists = [&c](const std::string& path) {
        // Matches only the path built from the XDG_RUNTIME_DIR value in the table, /run/user/1; a
        // case with another folder would find no socket.
        return c.defaultSocket && path == "/run/user/1/wayland-0";
    };
    EXPECT_EQ(waylandExpected(env, exists), c.wayland);
}

// Each name becomes part of a test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Platforms, WaylandExpectedTest,
    ::testing::Values(
        Case{"Asked", {{"QT_QPA_PLATFORM", "wayland"}}, false, true},
        Case{"AskedEgl", {{"QT_QPA_PLATFORM", "wayland-egl"}}, false, true},
        Case{"AskedFirst", {{"QT_QPA_PLATFORM", "wayland;xcb"}}, false, true},
        Case{"XcbFirst",
             {{"QT_QPA_PLATFORM", "xcb;wayland"}, {"WAYLAND_DISPLAY", "w"}},
             true,
             false},
        Case{"Offscreen",
             {{"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", "w"}},
             false,
             false},
        Case{"Display", {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}}, false, true},
        Case{"Socket", {{"WAYLAND_SOCKET", "5"}}, false, true},
        Case{"DefaultSocket", {{"XDG_RUNTIME_DIR", "/run/user/1"}}, true, true},
        Case{"X11Only", {{"XDG_RUNTIME_DIR", "/run/user/1"}, {"DISPLAY", ":0"}}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zuvo::test
