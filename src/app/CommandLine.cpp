/*
 * Turns the program's arguments into a CommandLine and builds the texts for its actions.
 * parseCommandLine walks the arguments once, passing each entry through resolveArgument, and stops
 * early at an option other than --enqueue; usageError needs the badOption stored then. The texts
 * are returned, not printed.
 */
#include "app/CommandLine.h"

#include "platform/posix/FileSystem.h"
#include "playlist/MediaUrl.h"

namespace zuvo {

namespace {

// Two steps, since # takes its argument unexpanded: ZUVO_STR lets ZUVO_VERSION_MAJOR become its
// value first, where ZUVO_STR2 alone would give the macro's name.
#define ZUVO_STR2(x) #x
#define ZUVO_STR(x) ZUVO_STR2(x)
constexpr const char* kVersion =
    ZUVO_STR(ZUVO_VERSION_MAJOR) "." ZUVO_STR(ZUVO_VERSION_MINOR) "." ZUVO_STR(ZUVO_VERSION_PATCH);

constexpr const char* kUsage = "Usage: zuvo [--enqueue] [--] [FILE|URL|LIST.zvl]...\n";

} // namespace

std::string resolveArgument(const std::string& arg) {
    if (std::optional<std::string> path = fileUriToPath(arg))
        return *path;
    // A file: address that gave no path is kept as given; otherwise it would be taken for a
    // relative path under the current folder.
    if (isUrl(arg) || hasFileScheme(arg))
        return arg;
    return fs::GetAbsolutePathName(arg);
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // A lone "-" is too short to be an option and becomes an entry, as does "-x" after "--".
        if (options && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--enqueue") {
                line.enqueue = true;
                continue;
            }
            line.action = arg == "--help"      ? CommandLine::Action::Help
                          : arg == "--version" ? CommandLine::Action::Version
                                               : CommandLine::Action::Usage;
            if (line.action == CommandLine::Action::Usage)
                line.badOption = arg;
            // Entries read so far are dropped while enqueue keeps its value: "a.mp3 --help" gives
            // Help and no entries.
            line.entries.clear();
            return line;
        }
        // An empty argument names nothing; it would only become the current folder.
        if (!arg.empty())
            line.entries.push_back(resolveArgument(arg));
    }
    return line;
}

std::string helpText() {
    return std::string(kUsage) +
           "Play media files in the order of a playlist. Without arguments the last list is\n"
           "restored; a first argument ending in .zvl loads that list file.\n"
           "\n"
           "  --enqueue  add the files to the running Zuvo's playlist without playing them\n"
           "             (with none running: start with the last list, the files appended)\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "  --         end of options: every later argument is a file\n"
           "\n"
           "file: URIs are taken as local paths; other URLs go into the list as they stand.\n";
}

std::string versionText() {
    return std::string("zuvo ") + kVersion + "\n";
}

std::string usageError(const CommandLine& line) {
    return "zuvo: unknown option '" + line.badOption + "'\n" + kUsage +
           "Try 'zuvo --help' for more information.\n";
}

} // namespace zuvo
