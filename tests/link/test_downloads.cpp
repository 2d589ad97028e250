// The download jobs and the download verb, end to end over a pseudo-terminal
// against the substitute instrument.

#include "core/temperature.h"
#include "documents/data_file.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/downloads.h"
#include "link/status_jobs.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "services/app_state.h"
#include "services/message_catalog.h"
#include "services/ui_hooks.h"
#include "support/command_line_run.h"
#include "support/program_reset.h"
#include "support/run_job.h"
#include "support/scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// SetUp gives each of these numbers a catalog text, and shown() looks for that text. A test that
// expects another number must add it here first. As shown() searches by substring, no number may
// be the beginning of another: 110 would also match "message 1102".
const QList<int> kCatalogNumbers = { 513, 1102, 1103, 1105, 1199, 1300, 8021 };

QString CatalogText(int number) { return QStringLiteral("message %1").arg(number); }

// EXPECT is used because gtest's ASSERT macros need a function that returns void. When the
// scenario can't be loaded, the test is marked failed and goes on with an empty one.
Scenario NamedScenario(const char *name)
{
    std::optional<Scenario> scenario = LoadScenario(QString::fromLatin1(name));
    EXPECT_TRUE(scenario) << name;
    return scenario.value_or(Scenario{});
}

// Records what a job asks of the windows, and lets a test act at a given
// progress value (press Cancel, pull the plug).
class RecordingHooks : public UiHooks
{
public:
    // Registers itself for its own lifetime, and the destructor takes it out again. The tests
    // declare it before the job, so it is destroyed after the job that reports to it.
    RecordingHooks() { SetUiHooks(this); }
    ~RecordingHooks() override { SetUiHooks(nullptr); }

    // One entry per call, so comparing a whole list also checks how often and in which order the
    // job reported.
    QList<int> maxima, values, menuModes;
    std::function<void(int)> onValue;
    bool cancel = false;

    void showProgressMax(int n) override { maxima.append(n); }
    void showProgressValue(int n) override
    {
        // The value is recorded before the callback runs, so it is in the list even when the
        // callback cancels the job or silences the instrument.
        values.append(n);
        if (onValue)
            onValue(n);
    }
    void setMenuMode(MenuMode mode) override { menuModes.append(int(mode)); }
    bool cancelPressed() const override { return cancel; }
};

// Runs the job as the progress dialog does: its progress and Cancel through
// the hooks, the message of its failure shown; true when it succeeded.
bool RunShowing(LinkJob &job)
{
    // The job has to be tied to the hooks before it runs, or the first progress values would be
    // missed.
    ReportThroughUiHooks(job);
    const int result = RunJobToEnd(job);
    // Called for success too: result 0 brings up no box, which the tests with an empty
    // prompts.shown rely on.
    ShowMessage(result);
    return result == 0;
}

