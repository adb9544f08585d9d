/*
 * Checks the two ways a playlist entry gets its shown name, each with extensions hidden and shown.
 * One works on the path text alone; the other asks the file system and gives an empty name for
 * what is not an ordinary, visible file. The second test therefore builds real files, links and a
 * folder first.
 */
#include "panel/core/DisplayName.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace zuvo {
namespace {

struct PathCase {
    const char* path;
    const char* hidden;  // extensions hidden
    const char* visible; // extensions shown
};

TEST(DisplayName, FromPathText) {
    // The name is what follows the last slash, and hiding the extension cuts it at its last dot.
    // So ".avi" becomes empty, while the dot in the folder "/a.b/" cuts nothing from "c".
    const PathCase cases[] = {
        {"/Movies/clip.final.avi", "clip.final", "clip.final.avi"},
        {"/Music/README", "README", "README"},
        {"/x/.avi", "", ".avi"},
        {"/x/dir/", "", ""},
        {"plain.mp3", "plain", "plain.mp3"},
        {"/a.b/c", "c", "c"},
        {"", "", ""},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(displayNameFromPath(c.path, false), c.hidden) << c.path;
        EXPECT_EQ(displayNameFromPath(c.path, true), c.visible) << c.path;
    }
}

TEST(DisplayName, FromFileSystemNamesOnlyOrdinaryVisibleFiles) {
    test::TempDir dir;
    test::touch(dir.file("Song.Final.MP3"));
    test::touch(dir.file(".hidden.mp3"));
    // The inner file is not looked up itself; it is there so that "sub" exists as a folder.
    test::touch(dir.file("sub/inner.ogg"));
    ASSERT_EQ(::symlink(dir.file("Song.Final.MP3").c_str(), dir.file("link.mp3").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("gone").c_str(), dir.file("dangling.mp3").c_str()), 0);
    // The byte 0xff is not valid UTF-8; the name must come back with it unchanged.
    test::touch(dir.file("bad\xff.mp3"));

    const struct {
        std::string path;
        std::string hidden, visible;
    } cases[] = {
        {dir.file("Song.Final.MP3"), "Song.Final", "Song.Final.MP3"},
        {dir.file("link.mp3"), "link", "link.mp3"}, // a link lists under its own name
        {dir.file("bad\xff.mp3"), "bad\xff", "bad\xff.mp3"},
        {dir.file(".hidden.mp3"), "", ""},
        {dir.file("sub"), "", ""},  // a folder
        {dir.file("sub/"), "", ""}, // ends in "/"
        {dir.file("missing.mp3"), "", ""},
        {dir.file("dangling.mp3"), "", ""},
        {dir.file("Song.Final.MP3/x"), "", ""}, // under a file
        {"/dev/null", "", ""},                  // not an ordinary file
        {"/no/such/drive/a.mp3", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayNameFromFileSystem(c.path, false), c.hidden) << c.path;
        EXPECT_EQ(displayNameFromFileSystem(c.path, true), c.visible) << c.path;
    }
}

} // namespace
} // namespace zuvo
