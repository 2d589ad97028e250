/*
 * Reads five records from the instrument in one job and prints their decoded fields to standard
 * output, one per line. RunStatusCommand builds the requests from the command list, runs the job
 * and passes the collected records to StatusReportLines. That function calls one report function
 * per group of records, and each writes through a ReportWriter that adds the record name to every
 * line. The lines are collected in a single list, so the order of the calls is the order of the
 * output. Nothing reaches standard output when the job fails.
 */
#include "app/verbs/status_verb.h"

#include "app/command_line.h"
#include "app/verbs/verb_support.h"
#include "app/verbs/verbs.h"
#include "core/message_numbers.h"
#include "core/temperature.h"
#include "link/commands.h"
#include "link/frames.h"
#include "link/status_jobs.h"

#include <QTextStream>

namespace {

const QString kVerb = QStringLiteral("status");
// The read commands whose records the verb reports, in this order.
const QStringList kCommands = { Command::ReadIdentity, Command::ReadSettings, Command::ReadControl,
    Command::ReadLogging, Command::ReadLive };

// Formats the fields of one record. The typed methods turn a value into text and all end in add,
// so the line format is defined in one place.
class ReportWriter
{
public:
    // Keeps a reference to the caller's list, which has to outlive the writer, and its own copy of
    // the record name.
    ReportWriter(QStringList &lines, QString record)
        : m_lines(lines)
        , m_record(std::move(record))
    {
    }

