#pragma once

// The program-wide state every window and module reaches: the status records,
// the shared data sets, the graph settings, the shared flags, the settings
// file and the message catalog. The link to the instrument is Link().

#include "services/ini_file.h"
#include "services/message_catalog.h"
#include "core/graph_settings.h"
#include "core/records.h"

#include <QString>

struct SharedFlags {
    bool ManualFromFile = false;
    bool LoggedFromFile = false;
    bool MonitorFromFile = false;
    bool CloseAllCancelled = false;
    bool GraphEdited = false;
};

class AppState
{
public:
    AppState();
    AppState(const AppState &) = delete;
    AppState &operator=(const AppState &) = delete;

    InstrumentStatus Status;
    SharedDataSets Data;
    MonitorGraphSettings MonitorGraph;
    SharedFlags Flags;
    clsINIFile Settings;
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
