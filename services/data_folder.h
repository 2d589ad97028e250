#pragma once

// The folder the file dialogs open in: the last one a data file was chosen
// in, kept in the settings file (DATA_FOLDER of the MAIN section).

#include <QString>

// The last data folder while it exists; empty otherwise.
QString LastDataFolder();
// Keeps the folder of path as the last data folder; a folder the settings
// file cannot hold exactly is not kept.
void RememberDataFolder(const QString &path);
// The folder a save dialog opens in: the last data folder, else the
// documents folder, else the home folder.
QString SaveDialogFolder();
