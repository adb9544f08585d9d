/*
 * Turns a target string into a URL and passes that to the desktop, with an empty URL standing for
 * refusal throughout.
 */
#include "platform/qt/QtShellOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

namespace zuvo {

QUrl QtShellOpener::urlFor(const QString& target) {
    static const QRegularExpression address(QStringLiteral("^(https?|mailto|file):"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only these schemes make an address, so "notes:1.txt" falls through to the file test. An
    // address, file: included, is not checked for existence.
    if (address.match(target).hasMatch()) {
        const QUrl url(target, QUrl::TolerantMode);
        return url.isValid() ? url : QUrl();
    }
    if (target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + target, QUrl::TolerantMode);
    if (target.isEmpty())
        return {};
    const QFileInfo file(target);
    if (!file.exists())
        return {};
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

bool QtShellOpener::open(const QString& target) {
    const QUrl url = urlFor(target);
    if (url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace zuvo
