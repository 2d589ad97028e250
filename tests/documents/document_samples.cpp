/*
 * Builds the fixed data sets that the document tests write, read and compare, and gives them small
 * file helpers. Each builder resets a set, then fills header and rows with literals; rows are
 * counted from 1. Nothing is calculated, so the header's counts, extremes and times have to be
 * changed by hand together with the rows. Tests rely on particular values, such as the comma in
 * the worker's name.
 */
#include "documents/document_samples.h"

#include <QFile>

ManualDataSet SampleManualSet()
{
    ManualDataSet set;
    set.reset();
    // WriterRefusesInconsistentRowCounts asks for 101 rows and needs the store to end at 100.
    set.Rows.resize(100);
    ManualDataHeader &h = set.Header;
    h.FileName = QStringLiteral("mess1");
    h.ReadTime = At(2010, 5, 1, 10);
    h.FirstRowTime = At(2010, 5, 1, 9);
    h.Worker = QStringLiteral("山田, 太郎");
    h.Comment = QStringLiteral("ｺﾒﾝﾄ～①");
    h.DataCount = 3;
    h.Ch1MinNo = 2, h.Ch1Min = -3.9, h.Ch1MinSensor = QStringLiteral("R");
    // Entry 1 is both minimum and maximum of CH2: entry 2 has no value there, and the -500.0 of
    // entry 3 is not counted as a reading.
    h.Ch2MinNo = 1, h.Ch2Min = 25.34, h.Ch2MinSensor = QStringLiteral("K");
    h.Ch1MaxNo = 1, h.Ch1Max = 812.7, h.Ch1MaxSensor = QStringLiteral("R");
    h.Ch2MaxNo = 1, h.Ch2Max = 25.34, h.Ch2MaxSensor = QStringLiteral("K");
    h.Resolution = 0.1;
    h.ModelText = QStringLiteral("TDL6810 ");
    set.Rows[1]
        = { 1, At(2010, 5, 1, 9), 812.7, QStringLiteral("R"), 25.34, QStringLiteral("K"), false, false, 0.1 };
    // The last flag is Ch2NoValue. BadTextsAreRefused searches the written text for this row's
    // time, 09:30:05.
    set.Rows[2] = { 2, At(2010, 5, 1, 9, 30, 5), -3.9, QStringLiteral("R"), 0, QStringLiteral("K"), false,
        true, 0.1 };
    set.Rows[3] = { 3, At(2010, 5, 1, 10), 12.97, QStringLiteral("T"), -500.0, QStringLiteral("Pt"), false,
        false, 1.0 };
    return set;
}

