/*
 * Stands in for the folder dialog without showing one, logging each call before it takes the
 * scripted reply.
 */
#include "support/qt/FakeFolderBrowser.h"

namespace zuvo::test {

std::optional<std::string> FakeFolderBrowser::browse(QWidget* parent, const std::string& start) {
    calls.push_back(Call{parent, start});
    if (answers.empty())
        return answer;
    std::optional<std::string> next = answers.front();
    answers.pop_front();
    return next;
}

} // namespace zuvo::test
