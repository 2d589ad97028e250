/*
 * Builds a known world around the substitute instrument and takes it down again. The constructor
 * resets the program, fills the catalog, starts the instrument and only then gives its device path
 * to the link. Each recorded wait notes how many requests had been served, and timeline() uses
 * that count to merge waits and requests. The "#number" texts let shownNumbers() read back which
 * messages appeared.
 */
#include "settings_bench.h"

#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "services/app_state.h"
#include "services/message_catalog.h"
#include "support/program_reset.h"
#include "support/run_job.h"

#include <QRegularExpression>

namespace {

// Every message the settings commands may show, texts "#number" so that the
// prompts tell which was shown.
const QList<int> kMessages = { 513, 519, 533, 534, 910, 912, 1103, 1600, 1601, 1602, 1603, 1604, 1605, 1606,
    1607, 1608, 1609, 1610, 8021 };

int StyleOf(int number)
{
    if (number >= 1600 && number <= 1602)
        return MessageStyle::YesNo | MessageStyle::Question;
    return number == 534 ? MessageStyle::Information : MessageStyle::Exclamation;
}

} // namespace

DateTime At(int year, int month, int day, int hour, int minute, int second)
{
    // The parts must form a real date and time, because the result is dereferenced unchecked.
    return *DateTime::fromParts(year, month, day, hour, minute, second);
}

std::optional<InstrumentStatus> ReadOpening(SettingsWaits waits)
{
    SettingsOpeningJob job(std::move(waits), false);
    // A job's result is 0 on success and otherwise the number of the message to show.
    if (const int failure = RunJobToEnd(job)) {
        ShowMessage(failure);
        return std::nullopt;
    }
    return job.records();
}

SettingsBench::SettingsBench(const QString &scenario, DateTime now_)
    : instrument(*LoadScenario(scenario))
    , now(now_)
{
    ResetProgramForTesting();
    for (int number : kMessages)
        App().Catalog.set(number, QStringLiteral("#%1").arg(number), uint8_t(StyleOf(number)));
    if (!instrument.start())
        qFatal("the substitute instrument does not start: %s", qPrintable(instrument.errorText()));
    Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
    // The clock reads the member at each call, so a test can move time by assigning bench.now.
    SetClockSource([this] { return now; });
}

SettingsBench::~SettingsBench()
{
    // The clock source points into this bench and must go before the bench does.
    SetClockSource({});
    ResetProgramForTesting();
}

QStringList SettingsBench::requests()
{
    return model([](InstrumentModel &m) { return m.requestLog(); });
}

QStringList SettingsBench::timeline()
{
    const QStringList served = requests();
    QStringList merged;
    qsizetype next = 0;
    // With requests A and B and a wait noted after 1 request, the result is A, the wait, B.
    for (const Wait &wait : m_waits) {
        for (; next < wait.afterRequests; ++next)
            merged << served[next];
        merged << wait.text;
    }
    for (; next < served.size(); ++next)
        merged << served[next];
    return merged;
}

void SettingsBench::record(const QString &text)
{
    m_waits.append({ requests().size(), text });
}

SettingsWaits SettingsBench::recordedWaits()
{
    return { [this](int ms) {
                // The returned 0 makes the pause last no time.
                record(QStringLiteral("pause %1").arg(ms));
                return 0;
            },
        [this] {
            record(QStringLiteral("memory clear"));
            return 0;
        } };
}

void RunEachJobToEnd(LinkJob &job, const QString &)
{
    (void)RunJobToEnd(job);
}

QList<int> SettingsBench::shownNumbers() const
{
    static const QRegularExpression number(QStringLiteral("^#(\\d+)"));
    QList<int> numbers;
    for (const QString &text : prompts.shownTexts()) {
        if (const auto match = number.match(text); match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    return numbers;
}
