#include "app/help_manual.h"

#include "services/app_folder.h"
#include "services/message_catalog.h"

#include <QFileInfo>

namespace {
const QString kManualFile = QStringLiteral("manual/index.html");
} // namespace

QString ManualPath(const QString &executableDir)
{
    return InstalledDataFolder(executableDir) + u'/' + kManualFile;
}

void ShowManual(const QString &path, const UrlOpener &openUrl)
{
    if (!QFileInfo(path).isFile())
        ShowMessageAbout(HelpMessage::ManualMissing, path);
    else if (!openUrl(QUrl::fromLocalFile(path)))
        ShowMessageAbout(HelpMessage::BrowserUnavailable, path);
}
