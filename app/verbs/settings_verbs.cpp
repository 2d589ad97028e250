// The settings verbs: "settings" prints what the read-only settings view
// shows; "configure" does what the settings window's write buttons do, with
// the window's own opening, checks, questions, order and waits.

#include "app/command_line.h"
#include "app/verbs/stderr_progress.h"
#include "app/verbs/verb_support.h"
#include "app/verbs/verbs.h"
#include "core/message_numbers.h"
#include "link/job_labels.h"
#include "link/status_jobs.h"
#include "services/message_catalog.h"
#include "services/prompts.h"
#include "settings/settings_editor.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

namespace {

// The word both --clock and --start accept in place of a date. The comparison is exact, so "Now"
// is refused.
const QString kNow = QStringLiteral("now");
// A word's position here is cast straight to SetCommand in ConfigureParser::parse, so the order
// has to match the order of that enumeration's values.
const QStringList kCommands = { QStringLiteral("general"), QStringLiteral("logging"), QStringLiteral("all") };

// What is wrong with the command line, for the usage message.
using UsageProblem = QString;

// Prompts that print every message and answer the questions Yes only when
// the operator confirmed on the command line.
class ConfirmingPrompts : public ConsolePrompts
{
public:
    // The object installs itself as the current prompts, so it has to exist before the first job
    // or message that may ask something and stay alive until the last one.
    explicit ConfirmingPrompts(bool yes)
        : m_yes(yes)
    {
        SetPrompts(this);
    }
    // Takes the registration back, since the object is a local of Configure and the pointer would
    // dangle once that returns.
    ~ConfirmingPrompts() override { SetPrompts(nullptr); }

    // The base class runs first for every message, so a question appears in the output even though
    // its answer is then replaced by the one from the command line.
    int message(const QString &prompt, int style, const QString &title) override
    {
        const int answer = ConsolePrompts::message(prompt, style, title);
        // Only the button bits of the style decide whether this is a Yes/No question; other
        // messages keep the answer the base class gave.
        if ((style & MessageStyle::ButtonMask) != MessageStyle::YesNo)
            return answer;
        // Sticky: once a question has been answered No it stays true, however many messages
        // follow. With --yes it never becomes true.
        declined = declined || !m_yes;
        return m_yes ? MessageResult::Yes : MessageResult::No;
    }

    // Read by Configure after the command has run, to tell the operator that --yes was missing.
    bool declined = false;

private:
    bool m_yes;
};

// ---------------------------------------------------------------------------
// The options of configure

struct LimitPair {
    double upper = 0, lower = 0;
};

// The parsed command line. An empty optional means the option was not given, and ApplyRequest then
// leaves the matching form field as the instrument's records filled it.
struct ConfigureRequest {
    SetCommand command = SetCommand::General;
    bool yes = false;
    std::optional<QString> clock; // "now" or "yyyy/mm/dd hh:nn", possibly not a valid date-time
    std::optional<int> resolutionOption;
    bool clearManual = false;
    // Indexed by channel from 0, so --sensor1 is stored at index 0.
    std::array<std::optional<int>, kChannelCount> sensorOption;
    std::array<std::array<std::optional<LimitPair>, kChannelCount>, 2> limits; // [thermocouple, Pt][channel]
    std::optional<int> intervalIndex;
    // Takes precedence over start in ApplyRequest. With "--start now" this is true and start stays
    // empty, because "now" does not have the shape of a date.
    bool startNow = false;
    std::optional<DateTime> start, end;
};

// One row of the option table. The two flags say which of the words general and logging accept the
// option; the word all accepts every row.
struct OptionSpec {
    const char *name;
    const char *valueName; // nullptr: a switch
    bool general; // belongs to "設定" of the general settings
    bool logging; // belongs to "設定" of the logging plan
};

// The table drives both the registration with the parser and the check of which options fit the
// command word. readValues asks for the same names as literals or builds them from the channel
// number, so a new or renamed row needs a matching change there.
constexpr OptionSpec kOptions[] = {
    { "yes", nullptr, true, true },
    { "clock", "now|YYYY/MM/DD HH:MM", true, false },
    { "resolution", "0.1|1", true, false },
    { "clear-manual", nullptr, true, false },
    { "sensor1", "R|K|T", true, false },
    { "sensor2", "R|K|T", true, false },
    { "ch1-tc", "UPPER,LOWER", true, false },
    { "ch2-tc", "UPPER,LOWER", true, false },
    { "ch1-pt", "UPPER,LOWER", true, false },
    { "ch2-pt", "UPPER,LOWER", true, false },
    { "interval", "TEXT", false, true },
    { "start", "now|YYYY/MM/DD HH:MM", false, true },
    { "end", "YYYY/MM/DD HH:MM", false, true },
};
// Indexed by family, 0 for tc and 1 for pt, the same index as the first dimension of
// ConfigureRequest::limits. The text is also part of the option name, as in ch1-tc.
const char *const kLimitFamilies[] = { "tc", "pt" };

// Checks digits and separators, not the calendar: "2024/13/45 99:99" passes, while "2024/1/5 8:00"
// fails for its missing zeros.
bool HasTimeShape(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}$)"));
    return shape.match(text).hasMatch();
}

