#pragma once

// The steps of a start that need no window: the folders, the message catalog,
// the settings file and the instrument link.

#include "services/ini_file.h"
#include "app/instrument_choice.h"

// Makes Japanese the program's locale (QLocale::setDefault) and loads Qt's own
// Japanese texts (file dialogs, standard buttons) for the running application;
// false, with Qt's English texts left, when they are not installed.
bool InstallQtTranslations();

// Creates AUTOSAVE in the application folder; errors (it exists, no right) are ignored.
void CreateAutosaveFolder();

// COMM_PORT of the current section. A value that is missing, not a number or
// not a port number 1..16 is replaced by 4 in the file, and 4 is used.
int ReadCommPort(IniFile &settings);

// The main window's initialization: loads the catalog (false, after its two
// messages, when that fails: the program then ends), opens the settings file
// on section MAIN, reads the port number and installs the chosen instrument's
// link, left closed. False, with the reason in instrumentError, when the
// built-in instrument cannot start.
[[nodiscard]] bool InitializeApplication(const InstrumentChoice &choice, QString *instrumentError = nullptr);

// Gives the link the serial device of a configured port, a port chosen for
// this run or a device path; the configured port number is portNumber. The
// built-in instrument is installed by InstallInstrument.
void ConfigureInstrumentLink(const InstrumentChoice &choice, int portNumber);

// Prepares the program-wide state for a headless verb: application folder,
// catalog (read quietly; a verb then reports bare numbers) and settings file.
void PrepareHeadlessRun(const QString &appDirOption);
