/*
 * Edits a mimeapps.list in memory as a GLib key file, then writes the whole text back through
 * writeXdgFile. The three association groups are changed before anything is written, so an early
 * return leaves the file untouched.
 */
#include "platform/xdg/MimeAppsList.h"

#include "platform/xdg/GLibPtr.h"
#include "platform/xdg/XdgFiles.h"

#include <vector>

namespace zuvo {

bool setDefaultApplication(const std::string& path, const std::string& type,
                           const std::string& desktopId) {
    glib::KeyFilePtr file(g_key_file_new());
    GError* raw = nullptr;
    if (!g_key_file_load_from_file(
            file.get(), path.c_str(),
            GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), &raw)) {
        glib::ErrorPtr error(raw);
        // Only a missing file starts afresh; a damaged one is not overwritten.
        if (!g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT))
            return false;
    }
    // The group's list for the type, without desktopId.
    auto list = [&](const char* group) {
        std::vector<std::string> ids;
        gsize n = 0;
        // A missing group or key gives null, which the loop condition and g_strfreev both accept,
        // so the result is an empty list.
        gchar** values = g_key_file_get_string_list(file.get(), group, type.c_str(), &n, nullptr);
        for (gsize i = 0; values && i < n; ++i)
            if (desktopId != values[i])
                ids.push_back(values[i]);
        g_strfreev(values);
        return ids;
    };
    auto setList = [&](const char* group, const std::vector<std::string>& ids) {
        std::vector<const gchar*> values;
        for (const std::string& id : ids)
            values.push_back(id.c_str());
        g_key_file_set_string_list(file.get(), group, type.c_str(), values.data(), values.size());
    };

    std::vector<std::string> added = list("Added Associations");
    // list() has already dropped desktopId, so it moves to the front without a duplicate: making b
    // the default turns "a;b;c" into "b;a;c".
    added.insert(added.begin(), desktopId);
    setList("Added Associations", added);
    setList("Default Applications", {desktopId});
    const std::vector<std::string> removed = list("Removed Associations");
    // An emptied list loses its key instead of staying as a blank entry; a key that was not there
    // is no error.
    if (removed.empty())
        g_key_file_remove_key(file.get(), "Removed Associations", type.c_str(), nullptr);
    else
        setList("Removed Associations", removed);

    gsize length = 0;
    glib::Chars data(g_key_file_to_data(file.get(), &length, nullptr));
    return data && writeXdgFile(path, std::string(data.get(), length));
}

} // namespace zuvo
