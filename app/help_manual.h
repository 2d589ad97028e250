#pragma once

// The program's own HTML manual, which the Help command opens in the desktop's
// browser.

#include <QString>
#include <QUrl>

#include <functional>

// Where the manual is: manual/index.html in the data folder found from the
// program's folder (the installed manual, or the build tree's copy).
QString ManualPath(const QString &executableDir);

// Starts the desktop's browser on a local file; false when none could be started.
using UrlOpener = std::function<bool(const QUrl &)>;

// The desktop's way: xdg-open where it is installed, watched so that a desktop
// without a browser is reported (8030) when xdg-open gives up, else QDesktopServices.
bool OpenInDesktopBrowser(const QUrl &url);

// Opens the manual at path with openUrl. A missing manual (8031) and a browser
// that cannot be started (8030) are shown with the manual's location.
void ShowManual(const QString &path, const UrlOpener &openUrl = OpenInDesktopBrowser);
