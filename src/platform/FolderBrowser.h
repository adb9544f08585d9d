#pragma once

#include <optional>
#include <string>

class QWidget;

namespace zuvo {

// Lets the user choose a local folder; nullopt when the user cancels.
class FolderBrowser {
public:
    virtual ~FolderBrowser() = default;
    virtual std::optional<std::string> browse(QWidget* parent, const std::string& start) = 0;
};

} // namespace zuvo