// Gives each test a freshly reset program, a settings file in a temporary folder and, once
// connect() is called, an instrument of its own. TearDown() runs before the members are destroyed,
// so the reset happens while the folder and the instrument still exist.
class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // App() and Link() are shared by the whole program, so the reset comes first; done later,
        // it could undo the catalog and settings prepared below.
        ResetProgramForTesting();
        for (int number : kCatalogNumbers)
            App().Catalog.set(number, CatalogText(number), MessageStyle::Exclamation);
        ASSERT_TRUE(m_folder.isValid());
        QFile ini(m_folder.filePath(QStringLiteral("LX7000.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[MAIN]\r\nCOMM_PORT=4\r\n");
        // Closed before the settings get its path, so that the buffered lines are on disk when
        // they are read.
        ini.close();
        App().Settings.setFilePath(ini.fileName());
        App().Settings.setSection(QStringLiteral("MAIN"));
        // On Linux, Qt derives the per-user data folder from this variable; pointing it into the
        // temporary folder keeps the user's own data out of the tests.
        qputenv("XDG_DATA_HOME", m_folder.filePath(QStringLiteral("data")).toLocal8Bit());
    }
    void TearDown() override { ResetProgramForTesting(); }

    // Starts the instrument and points the link at it.
    DemoInstrument &connect(Scenario scenario)
    {
        // A second call destroys the earlier instrument, so a reference returned before it must no
        // longer be used.
        m_instrument = std::make_unique<DemoInstrument>(std::move(scenario));
        EXPECT_TRUE(m_instrument->start()) << m_instrument->errorText().toStdString();
        Link().setPort(std::make_unique<SerialTransport>(m_instrument->devicePath()));
        return *m_instrument;
    }
    QStringList requests()
    {
        // The lambda returns by value, so the caller gets a copy of the log that later requests
        // don't change.
        return m_instrument->withModel([](InstrumentModel &model) { return model.requestLog(); });
    }
    // Searches every box shown so far in the test, not just the last one. Tests that run several
    // jobs therefore expect a different number from each.
    bool shown(int number) const { return prompts.shownTexts().join(u'\n').contains(CatalogText(number)); }
    QString path(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    ScriptedPrompts prompts;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<DemoInstrument> m_instrument;
};

// RS5000 yields the count, 3, and RS5001 to RS5003 the entries, so three entries take four RS5
// requests. The progress maximum is the count and not the number of requests.
TEST_F(DownloadTest, ManualDownloadRequestsTheCountThenEachEntryOnce)
{
    connect(NamedScenario("normal"));
    RecordingHooks hooks;

    ManualDownloadJob job;
    ASSERT_TRUE(RunShowing(job));

    EXPECT_EQ(requests(), (QStringList{"RY1---", "RS1---", "RS5000", "RS5001", "RS5002", "RS5003"}));
    EXPECT_EQ(hooks.menuModes, QList<int>{3});
    EXPECT_EQ(hooks.maxima, QList<int>{3});
    EXPECT_EQ(hooks.values, (QList<int>{1, 2, 3}));
    const ManualDataSet &set = job.dataSet();
    EXPECT_EQ(set.Header.DataCount, 3);
    EXPECT_TRUE(set.Header.ModelText.startsWith(QStringLiteral("TDL6810")));
    EXPECT_DOUBLE_EQ(set.Header.Resolution, 0.1);
    EXPECT_EQ(set.Rows[1].No, 1);
    EXPECT_EQ(set.Rows[1].Time, DateTime::fromParts(2024, 5, 1, 8, 0, 0));
    EXPECT_EQ(set.Rows[3].Time, DateTime::fromParts(2024, 5, 1, 8, 20, 0));
    EXPECT_EQ(set.Rows[3].Ch1Sensor, QStringLiteral("R"));
    EXPECT_DOUBLE_EQ(set.Rows[3].Ch1Value, 812.0);
    EXPECT_TRUE(set.Rows[3].Ch2NoValue);
    // Rows are counted from 1, and No stays 0 in a row that was not filled, so the row after the
    // last entry shows where the data end.
    EXPECT_EQ(set.Rows[4].No, 0);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(DownloadTest, FullMemoryAsksFor99EntriesAndCancelKeepsTheEntriesRead)
{
    Scenario scenario = NamedScenario("normal");
    scenario.state.manual.resize(kMaxManualEntries, scenario.state.manual.front());
    // The count byte says 0 although the memory is full. The job must take this as
    // kMaxManualEntries and not as an empty memory, as the progress maximum below shows.
    scenario.state.manualCountByte = 0;
    connect(std::move(scenario));
    RecordingHooks hooks;
    hooks.onValue = [&hooks](int value) {
        // A progress value is reported before its entry is requested. Value 3 sets cancel, so
        // RS5003 is never sent: RS5002 stays the last request, row 2 is kept and row 3 keeps No 0.
        if (value == 3)
            hooks.cancel = true; // Cancel pressed while entry 2 was read
    };

    ManualDownloadJob job;
    EXPECT_FALSE(RunShowing(job));

    EXPECT_EQ(hooks.maxima, QList<int>{kMaxManualEntries});
    EXPECT_EQ(requests().last(), QStringLiteral("RS5002"));
    EXPECT_TRUE(shown(1199));
    EXPECT_EQ(job.dataSet().Rows[2].No, 2);
    EXPECT_EQ(job.dataSet().Rows[3].No, 0);
}

TEST_F(DownloadTest, EmptyMemoriesEndTheJobsWithTheirNumbers)
{
    connect(NamedScenario("empty_memories"));

    ManualDownloadJob manual;
    EXPECT_FALSE(RunShowing(manual));
    EXPECT_TRUE(shown(1300));
    LoggedDownloadJob logged;
    EXPECT_FALSE(RunShowing(logged));
    EXPECT_TRUE(shown(1105));
    // The jobs must stop at the count: no logged page and no first manual entry may be asked for.
    // RS5000 is left out of the check because it is the request for the count itself.
    for (const QString &request : requests())
        EXPECT_FALSE(request.startsWith(QStringLiteral("RS6")) || request == QStringLiteral("RS5001")) << request.toStdString();
}

// The instrument hands out 20 samples a page, so 45 samples need three: RS6000 for 1 to 20, RS6001
// for 21 to 40 and RS6002 for 41 to 45. Progress counts pages here, not samples.
TEST_F(DownloadTest, LoggedDownloadReadsPagesUpToTheLastWithTimesAndMissingSamples)
{
    connect(NamedScenario("normal"));
    RecordingHooks hooks;

    LoggedDownloadJob job;
    ASSERT_TRUE(RunShowing(job));

    EXPECT_EQ(requests(), (QStringList{"RY1---", "RS1---", "RS3---", "RS6000", "RS6001", "RS6002"}));
    EXPECT_EQ(hooks.maxima, QList<int>{3});
    const LoggedDataSet &set = job.dataSet();
    const LoggedDataHeader &header = set.Header;
    EXPECT_EQ(header.DataCount, 45);
    EXPECT_EQ(header.StartTime, DateTime::fromParts(2024, 5, 1, 9, 0, 0));
    EXPECT_EQ(set.Rows[1].Time, header.StartTime);
    EXPECT_EQ(set.Rows[45].No, 45);
    // Sample n lies n - 1 intervals after the start: row 1 has the start time itself and row 45 is
    // 44 intervals later.
    EXPECT_EQ(set.Rows[45].Time, AddIntervals(header.StartTime, header.IntervalText, 44));
    EXPECT_GT(set.Rows[45].Time, set.Rows[44].Time);
    EXPECT_EQ(set.Rows[46].No, 0);
    int missing = 0;
    for (int no = 1; no <= 45; ++no) {
        if (set.Rows[no].Ch2NoValue) {
            ++missing;
            // A missing sample is marked twice, by its flag and by kLoggedMissing as its value,
            // and both have to agree.
            EXPECT_DOUBLE_EQ(set.Rows[no].Ch2Value, kLoggedMissing);
        }
        EXPECT_FALSE(set.Rows[no].Ch1NoValue);
    }
    EXPECT_EQ(missing, 1);
    // CH1 logged with a thermocouple, CH2 with Pt: each takes its own limits.
    EXPECT_DOUBLE_EQ(header.Ch1UpperLimit, 120.0);
    EXPECT_DOUBLE_EQ(header.Ch1LowerLimit, -20.0);
    EXPECT_DOUBLE_EQ(header.Ch2UpperLimit, 55.0);
    EXPECT_DOUBLE_EQ(header.Ch2LowerLimit, 2.5);
    EXPECT_TRUE(header.BatteryAlarmTime.isZero());
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// Notes how many pages had been requested when a message box came up.
class PageCountingPrompts : public ScriptedPrompts
{
public:
    // Must be set before the first message comes up, since calling an empty std::function throws.
    std::function<int()> pagesRequested;
    QList<int> pagesAtMessage;

    int message(const QString &prompt, int style, const QString &title) override
    {
        // Counted before the base class handles the box, so it gives the pages requested at the
        // moment the message appears.
        pagesAtMessage.append(pagesRequested());
        return ScriptedPrompts::message(prompt, style, title);
    }
};

// The alarm has to come up before the first RS6 request, hence the single count of 0. The download
// still goes on afterwards and brings all 30 samples.
TEST_F(DownloadTest, BatteryAlarmIsToldOnceBeforeThePages)
{
    connect(NamedScenario("battery_alarm"));
    // Created after the fixture's prompts, it takes over the message boxes, so the alarm is looked
    // for here and not in prompts.
    PageCountingPrompts alarmPrompts;
    alarmPrompts.pagesRequested = [this] { return int(requests().filter(QStringLiteral("RS6")).size()); };

    LoggedDownloadJob job;
    ASSERT_TRUE(RunShowing(job));

    ASSERT_EQ(alarmPrompts.shown.size(), 1);
    EXPECT_EQ(alarmPrompts.pagesAtMessage, QList<int>{0});
    EXPECT_EQ(alarmPrompts.shown[0].prompt, QStringLiteral("2024/05/01 10:30:15にバッテリ電圧警報がありました"));
    // The style holds more than the icon, so the mask picks out the icon bits before the
    // comparison.
    EXPECT_EQ(alarmPrompts.shown[0].style & MessageStyle::IconMask, MessageStyle::Exclamation);
    EXPECT_EQ(job.dataSet().Header.BatteryAlarmTime, DateTime::fromParts(2024, 5, 1, 10, 30, 15));
    EXPECT_EQ(job.dataSet().Header.DataCount, 30);
}

TEST_F(DownloadTest, InstrumentFallingSilentKeepsThePagesReadAndTheLinkUsable)
{
    DemoInstrument &instrument = connect(NamedScenario("normal"));
    RecordingHooks hooks;
    hooks.onValue = [&instrument](int page) {
        // Value 2 is reported before the second page is requested, so the fault hits that page and
        // only the first one, samples 1 to 20, arrives.
        if (page == 2)
            instrument.withModel([](InstrumentModel &model) { model.faults().push_back(FaultRule{}); });
    };

    LoggedDownloadJob failing;
    EXPECT_FALSE(RunShowing(failing));

    EXPECT_TRUE(shown(513));
    // The header's count is cut to what was really read, 20 instead of the 45 announced, so that
    // whoever uses the set doesn't run into empty rows.
    EXPECT_EQ(failing.dataSet().Header.DataCount, 20);
    EXPECT_EQ(failing.dataSet().Rows[20].No, 20);
    EXPECT_EQ(failing.dataSet().Rows[21].No, 0);
    EXPECT_FALSE(Link().port()->isOpen());

    // The callback has to go before the second run, or page 2 would add the fault again.
    hooks.onValue = nullptr;
    instrument.withModel([](InstrumentModel &model) { model.faults().clear(); });
    LoggedDownloadJob again;
    EXPECT_TRUE(RunShowing(again));
    EXPECT_EQ(again.dataSet().Header.DataCount, 45);
}

TEST_F(DownloadTest, PortThatCannotOpenEndsWith8021BeforeAnyRequest)
{
    Link().setPort(std::make_unique<SerialTransport>(path("no-such-tty")));

    ManualDownloadJob manual;
    EXPECT_FALSE(RunShowing(manual));
    // Two boxes come up: the first names the device that could not be opened, the second is the
    // message for the job's result, 8021.
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_TRUE(prompts.shown.first().prompt.contains(path("no-such-tty"))) << "the missing device is named";
    EXPECT_TRUE(shown(8021));
    LoggedDownloadJob logged;
    EXPECT_FALSE(RunShowing(logged));
    EXPECT_EQ(manual.dataSet().Header.DataCount, 0);
}

TEST_F(DownloadTest, StatusJobsSayWhichSettingsWindowOpensAndWhetherMonitoringMayStart)
{
    DemoInstrument &instrument = connect(NamedScenario("normal"));
    const auto setState = [&instrument](int operatingMode, int modeIndex) {
        instrument.withModel([=](InstrumentModel &model) {
            model.state().operatingMode = operatingMode;
            model.state().modeIndex = modeIndex;
        });
    };
    // Returns success and access together. After a failure only the first half is compared, as the
    // access then says nothing.
    const auto readAccess = [] {
        SettingsAccessJob job;
        const bool succeeded = RunShowing(job);
        return std::pair(succeeded, job.access());
    };
    // With showing, the result is 1 for a failure whose message was shown; without it, the job's
    // own number comes back and no result message is shown. That is why the same check gives 1 in
    // one place and 8021 in another.
    const auto checkMonitor = [](bool showing) {
        MonitorCheckJob job;
        return showing ? int(!RunShowing(job)) : RunJobToEnd(job);
    };
    ASSERT_EQ(readAccess(), std::pair(true, SettingsAccess::Editable));
    EXPECT_EQ(requests(), (QStringList { "RS1---", "RS3---" }));
    EXPECT_EQ(checkMonitor(false), 0);

    setState(2, 1); // about to log: the instrument refuses changes
    EXPECT_FALSE(readAccess().first);
    EXPECT_TRUE(shown(1103));

    setState(1, 0);
    ASSERT_EQ(readAccess(), std::pair(true, SettingsAccess::ReadOnly));
    // Skips the five requests made before: two by the first access check and three by the monitor
    // check and the refused access check together. The read-only case also asks RS2, which the
    // editable case didn't need.
    EXPECT_EQ(requests().mid(5), (QStringList { "RS1---", "RS2---", "RS3---" }));
    EXPECT_EQ(checkMonitor(true), 1);
    EXPECT_TRUE(shown(1102));

    Link().setPort(std::make_unique<SerialTransport>(path("no-such-tty")));
    EXPECT_EQ(checkMonitor(false), 8021);
    SettingsAccessJob access;
    EXPECT_EQ(RunJobToEnd(access), 8021);
}

// Runs the verb with both kinds of output in one call, then reads the files back from disk, so
// that saving is covered as well as the transfer.
TEST_F(DownloadTest, DownloadVerbSavesBothSetsAsTheWindowsWould)
{
    const DemoInstrument &instrument = connect(NamedScenario("wrapped_manual"));
    const QString manualPath = path("wrapped.LX2");
    const QString loggedPath = path("logged.csv");

    EXPECT_EQ(RunCommandLine({ "download", "--manual", manualPath, "--device", instrument.devicePath(),
                  "--logged", loggedPath }),
        0);

    std::optional<AnyDataSet> opened;
    ASSERT_TRUE(OpenDataFile(manualPath, opened));
    ASSERT_TRUE(opened.has_value());
    const ManualDataSet &manual = std::get<ManualDataSet>(*opened);
    EXPECT_EQ(manual.Header.FileName, QStringLiteral("wrapped"));
    QList<int> order;
    for (int i = 1; i <= manual.Header.DataCount; ++i)
        order.append(manual.Rows[i].No);
    // The row index is the place in the saved set, while No is the entry's own number. In a
    // wrapped memory the two differ, and saving must keep this order.
    EXPECT_EQ(order, (QList<int>{2, 1, 5, 4, 3}));
    EXPECT_EQ(manual.Header.Ch1MaxNo, 2);
    EXPECT_EQ(manual.Header.Ch1MinNo, 3);

    QFile csv(loggedPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The csv was opened without QIODevice::Text, which would turn each CR LF into a single LF and
    // leave nothing to count.
    EXPECT_GT(csv.readAll().count("\r\n"), 20);
}

// Status 1 stands for a download that failed with a message, status 2 for arguments the verb
// refuses before any download.
TEST_F(DownloadTest, DownloadVerbExitStatuses)
{
    connect(NamedScenario("empty_memories"));
    // The cast holds because connect() has just installed a SerialTransport. The path is copied
    // before the cases run, so they don't depend on what the verb does to the link.
    const QString device = Link().port() ? static_cast<SerialTransport *>(Link().port())->devicePath()
                                               : QString();
    const struct {
        QStringList arguments;
        int status;
    } cases[] = {
        {{"--device", device, "--manual", path("m.LX2")}, 1},  // 1300
        {{"--device", device, "--logged", path("l.LX1")}, 1},  // 1105
        {{"--device", device}, 2},                             // nothing to do
        {{"--port", "17", "--manual", path("m.LX2")}, 2},
        {{"--demo", "--port", "3", "--manual", path("m.LX2")}, 2},
        {{"--manual", path("m.LX2"), "extra"}, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RunCommandLine(QStringList { "download" } + c.arguments), c.status)
            << c.arguments.join(u' ').toStdString();
    // Four of the cases name this path, one with an empty memory and three with refused arguments;
    // none may leave a file behind.
    EXPECT_FALSE(QFile::exists(path("m.LX2")));
    EXPECT_FALSE(QFile::exists(path("l.LX1")));
}

} // namespace
