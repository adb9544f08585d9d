/*
 * Moves whole files between disk and memory through GLib, answering a failure with an empty
 * optional or false and dropping GLib's error detail.
 */
#include "platform/xdg/XdgFiles.h"

#include "platform/xdg/GLibPtr.h"

namespace zuvo {

std::optional<std::string> readXdgFile(const std::string& path) {
    gchar* data = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &data, &length, nullptr))
        return std::nullopt;
    // Frees GLib's buffer on return; the copy goes by length, so NUL bytes survive.
    const glib::Chars owned(data);
    return std::string(data, length);
}

bool writeXdgFile(const std::string& path, const std::string& bytes, XdgReplace replace) {
    glib::Chars folder(g_path_get_dirname(path.c_str()));
    if (g_mkdir_with_parents(folder.get(), 0755) != 0)
        return false;
    // ONLY_EXISTING limits the wait for the disk to a target that already exists.
    const auto how = replace == XdgReplace::Durable
                         ? GFileSetContentsFlags(G_FILE_SET_CONTENTS_CONSISTENT |
                                                 G_FILE_SET_CONTENTS_ONLY_EXISTING)
                         : G_FILE_SET_CONTENTS_NONE;
    return g_file_set_contents_full(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                    how, 0666, nullptr);
}

} // namespace zuvo
