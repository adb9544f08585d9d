/*
 * Checks how playlist files in a list of entries are replaced, in place, by the entries they hold,
 * for M3U, PLS and XSPF text. The fixture writes playlists below one temporary folder while the
 * process stands in another, so a path resolved against the wrong folder shows up as a mismatch.
 * Tests mostly pass paths to expandPlaylistFiles and compare the whole returned vector, which
 * makes order, omissions and extra entries count alike. The damaged XSPF cases call the parser
 * directly on a string, and the last test goes through colFiles::TakeCmdLine.
 */
#include "playlist/PlaylistFiles.h"

#include "playlist/colFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using zuvo::expandPlaylistFiles;
using zuvo::test::TempDir;
using zuvo::test::touch;
using zuvo::test::writeBytes;
using Paths = std::vector<std::string>;

namespace {

// Runs with the current folder elsewhere, so that relative entries must be
// taken against the playlist's own folder.
class PlaylistFiles : public ::testing::Test {
protected:
    // The current folder belongs to the whole process, so the old one is saved before the change.
    // The new folder has to be created first, because current_path throws when asked to enter one
    // that doesn't exist.
    void SetUp() override {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::create_directories(elsewhere.path() + "/cwd");
        std::filesystem::current_path(elsewhere.path() + "/cwd");
    }
    // GoogleTest calls this before it destroys the fixture, so the process has left the temporary
    // folder while both TempDir members are still alive.
    void TearDown() override { std::filesystem::current_path(m_oldCwd); }
    // A playlist file at dir/lists/name with the given bytes.
    std::string list(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file("lists/" + name);
        writeBytes(path, bytes);
        return path;
    }
    // The result lies under dir itself, not under dir/lists where list() writes. An entry relative
    // to a playlist is therefore expected as in("lists/...").
    std::string in(const std::string& rel) const { return dir.file(rel); }

