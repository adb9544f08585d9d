#include "platform/xdg/XdgExec.h"

#include <glib.h>

#include <string_view>

namespace zuvo {

namespace {

constexpr std::string_view kOpenSuffix = " \"%1\"";
// Stands for a file field code while the value is split into arguments.
constexpr char kFileMark = '\x01';

bool needsQuotes(const std::string& arg) {
    return arg.empty() || arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
}

} // namespace

std::string quoteExecArgument(const std::string& arg) {
    std::string out;
    const bool quoted = needsQuotes(arg);
    if (quoted)
        out += '"';
    for (char c : arg) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    if (quoted)
        out += '"';
    return out;
}

std::optional<std::string> execFromOpenCommand(const std::string& command) {
    std::string program = command;
    if (program.size() > kOpenSuffix.size() &&
        std::string_view(program).substr(program.size() - kOpenSuffix.size()) == kOpenSuffix)
        program.erase(program.size() - kOpenSuffix.size());
    if (program.empty() || program.find('\0') != std::string::npos)
        return std::nullopt;
    return quoteExecArgument(program) + " %f";
}

std::optional<std::string> openCommandFromExec(const std::string& exec) {
    // Field codes first, as launchers do, then the split into arguments.
    std::string marked;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == kFileMark)
            return std::nullopt;
        if (exec[i] != '%') {
            marked += exec[i];
            continue;
        }
        if (++i == exec.size())
            return std::nullopt;
        switch (exec[i]) {
        case '%':
            marked += '%';
            break;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
            marked += kFileMark;
            break;
        default: // %i %c %k and the deprecated codes add nothing here
            break;
        }
    }

    gchar** argv = nullptr;
    gint argc = 0;
    if (!g_shell_parse_argv(marked.c_str(), &argc, &argv, nullptr))
        return std::nullopt;
    std::string command;
    for (gint i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (i == 0) {
            if (arg.find(kFileMark) != std::string::npos)
                break;
            command = arg;
            continue;
        }
        if (arg.empty())
            continue;
        std::string text;
        for (char c : arg) {
            if (c == kFileMark)
                text += "%1";
            else
                text += c;
        }
        if (text.find(' ') != std::string::npos || arg.find(kFileMark) != std::string::npos)
            text = "\"" + text + "\"";
        command += " " + text;
    }
    g_strfreev(argv);
    if (command.empty())
        return std::nullopt;
    return command;
}

} // namespace zuvo
