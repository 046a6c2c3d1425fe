/*
 * Joins the Parlo folder name onto Qt's writable generic data and config locations; the folders
 * are only named here, not created.
 */
#include "platform/system/AppPaths.h"

#include <QStandardPaths>

namespace parlo::platform {

AppPaths AppPaths::standard()
{
    const QString folderName = QStringLiteral("/Parlo");
    return {
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + folderName,
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + folderName,
    };
}

} // namespace parlo::platform
