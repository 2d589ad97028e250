/*
 * Builds the report first, so a set without rows throws before any preview window exists, then
 * blocks until the preview is closed.
 */
#include "documents/list_report_preview.h"

#include "canvas/preview_window.h"
#include "documents/data_file.h"
#include "documents/list_reports.h"

void PreviewListReport(const AnyDataSet &set, QWidget *parent, const QString &dataFile)
{
    const ReportDocument report = ListReport(set);
    PreviewWindow preview(report, DataSetName(set) + QStringLiteral(".pdf"), parent);
    preview.setDataFile(dataFile);
    preview.exec();
}
