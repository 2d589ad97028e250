/*
 * Maps index 1 to the generic data location and every other index, including negative ones, to the
 * desktop.
 */
#include "services/special_folder.h"

#include <QStandardPaths>

QString GetSpecialFolder(int index)
{
    constexpr int applicationData = 1;
    const auto location = index == applicationData ? QStandardPaths::GenericDataLocation
                                                    : QStandardPaths::DesktopLocation;
    return QStandardPaths::writableLocation(location);
}