// Returns nothing unless the text is exactly two numbers. With "40" the second part is missing,
// value(1) yields an empty string and its conversion fails; "1,2,3" converts twice but fails on
// the count. "40.26, -5" gives 40.3 and -5, as spaces around a number are trimmed.
std::optional<LimitPair> ParsePair(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool upperOk = false, lowerOk = false;
    const double upper = parts.value(0).trimmed().toDouble(&upperOk);
    const double lower = parts.value(1).trimmed().toDouble(&lowerOk);
    if (parts.size() != 2 || !upperOk || !lowerOk)
        return std::nullopt;
    // The fields hold tenths of a degree.
    return LimitPair { std::round(upper * 10) / 10, std::round(lower * 10) / 10 };
}

// The range of a channel's thermocouple limits known before the instrument is
// asked: the chosen sensor's, or any sensor's when the instrument's sensor stays.
FieldRange ThermocoupleRangeBeforehand(std::optional<int> sensorOption)
{
    // A sensor chosen on the command line settles the range at once, so the check is already the
    // narrow one.
    if (sensorOption)
        return ThermocoupleRange(*sensorOption);
    // Starts from one sensor's range and stretches it to the lowest minimum and highest maximum of
    // the three. A limit outside this span fits none of them; one inside may still be refused in
    // ApplyRequest, once the form's own range is known.
    FieldRange widest = ThermocoupleRange(SensorOption::R);
    for (int option : { SensorOption::K, SensorOption::T }) {
        widest.minimum = std::min(widest.minimum, ThermocoupleRange(option).minimum);
        widest.maximum = std::max(widest.maximum, ThermocoupleRange(option).maximum);
    }
    return widest;
}

// Shared by the check before the instrument is asked and the one against the form, so both refuse
// in the same words. The channel counts from 0 in the code and from 1 in the message.
UsageProblem LimitsOutsideRange(int channel, size_t family, FieldRange range)
{
    return QStringLiteral("--ch%1-%2 takes limits from %3 to %4.")
        .arg(channel + 1)
        .arg(QLatin1String(kLimitFamilies[family]))
        .arg(range.minimum)
        .arg(range.maximum);
}

// What is wrong with a pair of limits whatever the instrument holds.
std::optional<UsageProblem> LimitPairProblem(int channel, size_t family, LimitPair pair, FieldRange range)
{
    // The range is checked before the order, so a pair that breaks both rules is reported for its
    // range. Equal limits pass: 50,50 is accepted, 40,50 is not.
    if (!range.contains(pair.upper) || !range.contains(pair.lower))
        return LimitsOutsideRange(channel, family, range);
    if (pair.upper < pair.lower)
        return QStringLiteral("--ch%1-%2 takes the upper limit first: %3 is below %4.")
            .arg(channel + 1)
            .arg(QLatin1String(kLimitFamilies[family]))
            .arg(pair.upper)
            .arg(pair.lower);
    return std::nullopt;
}

// A date and time the date and hour fields can hold.
std::optional<DateTime> ParseFieldsTime(const QString &text)
{
    // The shape is required first, so other notations never reach fromText. A text with the right
    // shape can still yield nothing when fromText rejects it.
    return HasTimeShape(text) ? DateTime::fromText(text) : std::nullopt;
}

