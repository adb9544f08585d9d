/*
 * Asks for a folder through Qt's dialog and returns its path only when the choice is local and is
 * a directory at that moment.
 */
#include "platform/qt/QtFolderBrowser.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace zuvo {

QtFolderBrowser::QtFolderBrowser(QString title) : m_title(std::move(title)) {}

std::optional<std::string> QtFolderBrowser::browse(QWidget* parent, const std::string& start) {
    const QUrl url = QFileDialog::getExistingDirectoryUrl(
        parent, m_title, QUrl::fromLocalFile(QFile::decodeName(start.c_str())),
        QFileDialog::ShowDirsOnly, {QStringLiteral("file")});
    if (url.isEmpty() || !url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return std::nullopt;
    // encodeName reverses the decodeName applied to start, so both directions use file-system
    // bytes.
    return QFile::encodeName(path).toStdString();
}

} // namespace zuvo
