/*
 * Checks the conversion between an open command in the registry's form, such as prog "%1", and the
 * Exec line of a desktop entry, in both directions. Quoting of a single argument is compared with
 * fixed strings. For whole commands, launch plays the desktop's part, so the tests compare the
 * arguments a program would receive rather than the spelling of the line.
 */
#include "platform/xdg/XdgExec.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

TEST(XdgExec, QuotesAndEscapesAsTheDesktopEntryStandardSays) {
    // A space, quote or other shell character puts the whole argument in double quotes, while a
    // percent sign is only doubled: /50%/%f becomes /50%%/%%f without quotes, and the launcher's
    // expansion turns it back.
    const struct {
        std::string arg, expected;
    } cases[] = {
        {"/opt/zuvo/zuvo", "/opt/zuvo/zuvo"},
        {"/opt/My Apps/zuvo", "\"/opt/My Apps/zuvo\""},
        {"/a\"b", "\"/a\\\"b\""},
        {"/a$HOME", "\"/a\\$HOME\""},
        {"/a`id`", "\"/a\\`id\\`\""},
        {"/a\\b", "\"/a\\\\b\""},
        {"/a'b;c&d|e", "\"/a'b;c&d|e\""},
        {"/50%/%f", "/50%%/%%f"},
        {"/a b/%u", "\"/a b/%%u\""},
        {"/a\nb", "\"/a\nb\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quoteExecArgument(c.arg), c.expected) << c.arg;
}

// What a launcher does with Exec: field codes first, then the split into
// arguments. The file must always arrive as the one argument after the
// program, whatever the program's path holds.
std::vector<std::string> launch(const std::string& exec, const std::string& file) {
    std::string expanded;
    for (size_t i = 0; i < exec.size(); ++i) {
        // A percent sign at the very end has no code after it and is copied as it is.
        if (exec[i] == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            if (code == '%')
                expanded += '%';
            else if (code == 'f') {
                // The split below would break a name with spaces or quotes apart, so it goes in
                // shell-quoted and comes out as one argument.
                gchar* q = g_shell_quote(file.c_str());
                expanded += q;
                g_free(q);
            }
            // Codes other than %% and %f expand to nothing.
            continue;
        }
        expanded += exec[i];
    }
    gchar** argv = nullptr;
    std::vector<std::string> out;
    // A line that cannot be split, for instance with an unclosed quote, gives an empty list, which
    // matches no expected program and file.
    if (g_shell_parse_argv(expanded.c_str(), nullptr, &argv, nullptr)) {
        for (gchar** a = argv; *a; ++a)
            out.push_back(*a);
        g_strfreev(argv);
    }
    return out;
}

TEST(XdgExec, HostileProgramPathsRunExactlyThatProgramWithTheFile) {
    const std::string file = "/lists/it's a \"list\" $(x).zvl";
    for (const std::string program :
         {"/opt/zuvo/zuvo", "/home/u/My Programs/zuvo", "/x/\"quoted\"/zuvo", "/x/$HOME/zuvo",
          "/x/`touch pwned`/zuvo", "/x/%f %u %%/zuvo", "/x/back\\slash/zuvo", "/x/a;b&c|d/zuvo",
          "/x/line\nbreak/zuvo", "/x/'single'/zuvo", "/x/tab\there/zuvo",
          "/x/control\x01\x02\x01/zuvo"}) {
        // The program stands unquoted before "%1", so its spaces and quotes must be taken as part
        // of the path.
        const auto exec = execFromOpenCommand(program + " \"%1\"");
        ASSERT_TRUE(exec) << program;
        EXPECT_EQ(launch(*exec, file), (std::vector<std::string>{program, file})) << *exec;
        EXPECT_EQ(openCommandFromExec(*exec), program + " \"%1\"") << *exec;
    }
}

TEST(XdgExec, CommandsThatCannotBeWritten) {
    EXPECT_FALSE(execFromOpenCommand(""));
    // The explicit length of 9 keeps the bytes after the NUL; without it the string would end at
    // /a.
    EXPECT_FALSE(execFromOpenCommand(std::string("/a\0b \"%1\"", 9)));
    // A command without the quoted %1 is a program that gets the file appended.
    EXPECT_EQ(execFromOpenCommand("/usr/bin/prog"), "/usr/bin/prog %f");
}

TEST(XdgExec, ReadsOtherProgramsEntriesIntoTheRegistryForm) {
    // Other field codes such as %i are dropped, and text joined to a file code stays with it:
    // --file=%f becomes "--file=%1". A line without a program, or with an unclosed quote, gives no
    // command.
    const struct {
        std::string exec;
        std::optional<std::string> expected;
    } cases[] = {
        {"vlc --started-from-file %U", "vlc --started-from-file \"%1\""},
        {"/usr/bin/app %i -x %f", "/usr/bin/app -x \"%1\""},
        {"'/opt/my app/run' %u", "/opt/my app/run \"%1\""},
        {"app --file=%f", "app \"--file=%1\""},
        {"app", "app"},
        {"app 100%% %F", "app 100% \"%1\""},
        {"\"/unbalanced %f", std::nullopt},
        {"%f", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openCommandFromExec(c.exec), c.expected) << c.exec;
}

} // namespace
} // namespace zuvo
