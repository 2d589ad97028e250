/*
 * Converts the three kinds of data set to and from their text. Each record has one template that
 * lists its fields in file order, and passing it a FieldWriter or a FieldReader decides the
 * direction, so both directions share one layout. A text holds the header, then the rows, then the
 * graph settings where the kind has them. The header has to be handled first, because its count
 * says how many rows follow. Counts are checked before rows are indexed, and rows are numbered
 * from 1 in the stores.
 */
#include "documents/data_text.h"

#include <algorithm>

namespace {

// The layouts are described once, as the ordered fields of each record; a
// writer visits them to write, a reader to fill.
class FieldWriter
{
public:
    // Keeps a reference, so the RecordWriter must outlive this object; the functions below declare
    // it first for that reason.
    explicit FieldWriter(RecordWriter &out)
        : m_out(out)
    {
    }
    void text(const QString &value) { m_out.text(value); }
    void integer(int32_t value) { m_out.integer(value); }
    void number(double value) { m_out.number(value); }
    void flag(bool value) { m_out.flag(value); }
    void dateTime(DateTime value) { m_out.dateTime(value); }
    void margin(const OptionalMargin &value) { m_out.optionalNumber(value); }
    // Writes an empty field so that the fields after it keep their positions.
    void ignoredText() { m_out.text(QString()); }
    void endRecord() { m_out.endRecord(); }

private:
    RecordWriter &m_out;
};

// Mirrors the method names of FieldWriter but takes references and assigns to them. A method added
// to one class and used in a field list is needed in the other too.
class FieldReader
{
public:
    explicit FieldReader(RecordReader &in)
        : m_in(in)
    {
    }
    void text(QString &value) { value = m_in.text(); }
    void integer(int32_t &value) { value = m_in.integer(); }
    void number(double &value) { value = m_in.number(); }
    void flag(bool &value) { value = m_in.flag(); }
    void dateTime(DateTime &value) { value = m_in.dateTime(); }
    void margin(OptionalMargin &value) { value = m_in.optionalNumber(); }
    // Still consumes one field; skipping the read would shift every later value by one place.
    void ignoredText() { (void)m_in.text(); }
    // Nothing to do when reading: fields are taken one after another, and the read functions test
    // for the end once, with expectEnd.
    void endRecord() { }

private:
    RecordReader &m_in;
};

// H is const when writing and mutable when reading. The order of these calls is the file format:
// moving, adding or dropping one changes what is written and makes existing files read
// differently.
template <typename V, typename H> void manualHeaderFields(V &v, H &h)
{
    v.text(h.FileName);
    v.dateTime(h.ReadTime);
    v.dateTime(h.FirstRowTime);
    v.text(h.Worker);
    v.text(h.Comment);
    // The row loop of ReadManualDataText depends on this value, so the header must be read before
    // any row.
    v.integer(h.DataCount);
    v.integer(h.Ch1MinNo);
    v.number(h.Ch1Min);
    v.text(h.Ch1MinSensor);
    v.integer(h.Ch2MinNo);
    v.number(h.Ch2Min);
    v.text(h.Ch2MinSensor);
    v.integer(h.Ch1MaxNo);
    v.number(h.Ch1Max);
    v.text(h.Ch1MaxSensor);
    v.integer(h.Ch2MaxNo);
    v.number(h.Ch2Max);
    v.text(h.Ch2MaxSensor);
    v.ignoredText(); // ReservedText: always written empty, ignored when read
    v.number(h.Resolution);
    v.text(h.ModelText);
    v.endRecord();
}

// Sensor and resolution are stored with each row here, whereas a logged row carries neither.
template <typename V, typename R> void manualRowFields(V &v, R &r)
{
    v.flag(r.Ch1NoValue);
    v.flag(r.Ch2NoValue);
    v.integer(r.No);
    v.dateTime(r.Time);
    v.number(r.Ch1Value);
    v.text(r.Ch1Sensor);
    v.number(r.Ch2Value);
    v.text(r.Ch2Sensor);
    v.number(r.Resolution);
    v.endRecord();
}

// The order differs from the manual header: here the two channels of a quantity stand side by
// side, there each channel's number, value and sensor stand together. The two lists cannot be
// merged.
template <typename V, typename H> void loggedHeaderFields(V &v, H &h)
{
    v.text(h.LogName);
    v.dateTime(h.ReadTime);
    v.text(h.Worker);
    v.text(h.Comment);
    v.dateTime(h.StartTime);
    // A text field and not a date like StartTime, so the stored string passes through without
    // being parsed as a time.
    v.text(h.EndTimeText);
    v.text(h.IntervalText);
    v.integer(h.DataCount);
    v.number(h.Ch1Min);
    v.number(h.Ch2Min);
    v.integer(h.Ch1MinNo);
    v.integer(h.Ch2MinNo);
    v.number(h.Ch1Max);
    v.number(h.Ch2Max);
    v.integer(h.Ch1MaxNo);
    v.integer(h.Ch2MaxNo);
    v.number(h.Ch1Average);
    v.number(h.Ch2Average);
    v.number(h.Ch1UpperLimit);
    v.number(h.Ch2UpperLimit);
    v.integer(h.Ch1UpperCount);
    v.integer(h.Ch2UpperCount);
    v.number(h.Ch1LowerLimit);
    v.number(h.Ch2LowerLimit);
    v.integer(h.Ch1LowerCount);
    v.integer(h.Ch2LowerCount);
    v.number(h.Ch1IntegralBase);
    v.number(h.Ch2IntegralBase);
    v.number(h.Ch1Integral);
    v.number(h.Ch2Integral);
    v.text(h.Ch1Sensor);
    v.text(h.Ch2Sensor);
    v.number(h.Resolution);
    v.dateTime(h.BatteryAlarmTime);
    v.text(h.ModelText);
    v.endRecord();
}

template <typename V, typename R> void loggedRowFields(V &v, R &r)
{
    v.flag(r.Ch1NoValue);
    v.flag(r.Ch2NoValue);
    v.integer(r.No);
    v.dateTime(r.Time);
    v.number(r.Ch1Value);
    v.number(r.Ch2Value);
    v.text(r.Ch1Text);
    v.text(r.Ch2Text);
    v.endRecord();
}

// Every field but DiffDirection, which the file does not keep.
template <typename V, typename G> void graphFields(V &v, G &g)
{
    v.text(g.LogName);
    v.dateTime(g.ReadTime);
    v.text(g.Worker);
    v.text(g.Comment);
    // Written as an integer although it is named like a switch; the monitor graph settings use
    // flag for theirs. Changing the call would change the field in the file.
    v.integer(g.ShowCh1);
    v.integer(g.ShowCh2);
    v.integer(g.ShowDiff);
    v.integer(g.Ch1Color);
    v.integer(g.Ch2Color);
    v.integer(g.DiffColor);
    v.integer(g.RangeMode);
    v.number(g.Ch1Min);
    v.number(g.Ch2Min);
    v.integer(g.Ch1MinNo);
    v.integer(g.Ch2MinNo);
    v.number(g.Ch1Max);
    v.number(g.Ch2Max);
    v.integer(g.Ch1MaxNo);
    v.integer(g.Ch2MaxNo);
    v.number(g.Ch1Average);
    v.number(g.Ch2Average);
    // Unlike ReservedText of the manual header, the Reserved fields here are carried in both
    // directions, so their values survive opening and saving.
    v.number(g.Reserved1);
    v.number(g.Reserved2);
    v.integer(g.Ch1UpperCount);
    v.integer(g.Ch2UpperCount);
    v.number(g.Reserved3);
    v.number(g.Reserved4);
    v.integer(g.Ch1LowerCount);
    v.integer(g.Ch2LowerCount);
    v.number(g.Reserved5);
    v.number(g.Reserved6);
    v.number(g.Ch1Integral);
    v.number(g.Ch2Integral);
    v.integer(g.DiffMaxNo);
    v.integer(g.DiffMinNo);
    v.number(g.DiffMax);
    v.number(g.DiffMin);
    v.number(g.DiffAverage);
    v.number(g.Reserved7);
    v.integer(g.SavedFirst);
    v.integer(g.SavedLast);
    v.integer(g.PaperSize);
    v.integer(g.Orientation);
    // Margins pass through optionalNumber, the one field type here that takes an optional value.
    v.margin(g.MarginTop);
    v.margin(g.MarginBottom);
    v.margin(g.MarginLeft);
    v.margin(g.MarginRight);
    v.text(g.Ch1Note);
    v.text(g.Ch2Note);
    v.text(g.DiffNote);
    v.endRecord();
}

// When writing, this receives the renumbered copy made in MonitorDataText and not the header of
// the caller's set.
template <typename V, typename H> void monitorHeaderFields(V &v, H &h)
{
    v.integer(h.FirstNo);
    v.integer(h.LastNo);
    v.text(h.FileName);
    v.text(h.Comment);
    v.text(h.IntervalText);
    v.integer(h.IntervalSeconds);
    v.dateTime(h.StartTime);
    v.dateTime(h.EndTime);
    v.integer(h.KeptCount);
    v.integer(h.Ch1MaxNo);
    v.integer(h.Ch2MaxNo);
    v.number(h.Ch1Max);
    v.number(h.Ch2Max);
    v.integer(h.Ch1MinNo);
    v.integer(h.Ch2MinNo);
    v.number(h.Ch1Min);
    v.number(h.Ch2Min);
    v.number(h.Resolution);
    v.text(h.ModelText);
    v.endRecord();
}

template <typename V, typename R> void monitorRowFields(V &v, R &r)
{
    v.flag(r.Ch1Invalid);
    v.flag(r.Ch2Invalid);
    v.flag(r.Failed);
    // The sample number within the run, which need not equal the row's index: the first row of a
    // file may carry 41.
    v.integer(r.No);
    v.dateTime(r.Time);
    v.number(r.Ch1Value);
    v.number(r.Ch2Value);
    v.text(r.Ch1Sensor);
    v.text(r.Ch2Sensor);
    v.integer(r.Mark);
    v.endRecord();
}

template <typename V, typename G> void monitorGraphFields(V &v, G &g)
{
    v.flag(g.AutoRange);
    v.integer(g.ColorCh1);
    v.integer(g.ColorCh2);
    v.integer(g.XStartNo);
    v.integer(g.XEndNo);
    v.integer(g.YTop);
    v.integer(g.YBottom);
    v.flag(g.FitOnStop);
    v.endRecord();
}

// The row count of a text being read, before any row is stored.
int checkedCountRead(int count)
{
    // Returning the count lets the read loops check it in their condition, so a bad count throws
    // before the first row is accessed.
    CheckRowCount(count, kMaxRows);
    return count;
}

// A monitor file numbers its kept samples from 1 in the header, and its rows
// carry the consecutive sample numbers of the run they came from. A header
// that numbers them otherwise would shift every row against the indices the
// windows take from it.
void checkMonitorHeaderRead(const MonitorDataHeader &h)
{
    // With five kept samples the header must say 1 to 5. An empty file has to say 1 to 0, which is
    // what MonitorDataText writes for it.
    if (h.FirstNo != 1 || h.LastNo != h.KeptCount)
        throw DataTextError("the monitor header does not number the rows read from 1");
}

void checkMonitorSampleNumbers(const RowStore<MonitorDataRow> &rows, int count)
{
    // The count is tested first because row 1 holds nothing read from the file when no samples
    // were kept. Only the first number needs this lower bound, as the loop makes the rest rise
    // from it.
    if (count > 0 && rows[1].No < 1)
        throw DataTextError("a monitor sample number below 1");
    for (int i = 2; i <= count; ++i) {
        // Numbers 57, 58, 59 pass, while 57, 59 or a repeated 57 throws. The sum is formed in 64
        // bits because adding one to the largest 32-bit number would overflow.
        if (qint64(rows[i].No) != qint64(rows[i - 1].No) + 1)
            throw DataTextError("the monitor sample numbers do not rise by one");
    }
}

} // namespace