// Turns the arguments into a ConfigureRequest or the first problem found. The request is filled in
// place as a member, so an instance is meant for one parse, as RunConfigureCommand uses it.
class ConfigureParser
{
public:
    std::variant<ConfigureRequest, UsageProblem> parse(const QStringList &arguments)
    {
        for (const OptionSpec &spec : kOptions) {
            m_parser.addOption(spec.valueName
                    ? QCommandLineOption(QLatin1String(spec.name), QString(), QLatin1String(spec.valueName))
                    : QCommandLineOption(QLatin1String(spec.name)));
        }
        // parse() takes the first entry for the program name, hence the word put in front; without
        // it the command word would be swallowed. Unlike process(), it returns on an error instead
        // of ending the program.
        if (!m_parser.parse(QStringList { QStringLiteral("configure") } + arguments))
            return m_parser.errorText();
        const QStringList positional = m_parser.positionalArguments();
        if (positional.size() != 1 || !kCommands.contains(positional.first()))
            return QStringLiteral("expects one of general, logging or all.");
        // Valid because the check above has established that the word is in the list, so indexOf
        // cannot return -1.
        m_request.command = SetCommand(kCommands.indexOf(positional.first()));
        // Refuses a misplaced option instead of ignoring it: "general --interval ..." is an error,
        // since the interval row has its general flag off.
        for (const OptionSpec &spec : kOptions) {
            if (isSet(spec.name) && !belongs(spec))
                return QStringLiteral("--%1 does not belong to \"%2\".")
                    .arg(QLatin1String(spec.name), positional.first());
        }
        // Runs last because it reads values whose options are by then known to fit the command.
        if (const std::optional<UsageProblem> problem = readValues())
            return *problem;
        return m_request;
    }

private:
    bool isSet(const char *name) const { return m_parser.isSet(QLatin1String(name)); }
    QString value(const char *name) const { return m_parser.value(QLatin1String(name)); }
    // Relies on m_request.command, so parse sets that before the first call.
    bool belongs(const OptionSpec &spec) const
    {
        switch (m_request.command) {
        case SetCommand::General:
            return spec.general;
        case SetCommand::Logging:
            return spec.logging;
        case SetCommand::All:
            break;
        }
        return true;
    }
    // The second text is decoded as UTF-8 because the interval message contains Japanese
    // characters, which Latin-1 decoding would garble.
    static UsageProblem expected(const char *name, const char *what)
    {
        return QStringLiteral("--%1 expects %2.").arg(QLatin1String(name), QString::fromUtf8(what));
    }

