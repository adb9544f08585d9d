#include "platform/xdg/XdgExec.h"

#include <glib.h>

#include <string_view>

namespace zuvo {

namespace {

constexpr std::string_view kOpenSuffix = " \"%1\"";
// While the value is split into arguments, kMark kMark stands for a file
// field code and kMark kPlain for a kMark byte of the value itself, so that
// any byte a path may hold survives.
constexpr char kMark = '\x01';
constexpr char kPlain = '\x02';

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
        if (exec[i] == kMark) {
            marked += {kMark, kPlain};
            continue;
        }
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
            marked += {kMark, kMark};
            break;
        default: // %i %c %k and the deprecated codes add nothing here
            break;
        }
    }

    gchar** argv = nullptr;
    gint argc = 0;
    if (!g_shell_parse_argv(marked.c_str(), &argc, &argv, nullptr))
        return std::nullopt;
    // The argument with its marks decoded; hasFile tells whether it held a
    // file field code, which becomes "%1".
    auto decode = [](const std::string& arg, bool& hasFile) {
        std::string text;
        hasFile = false;
        for (size_t j = 0; j < arg.size(); ++j) {
            if (arg[j] != kMark || j + 1 == arg.size()) {
                text += arg[j];
            } else if (arg[++j] == kMark) {
                text += "%1";
                hasFile = true;
            } else {
                text += kMark;
            }
        }
        return text;
    };
    std::string command;
    for (gint i = 0; i < argc; ++i) {
        bool hasFile = false;
        std::string text = decode(argv[i], hasFile);
        if (i == 0) {
            if (hasFile)
                break;
            command = text;
            continue;
        }
        if (text.empty())
            continue;
        if (text.find(' ') != std::string::npos || hasFile)
            text = "\"" + text + "\"";
        command += " " + text;
    }
    g_strfreev(argv);
    if (command.empty())
        return std::nullopt;
    return command;
}

} // namespace zuvo
