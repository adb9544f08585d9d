#include "shell/MediaTypes.h"

namespace zuvo {

QStringList MediaTypes() {
    return QStringLiteral("audio/mpeg;audio/mp4;audio/aac;audio/flac;audio/ogg;audio/x-vorbis+ogg;"
                          "audio/opus;audio/x-wav;audio/x-ms-wma;audio/x-matroska;"
                          "video/mp4;video/x-matroska;video/webm;video/x-msvideo;video/mpeg;"
                          "video/quicktime;video/x-ms-wmv;video/ogg;video/x-flv;video/3gpp;"
                          "application/x-zuvo-list")
        .split(QLatin1Char(';'));
}

} // namespace zuvo