    // Stops at the first bad value and returns its message. The request may be half filled by
    // then, but parse discards it and returns the problem alone.
    std::optional<UsageProblem> readValues()
    {
        ConfigureRequest &r = m_request;
        r.yes = isSet("yes");
        r.clearManual = isSet("clear-manual");
        if (isSet("clock")) {
            r.clock = value("clock");
            // The clock stays text and only its shape is checked here; the form receives it as
            // typed, as if entered in the window's field.
            if (*r.clock != kNow && !HasTimeShape(*r.clock))
                return expected("clock", "now or \"YYYY/MM/DD HH:MM\"");
        }
        if (isSet("resolution")) {
            const QString resolution = value("resolution");
            // Compared as text, so "1.0" is refused although it equals 1.
            if (resolution != QLatin1String("0.1") && resolution != QLatin1String("1"))
                return expected("resolution", "0.1 or 1");
            r.resolutionOption
                = resolution == QLatin1String("1") ? ResolutionOption::Coarse : ResolutionOption::Fine;
        }
        for (int channel = 0; channel < kChannelCount; ++channel) {
            // Option names count channels from 1. The table needs a sensor, tc and pt row for each
            // of the kChannelCount channels, because the parser does not know a name that was not
            // registered.
            const QByteArray sensor = "sensor" + QByteArray::number(channel + 1);
            if (isSet(sensor)) {
                const QString code = value(sensor);
                if (code != Sensor::R && code != Sensor::K && code != Sensor::T)
                    return expected(sensor, "R, K or T");
                // Has to be stored before the limits of the same channel are read, since the
                // thermocouple range below depends on it.
                r.sensorOption[size_t(channel)] = SensorOptionOf(code);
            }
            for (size_t family = 0; family < 2; ++family) {
                const QByteArray name = "ch" + QByteArray::number(channel + 1) + '-' + kLimitFamilies[family];
                if (!isSet(name))
                    continue;
                r.limits[family][size_t(channel)] = ParsePair(value(name));
                // An empty result here means the option was given but malformed; an option that
                // was not given has already been skipped above.
                if (!r.limits[family][size_t(channel)])
                    return expected(name, "UPPER,LOWER");
                // Pt limits have one fixed range, whereas thermocouple limits depend on the
                // sensor, known at this point only if it was given as an option.
                const FieldRange range
                    = family == 0 ? ThermocoupleRangeBeforehand(r.sensorOption[size_t(channel)]) : kPtRange;
                if (const std::optional<UsageProblem> problem
                    = LimitPairProblem(channel, family, *r.limits[family][size_t(channel)], range))
                    return problem;
            }
        }
        if (isSet("interval")) {
            const int code = IntervalCode(value("interval"));
            // A code outside 0 to kIntervalChoices - 1 is refused, which covers both unknown text
            // and codes beyond the selectable choices.
            if (code < 0 || code >= kIntervalChoices)
                return expected("interval", "an interval from 5秒 to 24時間");
            r.intervalIndex = code;
        }
        if (isSet("start")) {
            r.startNow = value("start") == kNow;
            r.start = ParseFieldsTime(value("start"));
            // Either form will do: "now" sets the flag, a date fills start, and anything else
            // leaves both unset and is refused.
            if (!r.startNow && !r.start)
                return expected("start", "now or a date and time \"YYYY/MM/DD HH:MM\"");
        }
        if (isSet("end")) {
            r.end = ParseFieldsTime(value("end"));
            if (!r.end)
                return expected("end", "a date and time \"YYYY/MM/DD HH:MM\"");
        }
        return std::nullopt;
    }

    QCommandLineParser m_parser;
    ConfigureRequest m_request;
};

// Puts the options into the form as an operator would into the window's
// fields, in the window's order: a sensor before its limits, the start before
// the end (a new start moves the end to the memory-full end).
std::optional<UsageProblem> ApplyRequest(const ConfigureRequest &r, SettingsForm &form, DateTime now)
{
    // "now" becomes the time passed in by the caller, in the format of the clock field; any other
    // text goes in unchanged.
    if (r.clock)
        form.clockText = *r.clock == kNow ? ClockFieldText(now) : *r.clock;
    if (r.resolutionOption)
        form.resolutionOption = *r.resolutionOption;
    if (r.clearManual)
        form.memoryOption = MemoryOption::Clear;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (r.sensorOption[size_t(channel)])
            form.selectSensor(channel, *r.sensorOption[size_t(channel)]);
        // The limits are checked against the range the form holds after any sensor choice above.
        // This catches values that passed the parser's wider check because the sensor was not
        // named on the command line.
        for (size_t family = 0; family < 2; ++family) {
            const std::optional<LimitPair> &pair = r.limits[family][size_t(channel)];
            if (!pair)
                continue;
            // The lower limit is reached as the upper index plus 1, so each lower entry has to
            // directly follow its upper one in the alarm array.
            const int upperIndex = family == 0 ? AlarmIndex::TcUpper : AlarmIndex::PtUpper;
            AlarmField &upper = form.alarms[size_t(channel)][size_t(upperIndex)];
            AlarmField &lower = form.alarms[size_t(channel)][size_t(upperIndex + 1)];
            // Both values are checked before either is stored, so a refused pair leaves its two
            // fields as they were. Earlier options may already have changed the form, which is why
            // the caller must not run the command after a problem.
            if (!upper.range.contains(pair->upper) || !lower.range.contains(pair->lower))
                return LimitsOutsideRange(channel, family, upper.range);
            upper.value = pair->upper;
            lower.value = pair->lower;
        }
    }
    if (r.intervalIndex)
        form.selectInterval(*r.intervalIndex, now);
    if (r.startNow) {
        // No date is set in this case; the option alone tells the form to start at once.
        form.selectStartOption(StartOption::Immediate, now);
    } else if (r.start) {
        // The reserved option is selected first and the date and time are filled in after it, as
        // an operator would do in the window.
        form.selectStartOption(StartOption::Reserved, now);
        form.setStart(r.start->toDateText(), r.start->time().hour(), r.start->time().minute(), now);
    }
    // Comes last so that the end given by the operator replaces the one the interval or start
    // handling may have put into the form.
    if (r.end)
        form.setEnd(*r.end);
    return std::nullopt;
}