    TempDir dir, elsewhere;

private:
    std::filesystem::path m_oldCwd;
};

TEST_F(PlaylistFiles, M3uEntriesInOrderWhateverTheLineEnds) {
    // CR LF, lone LF and lone CR each end a line here, a UTF-8 byte order mark precedes the first
    // line, and the last line has no end at all. Of the 13 lines, 8 become entries: the three #
    // lines, the blank one and the file URL naming another host give nothing.
    const std::string bytes = "\xEF\xBB\xBF#EXTM3U\r\n"
                              "#EXTINF:123,Artist - Title\r\n"
                              "one.mp3\r\n"
                              "\r\n"
                              "  sub/two.ogg  \n"
                              "#EXTINF:-1,Radio\r"
                              "https://radio.example.invalid/stream?x=1\r"
                              "/abs/three.flac\n"
                              "../up/four.mp3\n"
                              "file:///abs/with%20space%25.mp3\n"
                              "file://localhost/abs/five.mp3\n"
                              "file://otherhost/abs/dropped.mp3\n"
                              "last-without-end.mp3";
    for (const char* name : {"a.m3u", "b.M3U8"}) {
        SCOPED_TRACE(name);
        // Both names must give the same result, so the extension is matched whatever its case.
        // "../up/four.mp3" is folded against lists to up/four.mp3, and percent codes are decoded
        // only once: "%20" gives a space and "%25" a plain "%".
        EXPECT_EQ(
            expandPlaylistFiles({list(name, bytes)}),
            (Paths{in("lists/one.mp3"), in("lists/sub/two.ogg"),
                   "https://radio.example.invalid/stream?x=1", "/abs/three.flac", in("up/four.mp3"),
                   "/abs/with space%.mp3", "/abs/five.mp3", in("lists/last-without-end.mp3")}));
    }
}

TEST_F(PlaylistFiles, PlsEntriesInTheOrderOfTheirNumbers) {
    // Numbers decide the order, not lines: File2 stands before File1 yet comes second, and file10
    // follows File3, where sorting the keys as text would put it before File2. Key case and blanks
    // around "=" don't matter. FileX has no number and File4 sits in another section, so both drop
    // out.
    const std::string path = list("radio.pls", "[playlist]\r\n"
                                               "NumberOfEntries=4\r\n"
                                               "File2=second.mp3\r\n"
                                               "Title2=Second\r\n"
                                               "File1=/abs/first.mp3\r\n"
                                               "file10 = file:///abs/tenth%2B.mp3\r\n"
                                               "File3=http://example.invalid/third\r\n"
                                               "Length3=-1\r\n"
                                               "FileX=not-a-number.mp3\r\n"
                                               "[other]\r\n"
                                               "File4=other-section.mp3\r\n"
                                               "Version=2\r\n");
    EXPECT_EQ(expandPlaylistFiles({path}),
              (Paths{"/abs/first.mp3", in("lists/second.mp3"), "http://example.invalid/third",
                     "/abs/tenth+.mp3"}));
}

TEST_F(PlaylistFiles, XspfTakesTheFirstLocationOfEachTrack) {
    // Eight tracks give six entries: one has no location and one an empty location, while the
    // commented-out track doesn't count. A location inside an extension element isn't the track's
    // own, so the one after it is taken. The DOCTYPE with its internal subset must be passed over
    // without ending the parse.
    const std::string path = list("mix.xspf", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE playlist [ <!ENTITY x "y"> ]>
<playlist version="1" xmlns="http://xspf.org/ns/0/">
  <title>Mix &amp; more</title>
  <!-- <trackList><track><location>/commented/out.mp3</location></track></trackList> -->
  <trackList>
    <track><title>One</title><location>file:///abs/one%20a.mp3</location></track>
    <track>
      <location>rel/two%26b.mp3</location>
      <location>/not/the/first.mp3</location>
    </track>
    <track><title>no location</title></track>
    <track><location>  http://example.invalid/x?a=1&amp;b=2  </location></track>
    <track><location><![CDATA[/abs/cdata <&>.mp3]]></location></track>
    <track><location>/abs/&#x65E5;&#26412;&lt;.mp3</location></track>
    <track><location/></track>
    <track><extension application="x"><location>/inside/extension.mp3</location></extension>
           <location>after-extension.mp3</location></track>
  </trackList>
</playlist>
)");
    // XML references and percent codes are both undone: "&amp;" and "%26" each end up as "&",
    // while CDATA text keeps "<&>" literally. The references &#x65E5; and &#26412; (hex 672C)
    // become the UTF-8 bytes E6 97 A5 and E6 9C AC.
    EXPECT_EQ(expandPlaylistFiles({path}),
              (Paths{"/abs/one a.mp3", in("lists/rel/two&b.mp3"),
                     "http://example.invalid/x?a=1&b=2", "/abs/cdata <&>.mp3",
                     "/abs/\xE6\x97\xA5\xE6\x9C\xAC<.mp3", in("lists/after-extension.mp3")}));
}

TEST_F(PlaylistFiles, BrokenXspfKeepsTheTracksBeforeTheFault) {
    // Each tail follows one good track and spoils a second. The second must give nothing, even
    // where its path was read completely before the fault, as with the mismatched end tag.
    const struct {
        const char* name;
        const char* tail;
    } cases[] = {
        {"mismatched end tag", "<track><location>/b.mp3</wrong></track>"},
        {"unknown entity", "<track><location>/b&nbsp;.mp3</location></track>"},
        {"tag never closed", "<track><location>/b.mp3</location"},
        {"unquoted end", "<track a=\"x><location>/b.mp3</location></track>"},
        {"comment never closed", "<!-- <track><location>/b.mp3</location></track>"},
        {"character reference to NUL", "<track><location>/b&#0;.mp3</location></track>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("<playlist><trackList>"
                                             "<track><location>/a.mp3</location></track>") +
                                 c.tail + "</trackList></playlist>";
        // Both paths are absolute, so the second argument leaves no trace in the result.
        EXPECT_EQ(zuvo::parseXspf(text, "/f"), (Paths{"/a.mp3"}));
    }
}

// Only regular files with a playlist extension are read; everything else,
// a folder named like a playlist included, stays one entry. A FIFO is never
// opened, so it cannot hang the start.
TEST_F(PlaylistFiles, OnlyRegularPlaylistFilesAreRead) {
    std::filesystem::create_directories(in("folder.m3u"));
    const std::string fifo = in("pipe.m3u");
    // Opening a FIFO for reading normally blocks until a writer appears, and this test never opens
    // one, so a reader that tried would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string song = in("song.mp3");
    touch(song);
    const std::string notList = list("notes.txt", "a.mp3\n");
    const std::string empty = list("empty.m3u", "#EXTM3U\n");
    const std::string linked = in("link.pls");
    std::filesystem::create_symlink(list("real.pls", "[playlist]\nFile1=/x.mp3\n"), linked);

    // Eight arguments give seven entries. The playlist without entries vanishes instead of
    // standing for itself, the symbolic link is followed and replaced by /x.mp3, and the missing
    // file and the URL ending in .m3u stay as they are.
    EXPECT_EQ(expandPlaylistFiles({song, in("folder.m3u"), fifo, in("missing.m3u"), notList, empty,
                                   linked, "https://example.invalid/a.m3u"}),
              (Paths{song, in("folder.m3u"), fifo, in("missing.m3u"), notList, "/x.mp3",
                     "https://example.invalid/a.m3u"}));
}

TEST_F(PlaylistFiles, NestedPlaylistsAreReadButNeverInACircle) {
    // outer gives o1, then inner gives in1, skips its reference back to outer, and goes on with
    // in2; outer resumes with o2 and skips itself. A skipped reference leaves no entry behind, and
    // the entries after it are still read.
    list("inner.pls", "[playlist]\nFile1=in1.mp3\nFile2=outer.m3u\nFile3=in2.mp3\n");
    const std::string outer = list("outer.m3u", "o1.mp3\ninner.pls\no2.mp3\nouter.m3u\n");
    EXPECT_EQ(expandPlaylistFiles({in("before.mp3"), outer, in("after.mp3")}),
              (Paths{in("before.mp3"), in("lists/o1.mp3"), in("lists/in1.mp3"), in("lists/in2.mp3"),
                     in("lists/o2.mp3"), in("after.mp3")}));
}

TEST_F(PlaylistFiles, TheCommandLineTakesAPlaylistsEntriesOneByOne) {
    list("l.m3u", "#EXTM3U\n#EXTINF:1,x\nx.mp3\n/abs/y.mp3\n");
    zuvo::colFiles files;
    // Two base folders meet in this call: x.mp3 is taken against the playlist's folder, b.mp3
    // against the current one. The playlist's two entries take its place between its neighbours.
    files.TakeCmdLine({in("a.mp3"), in("lists/l.m3u"), "b.mp3"});
    Paths got;
    for (const zuvo::clsFile& f : files)
        got.push_back(f.sFile);
    EXPECT_EQ(got, (Paths{in("a.mp3"), in("lists/x.mp3"), "/abs/y.mp3",
                          (std::filesystem::current_path() / "b.mp3").string()}));
}

} // namespace
