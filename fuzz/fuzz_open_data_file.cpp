// Arbitrary bytes opened as a data file of each kind, the whole way a file
// goes: the container deciphered, its text read into a data set, and what the
// windows, the statistics and the prints then do with it. A file either is
// refused or is shown whole; nothing may crash or read out of bounds, and a
// data set that reads must write the same text again.
// Seeds: fuzz/seeds/fuzz_open_data_file (the data files of the tests).

#include "canvas/recording_canvas.h"
#include "canvas/report_document.h"
#include "core/error.h"
#include "documents/data_file.h"
#include "documents/file_crypt.h"
#include "documents/list_reports.h"
#include "documents/logged_data_logic.h"
#include "documents/manual_data_logic.h"
#include "fuzz/silent_prompts.h"
#include "graph/graph_print.h"
#include "graph/graph_session.h"
#include "monitor/monitor_graph.h"
#include "monitor/monitor_grid_model.h"
#include "monitor/monitor_print.h"
#include "monitor/monitor_session.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

const QString kPassphrase = kDefaultDataFilePassphrase;
const DateTime kNow = *DateTime::fromParts(2026, 1, 2, 3, 4, 5);

// The metrics of a print font of about nine points, in twips.
constexpr double kCharWidth = 60, kLineHeight = 120;

void paintEveryPage(const PagedDocument &document)
{
    for (int page = 0; page < document.pageCount(); ++page) {
        RecordingCanvas canvas(PaperSizeTwips(document.pageLayout()), kCharWidth, kLineHeight);
        document.paintPage(page, canvas);
    }
}

// Refusals the prints make on purpose (an empty set, a graph of one sample).
template <typename Print> void printUnlessRefused(Print print)
{
    try {
        print();
    } catch (const AppError &) {
    }
}

void showLogged(LoggedDataSet logged)
{
    PrepareLoggedDataSet(logged, true, kNow);
    CopyHeaderIntoGraphSettings(logged);
    GraphSession session(std::move(logged));
    session.open();
    session.prepareFrame();
    session.prepareCurves(QSizeF(10000, 6000));
    printUnlessRefused([&] {
        PrepareGraphForPrint(session);
        paintEveryPage(GraphPrintDocument(session, OpeningGridMeasure()));
    });
}

void showMonitor(const MonitorDataSet &file, const MonitorGraphSettings &settings)
{
    MonitorSession session;
    session.adopt(file, false);
    session.refreshStatistics();
    session.findExtremePositions();
    const MonitorDataSet &data = session.data();

    const MonitorGridModel grid(data);
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column)
            (void)grid.data(grid.index(row, column), Qt::DisplayRole);
    }
    RecordingCanvas plot(QSizeF(600, 300)), temperature(QSizeF(60, 300)), time(QSizeF(600, 40));
    MonitorGraph graph;
    const MonitorLabelStrips strips { temperature, time };
    const MonitorGraphInput in { data, settings, false };
    graph.redraw(plot, in);
    graph.drawGridAndLabels(plot, &strips, in);
    printUnlessRefused([&] { paintEveryPage(MonitorPrintDocument(data, settings, kNow)); });
}

void showListReport(const AnyDataSet &set)
{
    printUnlessRefused([&] {
        const ReportDocument report = ListReport(set);
        paintEveryPage(report);
    });
}

// What the windows and the prints do with a data set just opened.
void show(AnyDataSet set)
{
    if (auto *manual = std::get_if<ManualDataSet>(&set)) {
        PrepareManualDataSet(*manual, true, kNow);
    } else if (auto *logged = std::get_if<LoggedDataSet>(&set)) {
        showLogged(*logged);
        PrepareLoggedDataSet(*logged, true, kNow);
    } else {
        MonitorFileContent &monitor = std::get<MonitorFileContent>(set);
        showMonitor(monitor.data, monitor.graph);
        RefreshMonitorStatistics(monitor.data);
    }
    showListReport(set);
}

void open(DataKind kind, const QByteArray &text)
{
    std::optional<AnyDataSet> set;
    try {
        set = ParseDataText(kind, text);
    } catch (const DataTextError &) {
        return;
    }
    try {
        const QByteArray written = ComposeDataText(*set, false);
        if (ComposeDataText(ParseDataText(kind, written), false) != written)
            std::abort();
    } catch (const DataTextError &) {
        // Texts the syntax cannot carry (a line break inside quotes) read but never write.
    }
    show(std::move(*set));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static SilentPrompts prompts;
    SetPrompts(&prompts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray container(reinterpret_cast<const char *>(bytes), qsizetype(size));
    QByteArray text;
    if (DecipherBytes(kPassphrase, container, text) != CryptCode::Success)
        return 0;
    for (DataKind kind : kDataKinds)
        open(kind, text);
    return 0;
}