// What the settings command checks before the settings window opens: the
// instrument takes settings (operating mode 2) and is not logging. Where the
// window would show the read-only view instead, there is nothing to configure.
int RequireSettingsAccepted()
{
    SettingsAccessJob job;
    // A failed job returns its own message number, so the access value is read only after a job
    // that succeeded. Zero means settings are accepted.
    if (const int result = RunLinkJob(job))
        return result;
    return job.access() == SettingsAccess::Editable ? 0 : MessageNumber::SettingsNotAccepted;
}

// Goes from the access check through the opening read and the filled form to the write command.
// Each stage returns early on failure, so runCommand is reached only with a form that took all the
// options.
int Configure(const ConfigureRequest &request)
{
    // Declared first and therefore destroyed last, so it answers for every job and message in this
    // function.
    ConfirmingPrompts prompts(request.yes);
    StderrProgress progress;
    progress.begin(JobLabel::StatusRead);
    if (const int refused = RequireSettingsAccepted())
        return FailVerb(InstrumentFailureLine(refused));
    SettingsOpeningJob opening(SettingsWaits {}, false);
    if (const int failure = RunLinkJob(opening)) {
        ShowMessage(failure);
        return ExitStatus::Failure;
    }
    SettingsEditor editor;
    // Fills the form from the instrument's records before the options are applied; in the other
    // order the records would overwrite the operator's values.
    editor.takeOpening(opening.records());
    // The second round of limit checks. A refusal here is still a usage error, though the
    // instrument has already been read.
    if (const std::optional<UsageProblem> problem = ApplyRequest(request, editor.form(), CurrentDateTime()))
        return VerbUsageError(QStringLiteral("configure"), *problem);
    // Handed to the editor so that it can run link jobs without knowing about the console. An
    // empty label leaves the progress display as it is. The job's result is dropped here; the
    // outcome is taken from what runCommand returns.
    const auto runJob = [&progress](LinkJob &job, const QString &progressLabel) {
        if (!progressLabel.isEmpty())
            progress.begin(progressLabel);
        (void)RunLinkJob(job);
    };
    const bool written = editor.runCommand(request.command, runJob).written;
    // Explains a run in which a question was answered No for lack of --yes; the exit status still
    // depends on written alone.
    if (prompts.declined)
        QTextStream(stderr) << "configure: not confirmed, nothing was written (--yes confirms)." << Qt::endl;
    return written ? ExitStatus::Success : ExitStatus::Failure;
}

} // namespace

int RunSettingsCommand(const QStringList &arguments)
{
    if (!PositionalArguments(QStringLiteral("settings"), arguments, 0, QStringLiteral("no arguments")))
        return ExitStatus::Usage;
    // Reads for viewing and needs no prompts object, unlike Configure.
    SettingsReadJob job;
    if (const int result = RunLinkJob(job))
        return FailVerb(InstrumentFailureLine(result));
    QTextStream out(stdout);
    // The form is built by forViewing from the records just read, and the lines come from that
    // form, not from the raw records.
    for (const QString &line : SettingsViewLines(SettingsForm::forViewing(job.records(), CurrentDateTime())))
        out << line << '\n';
    return ExitStatus::Success;
}

int RunConfigureCommand(const QStringList &arguments)
{
    // Every option is checked before the instrument is asked anything.
    const auto parsed = ConfigureParser().parse(arguments);
    // The variant holds its own copy of the request or the problem, so it outlives the temporary
    // parser that produced it.
    if (const UsageProblem *usage = std::get_if<UsageProblem>(&parsed))
        return VerbUsageError(QStringLiteral("configure"), *usage);
    return Configure(std::get<ConfigureRequest>(parsed));
}
