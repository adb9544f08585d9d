#include "platform/xdg/XdgFiles.h"

#include "platform/xdg/GLibPtr.h"

namespace zuvo {

std::optional<std::string> readXdgFile(const std::string& path) {
    gchar* data = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &data, &length, nullptr))
        return std::nullopt;
    const glib::Chars owned(data);
    return std::string(data, length);
}

bool writeXdgFile(const std::string& path, const std::string& bytes) {
    glib::Chars folder(g_path_get_dirname(path.c_str()));
    if (g_mkdir_with_parents(folder.get(), 0755) != 0)
        return false;
    return g_file_set_contents(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                               nullptr);
}

} // namespace zuvo