    void text(const char *field, const QString &value) { add(field, value); }
    void number(const char *field, qint64 value) { add(field, QString::number(value)); }
    void reading(const char *field, double value) { add(field, OneDecimalText(value)); }
    void flag(const char *field, bool value)
    {
        add(field, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void time(const char *field, const DateTime &value) { add(field, value.toDisplayText()); }

private:
    // Builds the whole line: record "LiveReading", field "Ch1Value" and a reading of 23.5 give
    // "LiveReading.Ch1Value=23.5". The value is not quoted or escaped.
    void add(const char *field, const QString &value)
    {
        m_lines.append(m_record + QLatin1Char('.') + QLatin1String(field) + QLatin1Char('=') + value);
    }

    QStringList &m_lines;
    QString m_record;
};

void ReportIdentity(QStringList &lines, const InstrumentIdentity &id)
{
    ReportWriter w(lines, QStringLiteral("InstrumentIdentity"));
    w.text("ModelText", id.ModelText);
    w.text("VersionText", id.VersionText);
}

// Field names are string literals, so renaming a member does not change the output; a new member
// appears only once a line is added for it here.
void ReportSettings(QStringList &lines, const InstrumentSettings &s)
{
    ReportWriter w(lines, QStringLiteral("InstrumentSettings"));
    w.time("Clock", s.Clock);
    w.reading("Resolution", s.Resolution);
    w.number("TimeSelect", s.TimeSelect);
    w.number("OperatingMode", s.OperatingMode);
    w.flag("StatusFlag", s.StatusFlag);
    w.reading("Ch1TcUpper", s.Ch1TcUpper);
    w.reading("Ch1TcLower", s.Ch1TcLower);
    w.reading("Ch2TcUpper", s.Ch2TcUpper);
    w.reading("Ch2TcLower", s.Ch2TcLower);
    w.reading("ReservedTemp1", s.ReservedTemp1);
    w.reading("ReservedTemp2", s.ReservedTemp2);
    w.number("Year", s.Year);
    w.number("Month", s.Month);
    w.number("Day", s.Day);
    w.number("Weekday", s.Weekday);
    w.number("Hour", s.Hour);
    w.number("Minute", s.Minute);
    w.number("Second", s.Second);
    w.reading("Ch1PtUpper", s.Ch1PtUpper);
    w.reading("Ch1PtLower", s.Ch1PtLower);
    w.reading("Ch2PtUpper", s.Ch2PtUpper);
    w.reading("Ch2PtLower", s.Ch2PtLower);
    w.text("Ch1Sensor", s.Ch1Sensor);
    w.text("Ch2Sensor", s.Ch2Sensor);
}

void ReportRecording(QStringList &lines, const RecordingControl &c)
{
    ReportWriter w(lines, QStringLiteral("RecordingControl"));
    w.flag("LoggingRequest", c.LoggingRequest);
    w.flag("ClearManualMemory", c.ClearManualMemory);
    w.number("RecorderState", c.RecorderState);
}

// Takes two records and reports them one after the other, the setup first and the plan second.
void ReportLogging(QStringList &lines, const LoggingSetup &l, const LoggingPlan &plan)
{
    ReportWriter w(lines, QStringLiteral("LoggingSetup"));
    w.text("IntervalText", l.IntervalText);
    w.flag("StartImmediately", l.StartImmediately);
    w.reading("Resolution", l.Resolution);
    w.text("Ch1Sensor", l.Ch1Sensor);
    w.text("Ch2Sensor", l.Ch2Sensor);
    w.number("DataCount", l.DataCount);
    w.number("ModeIndex", l.ModeIndex);
    w.flag("BatteryAlarm", l.BatteryAlarm);
    w.number("StartYear", l.StartYear);
    w.number("StartMonth", l.StartMonth);
    w.number("StartDay", l.StartDay);
    w.number("StartHour", l.StartHour);
    w.number("StartMinute", l.StartMinute);
    w.number("StartSecond", l.StartSecond);
    w.number("PlannedCount", l.PlannedCount);
    w.number("AlarmYear", l.AlarmYear);
    w.number("AlarmMonth", l.AlarmMonth);
    w.number("AlarmDay", l.AlarmDay);
    w.number("AlarmHour", l.AlarmHour);
    w.number("AlarmMinute", l.AlarmMinute);
    w.number("AlarmSecond", l.AlarmSecond);
    w.time("StartTime", l.StartTime);
    w.time("AlarmTime", l.AlarmTime);

    // A second writer on the same list changes the prefix. It is needed because StartHour,
    // StartMinute and StartImmediately occur in both records and would otherwise give lines that
    // cannot be told apart.
    ReportWriter p(lines, QStringLiteral("LoggingPlan"));
    p.text("StartDateText", plan.StartDateText);
    p.number("StartHour", plan.StartHour);
    p.number("StartMinute", plan.StartMinute);
    p.number("IntervalIndex", plan.IntervalIndex);
    p.flag("StartImmediately", plan.StartImmediately);
}

void ReportLive(QStringList &lines, const LiveReading &r)
{
    ReportWriter w(lines, QStringLiteral("LiveReading"));
    w.reading("Ch1Value", r.Ch1Value);
    w.reading("Ch2Value", r.Ch2Value);
    // The flags are printed beside the readings, not in place of them: a channel whose flag is
    // true still has its value line, so a reader of the output has to look at both.
    w.flag("Ch1NoValue", r.Ch1NoValue);
    w.flag("Ch2NoValue", r.Ch2NoValue);
}

} // namespace

// Works purely on the records passed in and does not touch the instrument, so it can be called
// with any filled InstrumentStatus.
QStringList StatusReportLines(const InstrumentStatus &status)
{
    QStringList lines;
    ReportIdentity(lines, status.Identity);
    ReportSettings(lines, status.Settings);
    ReportRecording(lines, status.Recording);
    ReportLogging(lines, status.Logging, status.Plan);
    ReportLive(lines, status.Live);
    return lines;
}

int RunStatusCommand(const QStringList &arguments)
{
    if (!PositionalArguments(kVerb, arguments, 0, QStringLiteral("no arguments")))
        return ExitStatus::Usage;
    // One request per command, in the order of kCommands and without a parameter.
    QList<ExchangeRequest> requests;
    for (const QString &command : kCommands)
        requests.append({ command, kNoParameter });
    ExchangesJob job(requests);
    // A nonzero result is a message number. If the port could not be opened, an extra explanation
    // comes before the failure line.
    if (const int result = RunLinkJob(job)) {
        if (result == MessageNumber::PortOpenFailed)
            ExplainOpenFailure();
        return FailVerb(InstrumentFailureLine(result));
    }
    QTextStream out(stdout);
    for (const QString &line : StatusReportLines(job.records()))
        out << line << '\n';
    // Pushes the buffered lines out before success is returned.
    out.flush();
    return ExitStatus::Success;
}
