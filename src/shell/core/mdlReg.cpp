/*
 * Narrows registry-style calls with a value name down to the store's default values.
 */
#include "shell/core/mdlReg.h"

#include "shell/core/ClassStore.h"

namespace zuvo {

std::string RegGetString(ClassStore& root, const std::string& subkey,
                         const std::string& valueName) {
    if (!valueName.empty())
        return {};
    // A missing value and an empty one both come back as "", so callers cannot tell them apart.
    return root.readDefault(subkey).value_or(std::string());
}

bool RegSetString(ClassStore& root, const std::string& subkey, const std::string& valueName,
                  const std::string& data) {
    if (!valueName.empty())
        return false;
    return root.writeDefault(subkey, data);
}

} // namespace zuvo
