/*
 * Maps an errno value to one Japanese sentence for a message box; the save and delete dialogs put
 * it on the line below the name that failed.
 */
#include "dialogs/FileErrorText.h"

#include <cerrno>
#include <cstring>

namespace zuvo {

QString fileErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("書き込みが許可されていません。");
    case EROFS:
        return QStringLiteral("読み取り専用の場所です。");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空きが足りません。");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます。");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます。");
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダが見つかりません。");
    case ENOTDIR:
        return QStringLiteral("途中にフォルダでないものがあります。");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあります。");
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral("同じ名前のものがあります。");
    case EILSEQ:
    case EINVAL:
        return QStringLiteral("この名前は使えません。");
    case EBUSY:
        return QStringLiteral("使用中です。");
    // cmdOK_Click starts its error at 0, so a save that fails without reporting an errno value
    // ends here.
    case 0:
        return QStringLiteral("原因は不明です。");
    // Other values get the system's own text.
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace zuvo
