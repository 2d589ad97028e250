/*
 * Prints a fixed notice to standard error and returns 2.
 */
#include "app/cli.h"

#include <QTextStream>

int RunDownloadCommand(const QStringList &)
{
    QTextStream(stderr) << "download: not built yet\n";
    return 2;
}
