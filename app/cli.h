#pragma once

// The headless verbs of the command line. Each takes the arguments after the
// verb and returns the exit status: 0 success, 1 failure (message on stderr),
// 2 usage error.

#include <QStringList>

int RunStatusCommand(const QStringList &arguments);    // link/status_command.cpp
int RunConvertCommand(const QStringList &arguments);   // documents/file_commands.cpp
int RunEncryptCommand(const QStringList &arguments);   // documents/file_commands.cpp
int RunDecryptCommand(const QStringList &arguments);   // documents/file_commands.cpp
int RunDownloadCommand(const QStringList &arguments);  // link/download_command.cpp
