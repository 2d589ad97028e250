/*
 * Picks the folder the program works in and fills its INIT from the installed defaults when it has
 * none. The candidates are gathered first and chosen from afterwards, so the choice depends only
 * on them and on the disk. A chosen folder is returned even when seeding failed, so callers can't
 * take its INIT for granted.
 */
#include "services/app_folder.h"

#include "services/special_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int kApplicationDataFolder = 1;

bool holdsInit(const QString &folder)
{
    return QFileInfo(folder + u'/' + kInitFolderName).isDir();
}

// A failed seeding leaves no INIT; the missing catalog is then reported.
void seedWhenMissing(const QString &folder, const QString &defaults)
{
    // An INIT that exists is left alone, even an incomplete one, so the operator's edits survive.
    if (!holdsInit(folder) && QFileInfo(defaults).isDir())
        (void)SeedInitFolder(folder, defaults);
}

} // namespace

QString InstalledDataFolder(const QString &executableDir)
{
    // Cleaning resolves the ".." steps by text alone, without looking at the disk.
    return QDir::cleanPath(executableDir + QStringLiteral("/" TDL_DATADIR_FROM_BINDIR));
}

AppFolderCandidates AppFolderCandidates::forThisRun(const QString &option)
{
    const QString executableDir = QCoreApplication::applicationDirPath();
    return { option, executableDir, GetSpecialFolder(kApplicationDataFolder) + u'/' + kProgramName,
        InstalledDataFolder(executableDir) + u'/' + kInitFolderName };
}

QString ChooseAppFolder(const AppFolderCandidates &candidates)
{
    if (!candidates.option.isEmpty()) {
        // Made absolute, so a later change of the working directory doesn't move it.
        const QString given = QFileInfo(candidates.option).absoluteFilePath();
        // A program run from its build tree or a portable copy has no installed
        // defaults but INIT beside it.
        const bool installed = QFileInfo(candidates.installedDefaults).isDir();
        seedWhenMissing(given,
            installed ? candidates.installedDefaults : candidates.executableDir + u'/' + kInitFolderName);
        return given;
    }
    if (!candidates.executableDir.isEmpty() && holdsInit(candidates.executableDir))
        return candidates.executableDir;
    seedWhenMissing(candidates.userDataDir, candidates.installedDefaults);
    return candidates.userDataDir;
}

bool SeedInitFolder(const QString &folder, const QString &defaults)
{
    if (!QDir().mkpath(folder))
        return false;
    // The staging folder lies inside the target folder, so the rename stays on one file system.
    // Its destructor deletes it on every early return below.
    QTemporaryDir staging(folder + u'/' + kInitFolderName + QStringLiteral("-XXXXXX"));
    if (!staging.isValid())
        return false;
    // Takes plain files only; subfolders of the defaults are not copied.
    const QFileInfoList files = QDir(defaults).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files) {
        const QString target = staging.filePath(file.fileName());
        // The installed copies may be read-only; the operator's copies are not.
        if (!QFile::copy(file.absoluteFilePath(), target)
            || !QFile::setPermissions(
                target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
            return false;
    }
    if (!QDir().rename(staging.path(), folder + u'/' + kInitFolderName))
        return false;
    // The staged folder is INIT now, so the destructor must no longer clean up.
    staging.setAutoRemove(false);
    return true;
}
