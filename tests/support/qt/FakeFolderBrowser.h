#pragma once

#include "platform/FolderBrowser.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::test {

// Answers the folder browser from a script: each call takes the next entry of
// `answers` (a path, or nullopt for a cancel); once the queue is empty it
// answers `answer`, a cancel unless set.
class FakeFolderBrowser : public FolderBrowser {
public:
    struct Call {
        QWidget* parent;
        std::string start;
    };

    std::optional<std::string> browse(QWidget* parent, const std::string& start) override;

    std::deque<std::optional<std::string>> answers;
    std::optional<std::string> answer;
    std::vector<Call> calls;
};

} // namespace zuvo::test
