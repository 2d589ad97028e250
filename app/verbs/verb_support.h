#pragma once

// What the headless verbs share: their failure lines, their usage errors and
// the checks of the files they read. A failure line names what failed (a file
// or the instrument) and ends with the message number, as "PATH: text(number)".

#include "core/message_numbers.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

#include <optional>

// The switch of the verbs that write CSV for the tidy UTF-8 export, and the
// usage problem of giving it without a CSV output (found before any work).
inline const QString kTidyOption = QStringLiteral("tidy");
QString TidyWithoutCsvProblem(const QString &outputs);

// Prints line on stderr; returns the failure exit status.
int FailVerb(const QString &line);
// "subject: catalog text(number)".
QString FailureLine(const QString &subject, int number);
// Prints "verb: problem" and the verb's usage line; returns the usage exit status.
int VerbUsageError(const QString &verb, const QString &problem);

class LinkJob;

// Runs job to its end in an event loop of the verb's own, its progress and
// Cancel going through the installed UI hooks (the verb's stderr progress);
// the number it ended with.
int RunLinkJob(LinkJob &job);

// The failure line of an exchange with the instrument, naming its device.
QString InstrumentFailureLine(int number);

// Nothing when path names a regular file this user may read; otherwise the
// number of what is wrong with it (missing, not a file, unreadable).
std::optional<int> InputFileProblem(const QString &path);

// The failure status after naming out with 8107 when out is the same file as
// in (any spelling, a link to it, a hard link); nothing when they differ.
std::optional<int> FailOutputIsInput(const QString &in, const QString &out);

// The verb's own arguments when they are exactly count positional ones
// ("--" ends the options); nothing after printing the usage error.
std::optional<QStringList> PositionalArguments(
    const QString &verb, const QStringList &arguments, int count, const QString &names);
// The same for a verb that also takes the options of parser, which holds
// them afterwards.
std::optional<QStringList> PositionalArguments(QCommandLineParser &parser, const QString &verb,
    const QStringList &arguments, int count, const QString &names);
