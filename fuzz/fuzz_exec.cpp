// For any absolute program path and opened file, the desktop entry's Exec=
// that Zuvo writes must give back exactly that path and that file when a
// launcher runs it as GIO does: the key file's escapes read back, field codes
// expanded ("%%" to "%", "%f" to the file quoted for the shell), then the
// value split with g_shell_parse_argv. Read back into the registry's form,
// it must also be the path and a quoted "%1" again.
#include "platform/xdg/XdgExec.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The field-code expansion of GIO's launcher for one local file.
std::string expand(const std::string& exec, const std::string& file) {
    std::string out;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 == exec.size()) {
            out += exec[i];
            continue;
        }
        const char code = exec[++i];
        if (code == '%') {
            out += '%';
        } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
            gchar* quoted = g_shell_quote(file.c_str());
            out += quoted;
            g_free(quoted);
        }
    }
    return out;
}

std::string throughKeyFile(const std::string& exec) {
    GKeyFile* kf = g_key_file_new();
    g_key_file_set_string(kf, "Desktop Entry", "Exec", exec.c_str());
    gsize length = 0;
    gchar* text = g_key_file_to_data(kf, &length, nullptr);
    g_key_file_free(kf);
    kf = g_key_file_new();
    if (!g_key_file_load_from_data(kf, text, length, G_KEY_FILE_NONE, nullptr))
        std::abort();
    g_free(text);
    gchar* back = g_key_file_get_string(kf, "Desktop Entry", "Exec", nullptr);
    g_key_file_free(kf);
    if (!back)
        std::abort();
    std::string out = back;
    g_free(back);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string program = "/" + in.ConsumeRandomLengthString(64);
    const std::string file = "/" + in.ConsumeRemainingBytesAsString();
    // A path holds no NUL, and the key file holds only UTF-8.
    for (const std::string* s : {&program, &file})
        if (s->find('\0') != std::string::npos ||
            !g_utf8_validate(s->data(), static_cast<gssize>(s->size()), nullptr))
            return 0;

    const auto exec = zuvo::execFromOpenCommand(program + " \"%1\"");
    if (!exec)
        std::abort();
    const std::string stored = throughKeyFile(*exec);
    if (stored != *exec)
        std::abort();

    gchar** argv = nullptr;
    gint argc = 0;
    if (!g_shell_parse_argv(expand(stored, file).c_str(), &argc, &argv, nullptr))
        std::abort();
    const bool same = argc == 2 && program == argv[0] && file == argv[1];
    g_strfreev(argv);
    if (!same)
        std::abort();

    if (zuvo::openCommandFromExec(stored) != program + " \"%1\"")
        std::abort();
    return 0;
}
