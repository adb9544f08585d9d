#include "platform/xdg/XdgClassStore.h"

#include "platform/xdg/XdgClassReader.h"

#include "platform/posix/Spawn.h"

#include "platform/xdg/GLibPtr.h"
#include "platform/xdg/GioLibrary.h"
#include "platform/xdg/MimeAppsList.h"
#include "platform/xdg/MimePackage.h"
#include "platform/xdg/XdgExec.h"
#include "platform/xdg/XdgFiles.h"
#include "platform/xdg/XdgLaunchLink.h"
#include "share/ZuvoShare.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zuvo {

namespace {

using xdgclass::lower;
using xdgclass::parseKey;
using xdgclass::typeOf;
using xdgclass::validProgId;
using ClassKey = xdgclass::Key;

// ".ext" with no characters that a glob or a path would take specially.
bool validExtension(const std::string& ext) {
    return ext.size() > 1 && ext[0] == '.' &&
           ext.find_first_of(std::string("/*?[]\\\0", 7)) == std::string::npos &&
           g_utf8_validate(ext.c_str(), static_cast<gssize>(ext.size()), nullptr);
}

// The desktop id of the entry that the install lays out.
const char* const kInstalledId = "zuvo.desktop";

// The program of an Exec= value: its first word, as it stands; a quoted
// one (a path with spaces) up to its closing quote.
std::string execProgram(const std::string& exec) {
    if (exec.empty() || exec[0] != '"')
        return exec.substr(0, exec.find(' '));
    for (size_t i = 1; i < exec.size(); ++i) {
        if (exec[i] == '\\')
            ++i;
        else if (exec[i] == '"')
            return exec.substr(0, i + 1);
    }
    return exec;
}

// Puts program in place of the first word of every Exec= of the entry (the
// main group and each action), so that all of them run this executable.
void setPrograms(GKeyFile* entry, const std::string& program) {
    gsize n = 0;
    gchar** groups = g_key_file_get_groups(entry, &n);
    for (gsize i = 0; i < n; ++i) {
        gchar* raw = g_key_file_get_string(entry, groups[i], G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
        if (!raw)
            continue;
        const std::string exec = raw;
        g_free(raw);
        const std::string rest = exec.substr(execProgram(exec).size());
        g_key_file_set_value(entry, groups[i], G_KEY_FILE_DESKTOP_KEY_EXEC,
                             escapeKeyFileValue(program + rest).c_str());
    }
    g_strfreev(groups);
}

} // namespace

XdgClassStore::XdgClassStore()
    : m_dataHome(g_get_user_data_dir()), m_configHome(g_get_user_config_dir()),
      m_reader(m_dataHome) {}

XdgClassStore::~XdgClassStore() {
    finishRefresh();
}

bool XdgClassStore::writeFile(const std::string& path, const std::string& bytes) {
    struct stat before {};
    const bool there = ::stat(path.c_str(), &before) == 0;
    const auto made = m_made.find(path);
    const bool asMade = there && made != m_made.end() && made->second.device == before.st_dev &&
                        made->second.inode == before.st_ino &&
                        made->second.size == before.st_size &&
                        made->second.modified.tv_sec == before.st_mtim.tv_sec &&
                        made->second.modified.tv_nsec == before.st_mtim.tv_nsec;
    if (!writeXdgFile(path, bytes, asMade ? XdgReplace::Quick : XdgReplace::Durable))
        return false;
    struct stat after {};
    if ((!there || asMade) && ::stat(path.c_str(), &after) == 0)
        m_made[path] = {after.st_dev, after.st_ino, after.st_size, after.st_mtim};
    else
        m_made.erase(path);
    return true;
}

void XdgClassStore::askRefresh(const char* tool, const std::string& folder) {
    for (const Refresh& r : m_asked)
        if (r.tool == tool && r.folder == folder)
            return;
    m_asked.push_back({tool, folder, nullptr});
}

void XdgClassStore::startRefresh() {
    for (Refresh& r : m_asked) {
        // A tool that is not installed is no failure.
        glib::Chars program(g_find_program_in_path(r.tool.c_str()));
        if (!program)
            continue;
        // A tool still at work on the same folder may have read it before
        // the latest write: it ends first, and the tool runs again.
        std::shared_ptr<Ending> before;
        for (const Refresh& running : m_running)
            if (running.ending && running.tool == r.tool && running.folder == r.folder)
                before = running.ending;
        r.ending = std::make_shared<Ending>();
        std::shared_future<void> earlier = before ? before->ended : std::shared_future<void>();
        std::promise<void> ended;
        r.ending->ended = ended.get_future().share();
        // Started and waited for on a thread of its own: the caller is the
        // panel's thread, which must not wait for a tool, nor for the copy of
        // the program that a fork would make.
        r.ending->waiter = std::thread(
            [ending = r.ending.get(), earlier = std::move(earlier), ended = std::move(ended),
             argv = std::vector<std::string>{program.get(), r.folder}]() mutable {
                if (earlier.valid())
                    earlier.wait();
                // Its output goes nowhere, and it keeps none of the
                // program's signal handling.
                ending->pid = spawnProgram(
                    argv, {SpawnStreams::kNull, SpawnStreams::kNull, SpawnStreams::kNull}, true);
                if (ending->pid > 0) {
                    pid_t got;
                    do
                        got = ::waitpid(ending->pid, &ending->status, 0);
                    while (got < 0 && errno == EINTR);
                    ending->got = got;
                }
                ended.set_value();
            });
        m_running.push_back(r);
    }
    m_asked.clear();
}

void XdgClassStore::waitFor(Refresh& running) {
    running.ending->waiter.join();
    if (running.ending->pid <= 0 || running.ending->got != running.ending->pid ||
        !g_spawn_check_wait_status(running.ending->status, nullptr))
        m_refreshFailed = true;
    running.ending.reset();
    // GIO keeps the MIME database it has read; make it read the new one.
    // Only reads through GIO fill that cache, so one not loaded has none.
    const gio::Api* gio = gio::apiIfLoaded();
    if (gio && running.tool == "update-mime-database")
        gio->contentTypeSetMimeDirs(nullptr);
}

bool XdgClassStore::finishRefresh() {
    startRefresh();
    for (Refresh& r : m_running)
        if (r.ending)
            waitFor(r);
    m_running.clear();
    const bool ok = !m_refreshFailed;
    m_refreshFailed = false;
    return ok;
}

std::string XdgClassStore::desktopFile(const std::string& progId) const {
    return m_dataHome + "/applications/" + lower(progId) + ".desktop";
}

std::string XdgClassStore::packageFile(const std::string& progId) const {
    return m_dataHome + "/mime/packages/" + lower(progId) + ".xml";
}

std::string XdgClassStore::typeIconFile(const std::string& progId) const {
    return xdgclass::typeIconFile(m_dataHome, progId);
}

std::string XdgClassStore::appIconFile(const std::string& progId) const {
    return m_dataHome + "/icons/hicolor/32x32/apps/" + lower(progId) + ".png";
}

std::optional<std::string> XdgClassStore::readDefault(const std::string& key) {
    if (!m_asked.empty() || !m_running.empty())
        finishRefresh();
    return m_reader.readDefault(key);
}

bool XdgClassStore::writeDefault(const std::string& key, const std::string& data) {
    const auto parsed = parseKey(key);
    if (!parsed)
        return false;
    switch (parsed->kind) {
    case ClassKey::Kind::Extension:
        return writeExtension(parsed->name, data);
    case ClassKey::Kind::Description:
        return writeDescription(parsed->name, data);
    case ClassKey::Kind::Icon:
        return writeIcon(parsed->name, data);
    case ClassKey::Kind::Command:
        return writeCommand(parsed->name, data);
    }
    return false;
}

bool XdgClassStore::writeExtension(const std::string& extension, const std::string& progId) {
    if (!validExtension(extension) || !validProgId(progId))
        return false;
    const auto old = readMimePackage(packageFile(progId));
    const bool declared = writePackage(progId, {"*" + extension, old ? old->comment : ""});
    const bool chosen = setDefaultApplication(m_configHome + "/mimeapps.list", typeOf(progId),
                                              lower(progId) + ".desktop");
    return declared && chosen;
}

bool XdgClassStore::writeDescription(const std::string& progId, const std::string& description) {
    if (!g_utf8_validate(description.data(), static_cast<gssize>(description.size()), nullptr))
        return false;
    const auto old = readMimePackage(packageFile(progId));
    return writePackage(progId, {old ? old->glob : "", description});
}

bool XdgClassStore::writePackage(const std::string& progId, const MimePackage& package) {
    if (!writeFile(packageFile(progId), mimePackageXml(typeOf(progId), package)))
        return false;
    askRefresh("update-mime-database", m_dataHome + "/mime");
    return true;
}

bool XdgClassStore::writeIcon(const std::string& progId, const std::string& iconData) {
    const size_t comma = iconData.rfind(',');
    if (comma == std::string::npos || comma + 1 == iconData.size())
        return false;
    const std::string index = iconData.substr(comma + 1);
    if (index.size() > 4 ||
        !std::all_of(index.begin(), index.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const std::string png = iconPng(std::stoi(index));
    return !png.empty() && writeFile(typeIconFile(progId), png);
}

bool XdgClassStore::writeCommand(const std::string& progId, const std::string& command) {
    // A program whose path Exec= cannot hold is registered through a link.
    std::string launched = command;
    const std::string openSuffix = " \"%1\"";
    if (command.size() > openSuffix.size() &&
        command.compare(command.size() - openSuffix.size(), openSuffix.size(), openSuffix) == 0) {
        const std::string program = command.substr(0, command.size() - openSuffix.size());
        if (!execAcceptsPath(program)) {
            const auto link = makeLaunchLink(m_dataHome, program);
            if (!link)
                return false;
            launched = *link + openSuffix;
        }
    }
    const auto exec = execFromOpenCommand(launched);
    if (!exec || !g_utf8_validate(exec->data(), static_cast<gssize>(exec->size()), nullptr))
        return false;
    glib::KeyFilePtr entry(g_key_file_new());
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    const std::string id = lower(progId) + ".desktop";
    const std::string installed = id == kInstalledId ? installedDesktopEntry() : std::string();
    // Written under the installed entry's name, it shadows that entry: so it
    // is that entry, with this executable in each of its commands.
    if (!installed.empty() &&
        g_key_file_load_from_data(
            entry.get(), installed.data(), installed.size(),
            GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), nullptr)) {
        setPrograms(entry.get(), execProgram(*exec));
    } else {
        g_key_file_set_string(entry.get(), group, G_KEY_FILE_DESKTOP_KEY_TYPE,
                              G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
        g_key_file_set_string(entry.get(), group, G_KEY_FILE_DESKTOP_KEY_NAME, progId.c_str());
        g_key_file_set_string(entry.get(), group, G_KEY_FILE_DESKTOP_KEY_ICON,
                              lower(progId).c_str());
        g_key_file_set_string(entry.get(), group, G_KEY_FILE_DESKTOP_KEY_MIME_TYPE,
                              (typeOf(progId) + ";").c_str());
        g_key_file_set_boolean(entry.get(), group, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
    }
    g_key_file_set_value(entry.get(), group, G_KEY_FILE_DESKTOP_KEY_EXEC,
                         escapeKeyFileValue(*exec).c_str());
    gsize length = 0;
    glib::Chars data(g_key_file_to_data(entry.get(), &length, nullptr));
    if (!data || !writeFile(desktopFile(progId), std::string(data.get(), length)))
        return false;
    const bool icon = writeFile(appIconFile(progId), iconPng(0));
    askRefresh("update-desktop-database", m_dataHome + "/applications");
    return icon;
}

} // namespace zuvo
