/*
 * The convert, encrypt and decrypt commands ignore their arguments, print a notice to stderr and
 * return 2.
 */
#include "app/cli.h"

#include <QTextStream>

static int notBuilt(const char *verb)
{
    QTextStream(stderr) << verb << ": not built yet\n";
    return 2;
}

int RunConvertCommand(const QStringList &) { return notBuilt("convert"); }
int RunEncryptCommand(const QStringList &) { return notBuilt("encrypt"); }
int RunDecryptCommand(const QStringList &) { return notBuilt("decrypt"); }
