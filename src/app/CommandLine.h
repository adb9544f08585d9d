#pragma once

#include <string>
#include <vector>

namespace zuvo {

// Zuvo's command line as a Linux program has it: options first (anywhere
// before "--"), every other argument an entry.
struct CommandLine {
    enum class Action {
        Run,     // start with the entries
        Help,    // print helpText and exit 0
        Version, // print versionText and exit 0
        Usage,   // print usageError and exit 2
    };
    Action action = Action::Run;
    // Hand the entries to the running instance without playing; with none
    // running, append them to the last list.
    bool enqueue = false;
    // Each argument resolved (resolveArgument), in order.
    std::vector<std::string> entries;
    std::string badOption; // the option that made the usage error
};

// Reads argv[1..]. The first of --help, --version and an unknown option
// decides the action; "--" ends the options.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// A file: URI becomes its local path; any other URL stays as it stands;
// everything else is made absolute against the current folder.
std::string resolveArgument(const std::string& arg);
std::string helpText();
std::string versionText();
// The short message for a usage error.
std::string usageError(const CommandLine& line);

} // namespace zuvo
