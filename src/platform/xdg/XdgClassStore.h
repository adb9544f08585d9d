#pragma once

#include "shell/core/ClassStore.h"

#include "platform/xdg/MimePackage.h"
#include "platform/xdg/XdgClassReader.h"

#include <ctime>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zuvo {

// The class store on the freedesktop association, in the user's own
// folders. For a program identifier P (desktop entry p.desktop, p being P
// in lower case) and its list type application/x-p-list:
//   ".ext"                  the default application of the type that *.ext
//                           files have ($XDG_CONFIG_HOME/mimeapps.list), as
//                           a program identifier; writing it declares the
//                           type with that glob ($XDG_DATA_HOME/mime/packages/p.xml)
//   "P"                     the type's comment
//   "P\DefaultIcon"         the type's icon under $XDG_DATA_HOME/icons/hicolor
//                           (written as "file,index": index 1 the list-file
//                           icon, 0 the application icon; read back as the
//                           installed PNG and its index 0)
//   "P\Shell\open\command"  the desktop entry's Exec=, read back into the
//                           registry's form
// Reads follow the XDG lookup order through GIO (loaded by the first read,
// gio::api; XdgClassReader), so associations made system-wide are seen too; writes need
// only GLib. The XDG variables are read once per process, on
// first use. A write marks the desktop's caches for a refresh with
// update-mime-database and update-desktop-database (where they exist); the
// tools run in the background from startRefresh, which never waits for
// them, so that a first start does not, and every read, finishRefresh and
// the destructor wait for them first.
class XdgClassStore : public ClassStore {
public:
    XdgClassStore();
    ~XdgClassStore() override;
    XdgClassStore(const XdgClassStore&) = delete;
    XdgClassStore& operator=(const XdgClassStore&) = delete;

    // Starts the refreshes that writes asked for, without waiting for them.
    void startRefresh();
    // Starts what is left and waits until every refresh has ended; false when
    // a tool failed.
    bool finishRefresh();

    std::optional<std::string> readDefault(const std::string& key) override;
    bool writeDefault(const std::string& key, const std::string& data) override;

    // The folders written to.
    const std::string& dataHome() const { return m_dataHome; }
    const std::string& configHome() const { return m_configHome; }

private:
    // The files that carry a program identifier's list type.
    std::string desktopFile(const std::string& progId) const;
    std::string packageFile(const std::string& progId) const;
    std::string typeIconFile(const std::string& progId) const;
    std::string appIconFile(const std::string& progId) const;

    bool writeExtension(const std::string& extension, const std::string& progId);
    bool writeDescription(const std::string& progId, const std::string& description);
    bool writeIcon(const std::string& progId, const std::string& iconData);
    bool writeCommand(const std::string& progId, const std::string& command);
    bool writePackage(const std::string& progId, const MimePackage& package);

    // A tool's run, started and waited for on a thread of its own, so that
    // the caller never waits and a tool that has ended is reaped at once (no
    // zombie for the rest of the run), while its status is kept for
    // finishRefresh. ended is ready once the tool has ended or failed to
    // start.
    struct Ending {
        std::thread waiter;
        std::shared_future<void> ended;
        pid_t pid = -1;
        pid_t got = -1;
        int status = 0;
    };
    // A cache tool on a folder: asked for by a write, then running until
    // finishRefresh has taken its outcome.
    struct Refresh {
        std::string tool;
        std::string folder;
        std::shared_ptr<Ending> ending;
    };
    // Writes one of the association's files. A file that this store made
    // itself, and that is still as it left it, is written over quickly:
    // it was made without waiting for the disk (there was nothing to keep),
    // nothing reads it before the refresh, and a registration writes the
    // type's package twice.
    bool writeFile(const std::string& path, const std::string& bytes);

    void askRefresh(const char* tool, const std::string& folder);
    void waitFor(Refresh& running);

    std::string m_dataHome;
    std::string m_configHome;
    XdgClassReader m_reader;
    // The files this store made, each as it left it (device, inode, size
    // and modification time).
    struct Made {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
    };
    std::map<std::string, Made> m_made;
    std::vector<Refresh> m_asked;
    std::vector<Refresh> m_running;
    bool m_refreshFailed = false;
};

} // namespace zuvo
