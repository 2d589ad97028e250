/*
 * Runs poppler's command-line tools as child processes and hands back what they print. Both
 * readers go through toolOutput, which turns a failed start, a crash or a non-zero exit code into
 * an empty optional.
 */
#include "support/pdf_tools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

std::optional<QString> toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool HavePdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

std::optional<QString> PdfText(const QString &path)
{
    // The closing "-" sends the text to standard output, where toolOutput collects it.
    return toolOutput(QStringLiteral("pdftotext"),
        { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") });
}

std::optional<QString> PdfInfoField(const QString &path, const QString &field)
{
    const std::optional<QString> info = toolOutput(QStringLiteral("pdfinfo"), { path });
    if (!info)
        return std::nullopt;
    for (const QString &line : info->split(QLatin1Char('\n'))) {
        // The colon keeps "Page" from matching "Pages: 3"; for "Pages" the rest is trimmed to "3".
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return std::nullopt;
}
