/*
 * Reads the instrument's two memories, manual entries and logged samples, into the data sets of
 * their jobs. Each job is a coroutine that empties its set, checks the port, asks for identity and
 * settings, and then requests the memory piece by piece, pausing between pieces. A request leaves
 * its decoded answer in records(), from which the helpers here copy header and rows. An empty
 * memory or a row beyond the table ends a job by throwing AppError.
 */
#include "link/downloads.h"

#include "services/prompts.h"
#include "services/ui_hooks.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "core/temperature.h"
#include "link/commands.h"

#include <algorithm>

namespace {

constexpr int kPauseBetweenRequestsMs = 300;
constexpr int kLastPage = 500;
constexpr int kLastPageStatus = 4;

const QString kBatteryAlarmSuffix = QStringLiteral("にバッテリ電圧警報がありました");

// Pads with zeros to the width the parameter needs: 0 gives "000", 7 gives "007".
QString ThreeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// The entries to request: all 99 when the memory is full whatever the count
// byte says, and never more than the memory can hold.
int ManualEntryCount(const ManualMemoryEntry &entry)
{
    // Comes before the test for zero, so a full memory is read even when its count byte is 0.
    if (entry.MemoryFull)
        return kMaxManualEntries;
    if (entry.Count == 0)
        throw AppError(MessageNumber::ManualMemoryEmpty);
    return std::min<int>(entry.Count, kMaxManualEntries);
}

ManualDataRow ManualRowFrom(int no, const ManualMemoryEntry &entry)
{
    ManualDataRow row;
    row.No = no;
    // If the clock fields do not form a time, the row gets an empty DateTime and its readings are
    // still kept.
    row.Time = DateTime::fromInstrumentClock(entry.Year, entry.Month, entry.Day, entry.Hour, entry.Minute,
                                             entry.Second)
                   .value_or(DateTime{});
    row.Ch1Value = entry.Ch1Value;
    row.Ch1Sensor = entry.Ch1Sensor;
    row.Ch2Value = entry.Ch2Value;
    row.Ch2Sensor = entry.Ch2Sensor;
    row.Ch1NoValue = entry.Ch1NoValue;
    row.Ch2NoValue = entry.Ch2NoValue;
    row.Resolution = entry.Resolution;
    return row;
}

// Needs the answers to the identity, settings and logging requests in status. DataCount is only
// what the instrument announces here; AppendPage replaces it with the number of samples received.
void FillLoggedHeader(LoggedDataHeader &header, const InstrumentStatus &status)
{
    const LoggingSetup &setup = status.Logging;
    const InstrumentSettings &settings = status.Settings;
    header.ReadTime = CurrentDateTime();
    header.StartTime = setup.StartTime;
    header.IntervalText = setup.IntervalText;
    header.DataCount = setup.DataCount;
    header.Resolution = setup.Resolution;
    header.Ch1Sensor = setup.Ch1Sensor;
    header.Ch2Sensor = setup.Ch2Sensor;
    header.ModelText = status.Identity.ModelText;
    // The limits in effect depend on the kind of sensor each channel logged with.
    const bool ch1Pt = setup.Ch1Sensor == Sensor::Pt;
    header.Ch1UpperLimit = ch1Pt ? settings.Ch1PtUpper : settings.Ch1TcUpper;
    header.Ch1LowerLimit = ch1Pt ? settings.Ch1PtLower : settings.Ch1TcLower;
    const bool ch2Pt = setup.Ch2Sensor == Sensor::Pt;
    header.Ch2UpperLimit = ch2Pt ? settings.Ch2PtUpper : settings.Ch2TcUpper;
    header.Ch2LowerLimit = ch2Pt ? settings.Ch2PtLower : settings.Ch2TcLower;
}

void ReportBatteryAlarm(LoggedDataHeader &header, const LoggingSetup &setup)
{
    header.BatteryAlarmTime = setup.AlarmTime;
    CurrentPrompts().message(setup.AlarmTime.toDisplayText() + kBatteryAlarmSuffix,
                             MessageStyle::Ok | MessageStyle::Exclamation, kApplicationTitle);
}

// Appends the samples of the page just read; a channel with fewer samples
// than the other is marked missing for the rest.
void AppendPage(LoggedDataSet &set, int page, const LoggedDataPage &samples)
{
    const qsizetype count = std::max(samples.Ch1Values.size(), samples.Ch2Values.size());
    const LoggedDataHeader &header = set.Header;
    for (qsizetype k = 0; k < count; ++k) {
        // Rows count from 1 across all pages: the first sample of page 0 is row 1, and the first
        // of page 2 is row 2 * kSamplesPerPage + 1.
        const int no = page * kSamplesPerPage + int(k) + 1;
        // Checked before the row is touched, since Rows has no place for higher numbers.
        if (no > kMaxRows)
            throw AppError(MessageNumber::IndexOutOfRange);
        LoggedDataRow &row = set.Rows[no];
        row = {};
        row.No = no;
        // The first sample was taken at StartTime itself, so row no lies no - 1 intervals later.
        row.Time = AddIntervals(header.StartTime, header.IntervalText, no - 1);
        const bool hasCh1 = k < samples.Ch1Values.size();
        const bool hasCh2 = k < samples.Ch2Values.size();
        // The filler goes in together with the NoValue flag set below, which is what tells it
        // apart from a reading.
        row.Ch1Value = hasCh1 ? samples.Ch1Values[k] : kBeyondLastPage;
        row.Ch2Value = hasCh2 ? samples.Ch2Values[k] : kBeyondLastPage;
        row.Ch1NoValue = !hasCh1 || samples.Ch1NoValue.value(k);
        row.Ch2NoValue = !hasCh2 || samples.Ch2NoValue.value(k);
    }
    // Recomputed after each page, so after the last one it equals the number of the last row.
    set.Header.DataCount = page * kSamplesPerPage + int(count);
}

} // namespace

