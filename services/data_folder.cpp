#include "services/data_folder.h"

#include "core/cp932.h"
#include "services/app_state.h"
#include "services/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A settings value is read back through a buffer of this many bytes.
constexpr qsizetype kLongestStoredFolder = 255;

// The MAIN section of the settings file, leaving the shared object's current section alone.
IniFile mainSettings()
{
    IniFile settings(App().Settings.filePath(), SettingsKey::MainSection);
    return settings;
}

} // namespace

QString LastDataFolder()
{
    const QString folder = mainSettings().getIniData(SettingsKey::DataFolder);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberDataFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (folder == LastDataFolder() || Cp932::byteLength(folder) > kLongestStoredFolder)
        return;
    IniFile settings = mainSettings();
    (void)settings.tryWriteIniData(SettingsKey::DataFolder, folder);
}

QString SaveDialogFolder()
{
    if (const QString last = LastDataFolder(); !last.isEmpty())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}