void CheckRowCount(int count, int storeSize)
{
    // Two upper limits apply, the general kMaxRows and the size of the particular store; zero is
    // accepted and means no rows.
    if (count < 0 || count > kMaxRows || count > storeSize)
        throw DataTextError("the row count does not fit the row store");
}

// With FirstNo 41, LastNo 50 and KeptCount 10, the span 50 - 41 + 1 agrees with the count and the
// result is first 41, count 10.
RowRange KeptMonitorRows(const MonitorDataSet &data)
{
    const MonitorDataHeader &h = data.Header;
    CheckRowCount(h.KeptCount, kMaxRows);
    // Returns first 1 and count 0 without looking at FirstNo or LastNo, which need not be
    // consistent in an empty set.
    if (h.KeptCount == 0)
        return {};
    if (h.FirstNo < 1 || h.LastNo - h.FirstNo + 1 != h.KeptCount || !data.Rows.contains(h.LastNo))
        throw DataTextError("the kept monitor samples do not agree with the row store");
    return { h.FirstNo, h.KeptCount };
}

DataKind KindOf(const AnyDataSet &set)
{
    // Relies on the alternatives of AnyDataSet standing in the order of kDataKinds; reordering one
    // without the other would give sets the wrong kind.
    return kDataKinds[set.index()];
}

