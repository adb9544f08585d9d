#include "app/CommandLine.h"
#include "playlist/MediaUrl.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zuvo;
using Action = CommandLine::Action;

TEST(CommandLine, OptionsAndEntries) {
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> args;
        Action action;
        bool enqueue;
        std::vector<std::string> entries;
    } cases[] = {
        {{}, Action::Run, false, {}},
        {{"a.mp3", "/m/b.mp3"}, Action::Run, false, {cwd + "/a.mp3", "/m/b.mp3"}},
        {{"--help"}, Action::Help, false, {}},
        {{"a.mp3", "--version"}, Action::Version, false, {}},
        {{"--enqueue", "a.mp3"}, Action::Run, true, {cwd + "/a.mp3"}},
        {{"a.mp3", "--enqueue"}, Action::Run, true, {cwd + "/a.mp3"}},
        // "--" ends the options: what follows is a file, whatever its name.
        {{"--", "--help", "-platform"}, Action::Run, false, {cwd + "/--help", cwd + "/-platform"}},
        {{"--", "--"}, Action::Run, false, {cwd + "/--"}},
        // Qt's own options are no options of Zuvo's.
        {{"-platform", "x.mp3"}, Action::Usage, false, {}},
        {{"--bogus"}, Action::Usage, false, {}},
        {{"--help=1"}, Action::Usage, false, {}},
        // The first decisive option wins.
        {{"--bogus", "--help"}, Action::Usage, false, {}},
        {{"--help", "--bogus"}, Action::Help, false, {}},
        // A lone "-" is a name, as for most programs.
        {{"-"}, Action::Run, false, {cwd + "/-"}},
        {{"", "a"}, Action::Run, false, {cwd + "/a"}},
        {{"file:///home/u/a%20b%23c.mp3", "https://example.org/x.mp3?a=1"},
         Action::Run,
         false,
         {"/home/u/a b#c.mp3", "https://example.org/x.mp3?a=1"}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& a : c.args)
            trace += "[" + a + "]";
        SCOPED_TRACE(trace);
        CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.enqueue, c.enqueue);
        EXPECT_EQ(line.entries, c.entries);
    }
    EXPECT_EQ(parseCommandLine({"a", "-x"}).badOption, "-x");
    EXPECT_NE(usageError(parseCommandLine({"-x"})).find("'-x'"), std::string::npos);
}

TEST(CommandLine, FileUrisAreDecodedExactlyAndOtherUrlsKept) {
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        const char* arg;
        std::string resolved;
    } cases[] = {
        {"file:///a/b.mp3", "/a/b.mp3"},
        {"FILE://localhost/a/b.mp3", "/a/b.mp3"},
        {"file://LocalHost/x", "/x"},
        {"file:/a/b.mp3", "/a/b.mp3"},
        // Bytes that are not UTF-8, escapes in either case, a literal "%".
        {"file:///m/%E9t%c3%A9%ff%25.ogg", "/m/\xe9t\xc3\xa9\xff%.ogg"},
        // Decoded exactly: no step is taken out, no "+" becomes a blank.
        {"file:///m/./x/../a+b.mp3", "/m/./x/../a+b.mp3"},
        // Not local, or no path can take it: kept as it stands.
        {"file://otherhost/a.mp3", "file://otherhost/a.mp3"},
        {"file:///a/%2Fb", "file:///a/%2Fb"},
        {"file:///a/%00b", "file:///a/%00b"},
        {"file:///a/%4", "file:///a/%4"},
        {"file:///a/%zz", "file:///a/%zz"},
        {"file:///a#frag", "file:///a#frag"},
        {"file://", "file://"},
        // Other schemes stay as they stand.
        {"https://example.org/a%20b.mp3", "https://example.org/a%20b.mp3"},
        {"rtsp://h:554/s", "rtsp://h:554/s"},
        {"dvd+x.y-z://1", "dvd+x.y-z://1"},
        // Names that only look a little like URLs are files.
        {"a:b.mp3", cwd + "/a:b.mp3"},
        {"1http://x", cwd + "/1http:/x"},
        {"://x", cwd + "/:/x"},
        {"/srv/https://x", "/srv/https:/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(resolveArgument(c.arg), c.resolved);
    }
}

TEST(CommandLine, HelpAndVersionTexts) {
    EXPECT_EQ(versionText().rfind("zuvo ", 0), 0u);
    EXPECT_NE(versionText().find('.'), std::string::npos);
    for (const char* option : {"--enqueue", "--help", "--version", "--"})
        EXPECT_NE(helpText().find(option), std::string::npos) << option;
}
