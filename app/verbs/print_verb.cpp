// The print verb: the list report of a data file written as PDF, the same
// report the data window's print command shows in its preview; with --graph
// the graph print of a logged data file as the graph window opens it, or
// the monitor graph print of a monitor data file as the monitor window shows it.

#include "app/command_line.h"
#include "app/verbs/verb_support.h"
#include "app/verbs/verbs.h"
#include "canvas/document_output.h"
#include "core/error.h"
#include "documents/data_file.h"
#include "documents/list_reports.h"
#include "documents/logged_data_logic.h"
#include "documents/manual_data_logic.h"
#include "graph/graph_print.h"
#include "graph/graph_session.h"
#include "monitor/monitor_print.h"
#include "monitor/monitor_session.h"

#include <QCommandLineParser>

#include <memory>
#include <optional>
#include <utility>

namespace {

const QString kVerb = QStringLiteral("print");

struct PrintRequest {
    QString in;
    QString out;
    bool graph = false;
};

// The request, or nothing after the usage error.
std::optional<PrintRequest> parseRequest(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption graph(QStringLiteral("graph"), QStringLiteral("Print the graph."));
    parser.addOption(graph);
    if (!parser.parse(QStringList { kVerb } + arguments)) {
        VerbUsageError(kVerb, parser.errorText());
        return std::nullopt;
    }
    const QStringList paths = parser.positionalArguments();
    QString problem;
    if (paths.size() != 2 || paths[0].trimmed().isEmpty() || paths[1].trimmed().isEmpty())
        problem = QStringLiteral("print expects a data file and a PDF file.");
    else if (!DataKindOfPath(paths[0]))
        problem = QStringLiteral("IN must be a data file ending in LX1, LX2 or LX3.");
    else if (parser.isSet(graph) && DataKindOfPath(paths[0]) == DataKind::Manual)
        problem = QStringLiteral("manual data (LX2) have no graph print.");
    if (!problem.isEmpty()) {
        VerbUsageError(kVerb, problem);
        return std::nullopt;
    }
    return PrintRequest { paths[0], paths[1], parser.isSet(graph) };
}

int fail(const QString &path, const QString &message)
{
    return FailVerb(path + QStringLiteral(": ") + message);
}

// What the data window does to a data set it opens from a file, so the list
// shows the same statistics as the window's print.
void prepareOpenedSet(AnyDataSet &set)
{
    if (auto *manual = std::get_if<ManualDataSet>(&set))
        PrepareManualDataSet(*manual, true, CurrentDateTime());
    else if (auto *logged = std::get_if<LoggedDataSet>(&set))
        PrepareLoggedDataSet(*logged, true, CurrentDateTime());
    else
        RefreshMonitorStatistics(std::get<MonitorFileContent>(set).data);
}

// The graph window's print of the opened logged data set, with the file's
// graph settings and the window's measures as it opens.
std::unique_ptr<PagedDocument> graphPrint(LoggedDataSet logged)
{
    CopyHeaderIntoGraphSettings(logged);
    GraphSession session(std::move(logged));
    session.open();
    PrepareGraphForPrint(session);
    return std::make_unique<GraphPrintDocument>(session, OpeningGridMeasure());
}

// What the verb prints of the opened data set, which the document may refer
// to while it lives. Throws AppError when the set cannot be printed (1100 for
// an empty set, 1130 for a graph of one sample).
std::unique_ptr<PagedDocument> printedDocument(const AnyDataSet &set, bool graph)
{
    if (const auto *logged = std::get_if<LoggedDataSet>(&set); graph && logged)
        return graphPrint(*logged);
    if (const auto *monitor = std::get_if<MonitorFileContent>(&set); graph && monitor)
        return std::make_unique<MonitorPrintDocument>(monitor->data, monitor->graph, CurrentDateTime());
    return std::make_unique<ReportDocument>(ListReport(set));
}

} // namespace

int RunPrintCommand(const QStringList &arguments)
{
    const std::optional<PrintRequest> request = parseRequest(arguments);
    if (!request)
        return ExitStatus::Usage;
    if (const std::optional<int> problem = InputFileProblem(request->in))
        return FailVerb(FailureLine(request->in, *problem));
    if (const std::optional<int> failed = FailOutputIsInput(request->in, request->out))
        return *failed;

    std::optional<AnyDataSet> set;
    const DataFileOutcome opened = OpenDataSet(request->in, set);
    if (!opened.ok)
        return fail(request->in, OutcomeText(opened));
    prepareOpenedSet(*set);
    std::unique_ptr<PagedDocument> document;
    try {
        document = printedDocument(*set, request->graph);
    } catch (const AppError &error) {
        return FailVerb(FailureLine(request->in, error.number()));
    }
    try {
        WritePdf(*document, request->out);
    } catch (const AppError &error) {
        return FailVerb(FailureLine(request->out, error.number()));
    }
    return ExitStatus::Success;
}
