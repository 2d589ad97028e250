#pragma once

// The application folder, which holds INIT (settings, message catalog) and
// AUTOSAVE: the folder given on the command line; else the executable's folder
// when it holds INIT (build tree, portable copy); else the per-user data
// folder. A given or per-user folder without INIT is seeded from the installed
// defaults.

#include <QString>

inline const QString kProgramName = QStringLiteral("tdl6810app");
inline const QString kInitFolderName = QStringLiteral("INIT");

struct AppFolderCandidates {
    QString option; // --app-dir; empty when not given
    QString executableDir;
    QString userDataDir; // $XDG_DATA_HOME/tdl6810app
    QString installedDefaults; // the installed INIT folder

    // The candidates of this program run.
    static AppFolderCandidates forThisRun(const QString &option);
};

// The folder of the installed defaults and manual (share/tdl6810app), found from
// the folder of the program so that a package, an install under any prefix and
// the build tree (which holds the manual there too) all work.
QString InstalledDataFolder(const QString &executableDir);

// The application folder; seeds the given or per-user folder when it is chosen and has no INIT yet.
QString ChooseAppFolder(const AppFolderCandidates &candidates);

// Copies the files of defaults into folder/INIT, which must not exist yet. The
// copy is made beside and renamed into place, so an interrupted seeding never
// leaves a half-filled INIT behind. False when it failed.
[[nodiscard]] bool SeedInitFolder(const QString &folder, const QString &defaults);
