#include "shell/MediaTypes.h"

#include "share/ZuvoShare.h"

#include <QString>

namespace zuvo {

QStringList MediaTypes() {
    // The MimeType= of the desktop entry's main group, the one list of them.
    const QString entry = QString::fromStdString(installedDesktopEntry());
    bool main = false;
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            main = line.trimmed() == QLatin1String("[Desktop Entry]");
        else if (main && line.startsWith(QLatin1String("MimeType=")))
            return line.mid(9).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace zuvo
