/*
 * Checks the message that hands a start's folder and entries to another instance, and the socket
 * path it is sent to. Handovers are encoded and decoded again, relative entries are resolved
 * against the sender's folder, and socket paths are compared for different settings files.
 */
#include "app/Handover.h"

#include <gtest/gtest.h>

namespace zuvo {
namespace {

// Entries may be empty or hold line breaks, NULs and invalid UTF-8, so no byte value can serve as
// a bare separator in the encoding.
TEST(InstanceHandover, AnyBytesOfAPathSurviveTheMessage) {
    const Handover cases[] = {
        {false, "/home/u", {}},
        {true, "/home/u", {"/m/a.mp3", "/m/b c.mkv"}},
        {false, "", {"", "/line\nbreak.mp3", std::string("/nul\0byte", 9), "/bad\xff\xfe.ogg"}},
        {false, "/x", {"https://example.org/s?a=1", "rel/ative.mp3"}},
    };
    for (const Handover& h : cases) {
        const std::string bytes = encodeHandover(h);
        EXPECT_EQ(decodeHandover(bytes), h);
        // A message cut anywhere, or with bytes after it, is none.
        for (size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_FALSE(decodeHandover(bytes.substr(0, cut))) << cut;
        EXPECT_FALSE(decodeHandover(bytes + "x"));
    }
    EXPECT_FALSE(decodeHandover("ZVH1\2"));
    // The explicit length keeps the zero bytes, which a plain literal would lose.
    EXPECT_FALSE(decodeHandover(std::string("ZVH0\0\0\0\0\0\0\0\0\0", 13)));
}

TEST(InstanceHandover, RelativeEntriesAreTheSendersAndUrlsStay) {
    const Handover h{false, "/home/u/music", {"a.mp3", "/abs/b.mp3", "sub/c.mp3", "http://h/s"}};
    EXPECT_EQ(h.resolved(), (std::vector<std::string>{"/home/u/music/a.mp3", "/abs/b.mp3",
                                                      "/home/u/music/sub/c.mp3", "http://h/s"}));
}

TEST(InstanceHandover, EachSettingsFileHasItsOwnSocketInTheRuntimeFolder) {
    const std::string installed =
        instanceSocketPath("/home/u/.config/zuvo/Zuvo.ini", "/run/user/1");
    const std::string portable = instanceSocketPath("/opt/zuvo/Zuvo.ini", "/run/user/1");
    EXPECT_EQ(installed.rfind("/run/user/1/zuvo-", 0), 0u) << installed;
    EXPECT_NE(installed, portable);
    // The same settings path must give the same socket each time, or a second start could not find
    // the first.
    EXPECT_EQ(installed, instanceSocketPath("/home/u/.config/zuvo/Zuvo.ini", "/run/user/1"));
    // No runtime folder, or a relative one: no single instance.
    EXPECT_EQ(instanceSocketPath("/x/Zuvo.ini", nullptr), "");
    EXPECT_EQ(instanceSocketPath("/x/Zuvo.ini", "run"), "");
}

} // namespace
} // namespace zuvo
