#pragma once

// The headless verbs of the command line. Each takes the arguments after the
// verb and returns the exit status: 0 success, 1 failure (message on stderr),
// 2 usage error.

#include <QStringList>

int RunStatusCommand(const QStringList &arguments);    // status_verb.cpp
int RunConvertCommand(const QStringList &arguments);   // file_verbs.cpp
int RunEncryptCommand(const QStringList &arguments);   // file_verbs.cpp
int RunDecryptCommand(const QStringList &arguments);   // file_verbs.cpp
int RunDownloadCommand(const QStringList &arguments);  // download_verb.cpp
int RunSettingsCommand(const QStringList &arguments);  // settings_verbs.cpp
int RunConfigureCommand(const QStringList &arguments); // settings_verbs.cpp
int RunMonitorCommand(const QStringList &arguments);   // monitor_verb.cpp
int RunPrintCommand(const QStringList &arguments);     // print_verb.cpp
int RunGraphCommand(const QStringList &arguments);     // graph_verb.cpp
