#pragma once

#include <optional>
#include <string>

namespace zuvo {

// The store that stands behind HKEY_CLASSES_ROOT: for each key, named by a
// path of "\"-separated parts whose letter case does not matter, the key's
// default string value. This is all the association logic needs of it.
class ClassStore {
public:
    virtual ~ClassStore() = default;
    // The key's default value; nothing when the key cannot be opened or has
    // no default value.
    virtual std::optional<std::string> readDefault(const std::string& key) = 0;
    // Opens or creates the key and sets its default value; false when the
    // key could not be made or the value not written.
    virtual bool writeDefault(const std::string& key, const std::string& data) = 0;
};

} // namespace zuvo
