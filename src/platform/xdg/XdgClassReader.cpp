/*
 * Answers registry-style keys, such as "Name\shell\open\command", from the desktop's own data:
 * content types, desktop entries and an icon file. readDefault parses the key and passes its name
 * to one of four readers; a key of another shape, or one with nothing behind it, gives nullopt.
 * The extension, description and command readers go through gio::api() and give nullopt when GIO
 * cannot be loaded, while the icon reader needs only the file system. The description and the icon
 * are both found by the content type that typeOf derives from the name.
 */
#include "platform/xdg/XdgClassReader.h"

#include "platform/xdg/GLibPtr.h"
#include "platform/xdg/GioLibrary.h"
#include "platform/xdg/XdgExec.h"
#include "platform/xdg/XdgLaunchLink.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zuvo {

namespace xdgclass {

namespace {

// Yields at least one part, which lets parseKey use parts[0] unchecked: "" gives one empty part,
// and "a\" gives "a" and "". For the last part the length computed from npos exceeds what is left,
// and substr cuts it to the end.
std::vector<std::string> splitKey(const std::string& key) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = key.find('\\', start);
        parts.push_back(key.substr(start, at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// Icon themes name a type's icon with a dash for the slash: application/x-foo-list becomes
// application-x-foo-list.
std::string iconNameOf(const std::string& type) {
    std::string name = type;
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

} // namespace

std::string lower(std::string s) {
    // The unsigned char matters: tolower is undefined for the negative values a plain char can
    // hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A leading dot marks an extension key, so it cannot begin a name. No slash passes either, which
// keeps the name a single path component in the icon path and the desktop file name built from it.
bool validProgId(const std::string& progId) {
    if (progId.empty() || progId[0] == '.' || progId[0] == '-')
        return false;
    return std::all_of(progId.begin(), progId.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

// The extension test comes first because validProgId refuses a leading dot; ".txt\shell" therefore
// ends as nullopt. The fixed words match in any case, but the name keeps its own:
// "Foo\Shell\Open\Command" is the Command of "Foo".
std::optional<Key> parseKey(const std::string& key) {
    const std::vector<std::string> parts = splitKey(key);
    if (parts.size() == 1 && !parts[0].empty() && parts[0][0] == '.')
        return Key{Key::Kind::Extension, parts[0]};
    if (!validProgId(parts[0]))
        return std::nullopt;
    if (parts.size() == 1)
        return Key{Key::Kind::Description, parts[0]};
    if (parts.size() == 2 && lower(parts[1]) == "defaulticon")
        return Key{Key::Kind::Icon, parts[0]};
    if (parts.size() == 4 && lower(parts[1]) == "shell" && lower(parts[2]) == "open" &&
        lower(parts[3]) == "command")
        return Key{Key::Kind::Command, parts[0]};
    return std::nullopt;
}

std::string typeOf(const std::string& progId) {
    return "application/x-" + lower(progId) + "-list";
}

std::string typeIconFile(const std::string& dataHome, const std::string& progId) {
    return dataHome + "/icons/hicolor/32x32/mimetypes/" + iconNameOf(typeOf(progId)) + ".png";
}

} // namespace xdgclass

namespace {

using xdgclass::lower;
using xdgclass::typeOf;

// The file that a program name without a folder runs, found as the desktop
// finds it (PATH) and with its links resolved, as the running executable's
// own path is; "" when there is none.
std::string resolveProgram(const std::string& name) {
    glib::Chars found(g_find_program_in_path(name.c_str()));
    if (!found)
        return {};
    char real[PATH_MAX];
    if (!::realpath(found.get(), real))
        return {};
    return real;
}

} // namespace

XdgClassReader::XdgClassReader(std::string dataHome) : m_dataHome(std::move(dataHome)) {}

std::optional<std::string> XdgClassReader::readDefault(const std::string& key) {
    const auto parsed = xdgclass::parseKey(key);
    if (!parsed)
        return std::nullopt;
    switch (parsed->kind) {
    case xdgclass::Key::Kind::Extension:
        return readExtension(parsed->name);
    case xdgclass::Key::Kind::Description:
        return readDescription(parsed->name);
    case xdgclass::Key::Kind::Icon:
        return readIcon(parsed->name);
    case xdgclass::Key::Kind::Command:
        return readCommand(parsed->name);
    }
    return std::nullopt;
}

// Refuses each write and changes nothing.
bool XdgClassReader::writeDefault(const std::string&, const std::string&) {
    return false;
}

std::optional<std::string> XdgClassReader::readExtension(const std::string& extension) {
    const gio::Api* gio = gio::api();
    if (!gio)
        return std::nullopt;
    gboolean uncertain = TRUE;
    // With no data passed, GIO judges by the made-up name alone, "file.txt" for ".txt", and no
    // such file has to exist. A guess it marks uncertain counts as no association.
    glib::Chars type(gio->contentTypeGuess(("file" + extension).c_str(), nullptr, 0, &uncertain));
    if (!type || uncertain)
        return std::nullopt;
    gio::ObjectPtr<GAppInfo> app(*gio, gio->appInfoGetDefaultForType(type.get(), FALSE));
    if (!app.ptr)
        return std::nullopt;
    const char* appId = gio->appInfoGetId(app.ptr);
    std::string id = appId ? appId : "";
    const std::string suffix = ".desktop";
    // "viewer.desktop" becomes "viewer". The size test before it keeps the subtraction from
    // wrapping on an id shorter than the suffix.
    if (id.size() > suffix.size() &&
        id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
        id.erase(id.size() - suffix.size());
    if (id.empty())
        return std::nullopt;
    return id;
}

std::optional<std::string> XdgClassReader::readDescription(const std::string& progId) {
    const gio::Api* gio = gio::api();
    if (!gio)
        return std::nullopt;
    const std::string type = typeOf(progId);
    GList* known = gio->contentTypesGetRegistered();
    bool found = false;
    for (GList* l = known; l; l = l->next)
        found = found || type == static_cast<const char*>(l->data);
    // The list and its strings belong to the caller, so the loop has no early return that would
    // skip this.
    g_list_free_full(known, g_free);
    if (!found)
        return std::nullopt;
    glib::Chars description(gio->contentTypeGetDescription(type.c_str()));
    if (!description)
        return std::nullopt;
    return std::string(description.get());
}

std::optional<std::string> XdgClassReader::readIcon(const std::string& progId) {
    // The icon file, and the icon's index in that file.
    const std::string path = xdgclass::typeIconFile(m_dataHome, progId);
    // A missing file, or a directory of that name, means no icon.
    if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR))
        return std::nullopt;
    return path + ",0";
}

std::optional<std::string> XdgClassReader::readCommand(const std::string& progId) {
    const gio::Api* gio = gio::api();
    if (!gio)
        return std::nullopt;
    gio::ObjectPtr<GDesktopAppInfo> app(*gio,
                                        gio->desktopAppInfoNew((progId + ".desktop").c_str()));
    // The entry may be stored under the lower-case name, so "Foo" tries Foo.desktop and then
    // foo.desktop. The holder is still empty here, so the assignment loses no reference, and it
    // releases the new one at the end.
    if (!app.ptr && lower(progId) != progId)
        app.ptr = gio->desktopAppInfoNew((lower(progId) + ".desktop").c_str());
    if (!app.ptr)
        return std::nullopt;
    const char* exec = gio->appInfoGetCommandline(gio::asAppInfo(app.ptr));
    if (!exec)
        return std::nullopt;
    auto command = openCommandFromExec(exec);
    // Registered through the link: the program is the one it points at.
    const std::string openSuffix = " \"%1\"";
    const std::string link = launchLinkPath(m_dataHome);
    // The length must be the link's plus the five characters of the suffix, so for a link /d/run
    // the command /d/run2 "%1" is one too long. When the link gives no target, the command keeps
    // the link.
    if (command && command->size() == link.size() + openSuffix.size() &&
        command->compare(0, link.size(), link) == 0) {
        if (const auto target = launchLinkTarget(m_dataHome, link))
            return *target + command->substr(link.size());
    }
    // An entry that names its program without a folder (as an installed one
    // does) runs the file that PATH finds: that file is the registered one.
    const char* program = gio->appInfoGetExecutable(gio::asAppInfo(app.ptr));
    if (command && program && !std::strchr(program, '/')) {
        const std::string name = program;
        const std::string path = resolveProgram(name);
        // The command must begin with the whole program word: for "foo", foo "%1" becomes
        // /opt/foo/foo "%1" if PATH leads there, but a command starting "foo-bar" is left alone.
        // An unresolved program leaves the command as it was.
        if (!path.empty() && command->compare(0, name.size(), name) == 0 &&
            (command->size() == name.size() || (*command)[name.size()] == ' '))
            command->replace(0, name.size(), path);
    }
    return command;
}

} // namespace zuvo
