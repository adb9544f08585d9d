#pragma once

#include "shell/core/ClassStore.h"

#include <optional>
#include <string>

namespace zuvo {

// The keys of the class store on the freedesktop association and the names
// of what carries them (XdgClassStore tells which key is which).
namespace xdgclass {

struct Key {
    enum class Kind { Extension, Description, Icon, Command } kind;
    std::string name; // the extension or the program identifier
};
// ".ext", "P", "P\DefaultIcon" or "P\Shell\open\command" (the words after P
// in any case); nothing for any other key.
std::optional<Key> parseKey(const std::string& key);

std::string lower(std::string s);
// A program identifier becomes a file name: it holds only plain characters,
// so that it can name no other folder.
bool validProgId(const std::string& progId);
// The list type of a program identifier.
std::string typeOf(const std::string& progId);
// The type's icon under dataHome.
std::string typeIconFile(const std::string& dataHome, const std::string& progId);

} // namespace xdgclass

// The reads of XdgClassStore, on their own: they need GIO and GLib only,
// so that the association can be read in a process that has neither the
// toolkit nor the rest of the program. It writes nothing.
class XdgClassReader : public ClassStore {
public:
    // dataHome: the user's data folder, where a registration goes.
    explicit XdgClassReader(std::string dataHome);

    std::optional<std::string> readDefault(const std::string& key) override;
    // Refused: the reader writes nothing.
    bool writeDefault(const std::string& key, const std::string& data) override;

private:
    std::optional<std::string> readExtension(const std::string& extension);
    std::optional<std::string> readDescription(const std::string& progId);
    std::optional<std::string> readIcon(const std::string& progId);
    std::optional<std::string> readCommand(const std::string& progId);

    std::string m_dataHome;
};

} // namespace zuvo
