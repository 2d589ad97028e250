#include "app/help_manual.h"

#include "core/message_numbers.h"
#include "services/app_folder.h"
#include "services/message_catalog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
const QString kManualFile = QStringLiteral("manual/index.html");
} // namespace

QString ManualPath(const QString &executableDir)
{
    return InstalledDataFolder(executableDir) + u'/' + kManualFile;
}

bool OpenInDesktopBrowser(const QUrl &url)
{
    // QDesktopServices starts xdg-open detached and never sees it fail for want
    // of a browser, so it runs here, where its exit status is seen.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(url);
    // Not parented: xdg-open may become the browser, which must outlive this program.
    auto *opener = new QProcess;
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(
        opener, &QProcess::finished, opener, [opener, url](int exitCode, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || exitCode != 0)
                ShowMessageAbout(MessageNumber::BrowserUnavailable, url.toLocalFile());
            opener->deleteLater();
        });
    opener->start(xdgOpen, { url.toString() });
    if (opener->waitForStarted())
        return true;
    delete opener;
    return false;
}

void ShowManual(const QString &path, const UrlOpener &openUrl)
{
    if (!QFileInfo(path).isFile())
        ShowMessageAbout(MessageNumber::ManualMissing, path);
    else if (!openUrl(QUrl::fromLocalFile(path)))
        ShowMessageAbout(MessageNumber::BrowserUnavailable, path);
}