// The names are in capitals because paths are upper-cased before being compared with them.
QString DataKindName(DataKind kind)
{
    switch (kind) {
    case DataKind::Logged:
        return QStringLiteral("LX1");
    case DataKind::Manual:
        return QStringLiteral("LX2");
    case DataKind::Monitor:
        return QStringLiteral("LX3");
    }
    return QString();
}

QByteArray ManualDataText(const ManualDataSet &data)
{
    // Checked before anything is written, so the loop below cannot run past the store.
    CheckRowCount(data.Header.DataCount, data.Rows.size());
    RecordWriter out;
    FieldWriter v(out);
    manualHeaderFields(v, data.Header);
    for (int i = 1; i <= data.Header.DataCount; ++i)
        manualRowFields(v, data.Rows[i]);
    return out.take();
}

QByteArray LoggedDataText(const LoggedDataSet &data)
{
    CheckRowCount(data.Header.DataCount, data.Rows.size());
    RecordWriter out;
    FieldWriter v(out);
    loggedHeaderFields(v, data.Header);
    for (int i = 1; i <= data.Header.DataCount; ++i)
        loggedRowFields(v, data.Rows[i]);
    // The graph settings follow the last row, and ReadLoggedDataText expects them there.
    graphFields(v, data.Graph);
    return out.take();
}

