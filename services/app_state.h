#pragma once

// The program-wide state every window and module reaches: the settings file,
// the message catalog and the application folder. Data sets and the records an
// exchange reads belong to the windows, jobs and commands that work on them.
// The link to the instrument is Link().

#include "services/ini_file.h"
#include "services/message_catalog.h"

#include <QString>

class AppState
{
public:
    AppState();
    AppState(const AppState &) = delete;
    AppState &operator=(const AppState &) = delete;

    IniFile Settings;
    MessageCatalog Catalog;

    // The folder that holds INIT and AUTOSAVE.
    QString appDir;
    QString initDir() const { return appDir + QStringLiteral("/INIT"); }
    QString autosaveDir() const { return appDir + QStringLiteral("/AUTOSAVE"); }
    QString settingsPath() const { return initDir() + QLatin1Char('/') + SettingsKey::FileName; }

    // Resets every store to a fresh start (tests use it between cases).
    void resetForTesting();
};

// The one application state of the program.
AppState &App();
