#pragma once

#include <QString>

// The path of a special folder by the index the program has always used:
// 1 is the user's application-data folder; any index without a Linux
// counterpart gives the desktop.
QString GetSpecialFolder(int index);