// Rows outside the kept range are not written, and the range is validated before the first field
// goes out.
QByteArray MonitorDataText(const MonitorDataSet &data, const MonitorGraphSettings &graph)
{
    const RowRange kept = KeptMonitorRows(data);
    // The file renumbers the kept samples from 1; the rows keep their own No.
    MonitorDataHeader header = data.Header;
    // Done on a copy, so the caller's set keeps its range. Kept samples 41 to 50 are written under
    // a header saying 1 to 10.
    header.FirstNo = 1;
    header.LastNo = kept.count;
    RecordWriter out;
    FieldWriter v(out);
    monitorHeaderFields(v, header);
    // Indexes the store by the original range, so the end is first + count, 51 in that example,
    // and not the LastNo just renumbered.
    for (int i = kept.first; i < kept.first + kept.count; ++i)
        monitorRowFields(v, data.Rows[i]);
    monitorGraphFields(v, graph);
    return out.take();
}

ManualDataSet ReadManualDataText(const QByteArray &text)
{
    RecordReader in(text);
    FieldReader v(in);
    ManualDataSet data;
    // Cleared before filling, as only the rows the header counts are assigned below.
    data.reset();
    manualHeaderFields(v, data.Header);
    for (int i = 1; i <= checkedCountRead(data.Header.DataCount); ++i)
        manualRowFields(v, data.Rows[i]);
    // Fields left after the last counted row mean that header and content disagree, and the text
    // is rejected.
    in.expectEnd();
    return data;
}

LoggedDataSet ReadLoggedDataText(const QByteArray &text)
{
    RecordReader in(text);
    FieldReader v(in);
    LoggedDataSet data;
    data.reset();
    loggedHeaderFields(v, data.Header);
    for (int i = 1; i <= checkedCountRead(data.Header.DataCount); ++i)
        loggedRowFields(v, data.Rows[i]);
    // Read after exactly DataCount rows; a count that did not match the rows would make row fields
    // land in the settings.
    graphFields(v, data.Graph);
    in.expectEnd();
    return data;
}

MonitorFileContent ReadMonitorDataText(const QByteArray &text)
{
    RecordReader in(text);
    FieldReader v(in);
    MonitorFileContent content;
    content.data.reset();
    // A reference into content, so the header is filled in place and the checks below see the
    // values just read.
    MonitorDataHeader &header = content.data.Header;
    monitorHeaderFields(v, header);
    // Checked before the rows are read, so a header with the wrong numbering is refused without
    // storing any.
    checkMonitorHeaderRead(header);
    // Rows go to indices 1 to KeptCount whatever number they carry: a run saved from samples 41 to
    // 50 comes back in rows 1 to 10 with No still 41 to 50.
    for (int i = 1; i <= checkedCountRead(header.KeptCount); ++i)
        monitorRowFields(v, content.data.Rows[i]);
    monitorGraphFields(v, content.graph);
    in.expectEnd();
    // Has to wait until the rows are stored, since it compares each one with its predecessor.
    checkMonitorSampleNumbers(content.data.Rows, header.KeptCount);
    return content;
}
