#include "documents/list_report_preview.h"

#include "canvas/preview_window.h"
#include "documents/data_file.h"
#include "documents/list_reports.h"
#include "services/app_state.h"

void PreviewListReport(DataKind kind, QWidget *parent, const QString &dataFile)
{
    const ReportDocument report = ListReport(kind, App().Data);
    PreviewWindow preview(report, DataSetName(kind, App().Data) + QStringLiteral(".pdf"), parent);
    preview.setDataFile(dataFile);
    preview.exec();
}
