#pragma once

#include <optional>
#include <string>

namespace zuvo {

// What Zuvo's own shared-mime-info package declares of its one type.
struct MimePackage {
    std::string glob;
    std::string comment;
};

// The package at path: an empty one when there is no file, nothing when the
// file does not parse. The comment is the one without a language.
std::optional<MimePackage> readMimePackage(const std::string& path);

// The package file that declares type with the package's comment and glob
// (each left out when empty).
std::string mimePackageXml(const std::string& type, const MimePackage& package);

} // namespace zuvo
