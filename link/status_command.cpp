/*
 * Prints a fixed notice to stderr and returns 2, ignoring its arguments.
 */
#include "app/cli.h"

#include <QTextStream>

int RunStatusCommand(const QStringList &)
{
    QTextStream(stderr) << "status: not built yet\n";
    return 2;
}
