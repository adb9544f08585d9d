#pragma once

#include <string>
#include <vector>

namespace zuvo {

// Zuvo's command line as a Linux program has it: options first (anywhere
// before "--"), every other argument an entry.
struct CommandLine {
    enum class Action {
        Run,     // start with the entries
        Help,    // print HelpText and exit 0
        Version, // print VersionText and exit 0
        Usage,   // print UsageError and exit 2
    };
    Action action = Action::Run;
    // Hand the entries to the running instance without playing; with none
    // running, append them to the last list.
    bool enqueue = false;
    // Each argument resolved (ResolveArgument), in order.
    std::vector<std::string> entries;
    std::string badOption; // the option that made the usage error
};

// Reads argv[1..]. The first of --help, --version and an unknown option
// decides the action; "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// A file: URI becomes its local path; any other URL stays as it stands;
// everything else is made absolute against the current folder.
std::string ResolveArgument(const std::string& arg);
std::string HelpText();
std::string VersionText();
// The short message for a usage error.
std::string UsageError(const CommandLine& line);

} // namespace zuvo
