#pragma once

#include "platform/FolderBrowser.h"

#include <QString>

namespace zuvo {

// The desktop's folder chooser (QFileDialog), local folders only.
class QtFolderBrowser : public FolderBrowser {
public:
    explicit QtFolderBrowser(QString title = QStringLiteral("ﾌｫﾙﾀﾞを選択してください"));

    // The chosen folder as file-system bytes; nullopt on a cancel or when the
    // choice is not a local folder.
    std::optional<std::string> browse(QWidget* parent, const std::string& start) override;

private:
    QString m_title;
};

} // namespace zuvo