LinkTask<> ManualDownloadJob::run()
{
    m_set.reset(); // every row of the memory's room, empty
    requirePortOpens();
    ApplyMenuMode(MenuMode::Communicating);
    co_await request(Command::ReadIdentity, kNoParameter);
    co_await request(Command::ReadSettings, kNoParameter);
    const QString countEntry = ThreeDigits(0);
    co_await request(Command::ReadManualEntry, countEntry);
    // A reference, not a copy: each later request refills this record, and the loop reads the new
    // entry through it. The count is therefore worked out once, before the first refill.
    const ManualMemoryEntry &entry = records().ManualEntry;
    const int count = ManualEntryCount(entry);

    ManualDataHeader &header = m_set.Header;
    header.DataCount = count;
    header.ReadTime = CurrentDateTime();
    header.Resolution = records().Settings.Resolution;
    header.ModelText = records().Identity.ModelText;

    setProgressMaximum(count);
    for (int n = 1; n <= count; ++n) {
        setProgressValue(n);
        // Cancelling takes effect between requests, never in the middle of one; the rows read so
        // far stay in m_set.
        throwIfCancelled();
        co_await pause(kPauseBetweenRequestsMs);
        const QString entryNo = ThreeDigits(n);
        co_await request(Command::ReadManualEntry, entryNo);
        m_set.Rows[n] = ManualRowFrom(n, entry);
    }
}

LinkTask<> LoggedDownloadJob::run()
{
    m_set.reset();
    requirePortOpens();
    ApplyMenuMode(MenuMode::Communicating);
    co_await request(Command::ReadIdentity, kNoParameter);
    co_await request(Command::ReadSettings, kNoParameter);
    co_await pause(kPauseBetweenRequestsMs);
    co_await request(Command::ReadLogging, kNoParameter);
    const InstrumentStatus &status = records();
    // Must come before the first page, because AppendPage takes the start time and interval from
    // this header.
    FillLoggedHeader(m_set.Header, status);
    if (m_set.Header.DataCount == 0)
        throw AppError(MessageNumber::LoggedMemoryEmpty);
    if (status.Logging.BatteryAlarm)
        ReportBatteryAlarm(m_set.Header, status.Logging);

    // Whole pages plus one for the remainder, so a log shorter than one page gives a maximum of 1.
    setProgressMaximum(m_set.Header.DataCount / kSamplesPerPage + 1);
    // The page status ends the loop, not DataCount, which AppendPage rewrites on the way.
    // kLastPage bounds the loop if that status never comes.
    for (int page = 0; page <= kLastPage; ++page) {
        setProgressValue(page + 1);
        throwIfCancelled();
        const QString pageNo = ThreeDigits(page);
        co_await request(Command::ReadLoggedPage, pageNo);
        AppendPage(m_set, page, status.LoggedPage);
        co_await pause(kPauseBetweenRequestsMs);
        // Tested after AppendPage, so the samples on the last page are kept.
        if (status.LoggedPage.PageStatus == kLastPageStatus)
            break;
    }
}