LoggedDataSet SampleLoggedSet()
{
    LoggedDataSet set;
    set.reset();
    LoggedDataHeader &h = set.Header;
    h.LogName = QStringLiteral("Log_05011000");
    h.ReadTime = At(2010, 5, 2, 8, 15, 0);
    h.Worker = QStringLiteral("山田");
    // Three samples two hours apart, from 10:00 to 14:00, matching the interval text and the row
    // times below.
    h.StartTime = At(2010, 5, 1, 10);
    h.EndTimeText = QStringLiteral("2010/05/01 14:00:00");
    h.IntervalText = QStringLiteral("2時間");
    h.DataCount = 3;
    h.Ch1Min = -1.5, h.Ch2Min = 700.2, h.Ch1MinNo = 1, h.Ch2MinNo = 3;
    h.Ch1Max = 25.0, h.Ch2Max = 812.7, h.Ch1MaxNo = 3, h.Ch2MaxNo = 2;
    // These averages differ from those in the graph settings (12.26 here, 11.75 there), so a
    // mix-up of the two blocks changes the text.
    h.Ch1Average = 12.26, h.Ch2Average = 756.45;
    h.Ch1UpperLimit = 30, h.Ch2UpperLimit = 800.1, h.Ch1UpperCount = 0, h.Ch2UpperCount = 1;
    h.Ch1LowerLimit = 0, h.Ch2LowerLimit = -10.5, h.Ch1LowerCount = 0, h.Ch2LowerCount = 1;
    h.Ch1IntegralBase = 0.5, h.Ch2IntegralBase = 10;
    h.Ch1Integral = 3.0, h.Ch2Integral = -1234.567;
    h.Ch1Sensor = QStringLiteral("K"), h.Ch2Sensor = QStringLiteral("R");
    h.Resolution = 0.1;
    h.ModelText = QStringLiteral("TDL6810 ");
    set.Rows[1] = { 1, At(2010, 5, 1, 10), -1.5, 812.7, QString(), QString(), false, false };
    // A missing sample carries both the kLoggedMissing value and its flag.
    set.Rows[2] = { 2, At(2010, 5, 1, 12), kLoggedMissing, 700.2, QString(), QString(), true, false };
    set.Rows[3]
        = { 3, At(2010, 5, 1, 14), 25.0, 756.9, QStringLiteral("25.0"), QStringLiteral("756"), false, false };

    // The settings mostly have values of their own, such as 1.1 to 7.7 for the reserved ones, so
    // that two swapped fields are noticed.
    GraphSettings &g = set.Graph;
    g.LogName = QStringLiteral("Log_05011000");
    g.ReadTime = At(2010, 5, 2, 8, 15, 0);
    g.Worker = QStringLiteral("山田"), g.Comment = QStringLiteral("試験, 一回目");
    g.RangeMode = 1;
    g.ShowCh1 = 1, g.ShowCh2 = 0, g.ShowDiff = 1;
    g.Ch1Color = 16711680, g.Ch2Color = 65280, g.DiffColor = 255;
    g.Ch1Note = QStringLiteral("note 1"), g.Ch2Note = QStringLiteral("ﾉｰﾄ"),
    g.DiffNote = QStringLiteral("差");
    g.Ch1Min = -1.5, g.Ch2Min = 700.2, g.Ch1MinNo = 1, g.Ch2MinNo = 3;
    g.Ch1Max = 25.0, g.Ch2Max = 812.7, g.Ch1MaxNo = 3, g.Ch2MaxNo = 2;
    g.Ch1Average = 11.75, g.Ch2Average = 756.6;
    g.Reserved1 = 1.1, g.Reserved2 = 2.2, g.Reserved3 = 3.3, g.Reserved4 = 4.4;
    g.Reserved5 = 5.5, g.Reserved6 = 6.6, g.Reserved7 = 7.7;
    g.Ch1UpperCount = 4, g.Ch2UpperCount = 5, g.Ch1LowerCount = 6, g.Ch2LowerCount = 7;
    // Needs all its digits to read back equal, as does the 1.0 / 3.0 below.
    g.Ch1Integral = 0.1 + 0.2, g.Ch2Integral = -2.5;
    g.DiffMaxNo = 2, g.DiffMinNo = 1, g.DiffMax = 811.2, g.DiffMin = -710, g.DiffAverage = 1.0 / 3.0;
    g.SavedFirst = 1, g.SavedLast = 3, g.PaperSize = 9, g.Orientation = 2;
    // One margin is unset and one is 0, two states the text has to keep apart.
    g.MarginTop = 1100, g.MarginBottom = std::nullopt, g.MarginLeft = 900.5, g.MarginRight = 0;
    return set;
}

MonitorDataSet SampleMonitorSet()
{
    MonitorDataSet set;
    set.reset();
    MonitorDataHeader &h = set.Header;
    // Samples 2 to 4 are kept, 4 - 2 + 1 = 3. Row 1 stays in the store outside that range.
    h.FirstNo = 2, h.LastNo = 4, h.KeptCount = 3;
    h.FileName = QStringLiteral("PC_05011000");
    h.Comment = QStringLiteral("試験");
    h.IntervalText = QStringLiteral("5秒");
    h.IntervalSeconds = 5;
    h.StartTime = At(2010, 5, 1, 10, 0, 5), h.EndTime = At(2010, 5, 1, 10, 1, 0);
    // The extremes cover the kept samples alone. The 20.0 of row 1 does not count and CH1 is
    // invalid in rows 2 and 3, so sample 4 is both maximum and minimum.
    h.Ch1MaxNo = 4, h.Ch2MaxNo = 4, h.Ch1Max = 19.96, h.Ch2Max = 812.7;
    h.Ch1MinNo = 4, h.Ch2MinNo = 2, h.Ch1Min = 19.96, h.Ch2Min = 21.6;
    h.Resolution = 0.1;
    h.ModelText = QStringLiteral("TDL6810 ");
    const QString k = QStringLiteral("K");
    set.Rows[1] = { 1, At(2010, 5, 1, 10), 20.0, 21.5, k, k, false, false, false, 1 };
    set.Rows[2] = { 2, At(2010, 5, 1, 10, 0, 5), kMonitorInvalid, 21.6, k, k, false, true, false, 0 };
    set.Rows[3]
        = { 3, At(2010, 5, 1, 10, 0, 10), kMonitorInvalid, kMonitorInvalid, k, k, true, false, false, 2 };
    set.Rows[4] = { 4, At(2010, 5, 1, 10, 1, 0), 19.96, 812.7, QStringLiteral("Pt"), QStringLiteral("R"),
        false, false, false, 1 };
    return set;
}

QByteArray ReadBytes(const QString &path)
{
    // A file that cannot be opened gives the same result as an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    // Replaces existing content. The folder must exist, since a failed open writes nothing and
    // reports nothing.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString TestDataPath(const QString &name)
{
    // TDL_TEST_DATA_DIR has to be a string literal, because it is joined to the folder name at
    // compile time.
    return QStringLiteral(TDL_TEST_DATA_DIR "/documents/") + name;
}
