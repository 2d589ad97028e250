// The crash journal: what it keeps, what a cut-off last line does, which
// journals count as abandoned, its lifecycle around saves, and its writes
// away from the sampling (a held sync, a failing one).

#include "monitor_samples.h"

#include "../core/date_time_printer.h"
#include "monitor/monitor_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty. ParseJournal finds no sample in that, so the
    // calling test fails at its own check of the result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MonitorJournalTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Records every sample of session.
    void recordAll(MonitorJournal &journal, const MonitorSession &session)
    {
        // Sample numbers start at 1, and record is called once for each, as a run would do it.
        for (int no = 1; no <= session.keptCount(); ++no)
            ASSERT_TRUE(journal.record(session.data(), graph, no));
        // record merely hands a sample over, so a test has to flush before it reads the file.
        // Without this the last lines might not be there yet.
        ASSERT_TRUE(journal.flush());
    }

    QTemporaryDir folder;
    MonitorGraphSettings graph;
};

TEST_F(MonitorJournalTest, KeepsEverySampleAndTheHeader)
{
    MonitorSession session = SessionWith({ { 21.5, std::nullopt }, {}, {} }, true);
    session.header().FileName = QStringLiteral("PC_名前");
    // The quotes, the comma and above all the line break are deliberate. The journal keeps one
    // record to a line, so a break inside the text must not end the record early.
    session.header().Comment = QStringLiteral("炉の前, \"引用\"\n二行目");
    // The graph settings are changed from what the fixture starts with, so that a journal which
    // failed to store them would be noticed.
    graph.AutoRange = false;
    graph.ColorCh1 = 255;
    MonitorJournal journal(folder.path());
    recordAll(journal, session);
    // The owner's own permissions are masked out, and none may be left for the group or for
    // others.
    const QFile::Permissions others
        = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(journal.path()) & others, QFile::Permissions()) << "owner-only";

    const std::optional<RecoveredMonitorRun> run = ParseJournal(ReadAll(journal.path()));
    ASSERT_TRUE(run);
    const MonitorDataHeader &h = run->data.Header;
    EXPECT_EQ(h.FileName, session.data().Header.FileName);
    EXPECT_EQ(h.Comment, session.data().Header.Comment);
    EXPECT_EQ(h.IntervalSeconds, 1);
    // Compared exactly: 0.1 has to come back from the text as the same double.
    EXPECT_EQ(h.Resolution, 0.1);
    EXPECT_EQ(h.KeptCount, 3);
    EXPECT_FALSE(run->graph.AutoRange);
    EXPECT_EQ(run->graph.ColorCh1, 255);
    for (int i = 1; i <= 3; ++i) {
        const MonitorDataRow &kept = session.data().Rows[i], &back = run->data.Rows[i];
        EXPECT_EQ(back.No, kept.No);
        EXPECT_EQ(back.Time, kept.Time);
        EXPECT_EQ(back.Ch1Value, kept.Ch1Value);
        EXPECT_EQ(back.Ch2Invalid, kept.Ch2Invalid);
        EXPECT_EQ(back.Ch2Sensor, kept.Ch2Sensor);
        EXPECT_EQ(back.Mark, kept.Mark);
    }
}

TEST_F(MonitorJournalTest, ACutOffOrDamagedLineLosesOnlyItself)
{
    const MonitorSession session = RisingSession(4);
    MonitorJournal journal(folder.path());
    recordAll(journal, session);
    QByteArray text = ReadAll(journal.path());
    // The intact text is kept, because the line below damages the working copy and the later cases
    // need a good one.
    const QByteArray whole = text;

    text.append(R"({"r":[5,38)"); // the writer died inside the line
    std::optional<RecoveredMonitorRun> run = ParseJournal(text);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.KeptCount, 4);

    // Index 0 is the heading, 1 the header and 2 the first sample, so sample 3 is at index 4.
    QList<QByteArray> lines = whole.split('\n');
    lines[4] = "garbage"; // the line of sample 3
    run = ParseJournal(lines.join('\n'));
    ASSERT_TRUE(run);
    // The count stays at 4 because the gap between samples 2 and 4 is filled with a failed row.
    // That row's time cannot come from the damaged line, yet it has to match the original.
    EXPECT_EQ(run->data.Header.KeptCount, 4);
    EXPECT_TRUE(run->data.Rows[3].Failed) << "a lost sample comes back as failed";
    EXPECT_EQ(run->data.Rows[3].Time, session.data().Rows[3].Time);

    EXPECT_FALSE(ParseJournal(whole.left(whole.indexOf('\n') + 1))) << "no sample: nothing to recover";

    // Numbers far apart keep the last 10000, up to the largest number there is.
    const QByteArray farApart = whole.left(whole.indexOf('\n') + 1)
        + R"({"r":[2147483647,0,1,2,"K","K",false,false,false,0]})" + '\n'
        + R"({"r":[1,0,1,2,"K","K",false,false,false,0]})" + '\n';
    // The lines are also out of order here. The window ends at 2147483647, the largest int, and
    // starts at 2147473648, so sample 1 falls outside it. Code that counted one past the end would
    // overflow.
    run = ParseJournal(farApart);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.KeptCount, 10000);
    EXPECT_EQ(run->data.Rows[10000].No, 2147483647);
    EXPECT_FALSE(ParseJournal("not a journal\n"));
}

TEST_F(MonitorJournalTest, OnlyJournalsNoProgramHoldsAreAbandoned)
{
    const MonitorSession session = RisingSession(2);
    // Held by pointer so that the test can end the writer at a chosen moment.
    auto running = std::make_unique<MonitorJournal>(folder.path());
    recordAll(*running, session);
    // Copied now, since the path is still needed after the journal object is gone.
    const QString path = running->path();
    EXPECT_TRUE(AbandonedJournals(folder.path()).isEmpty()) << "its writer still runs";

    // Destroying the journal gives up its hold on the file but leaves the file in place, just as a
    // program that ended without saving would.
    running.reset(); // the writer is gone without discarding it
    EXPECT_EQ(AbandonedJournals(folder.path()), QStringList { path });

    MonitorJournal adopted(folder.path());
    // Adopting takes hold of the file, so it no longer counts as abandoned. The discard that
    // follows then deletes the adopted file.
    ASSERT_TRUE(adopted.adopt(path));
    EXPECT_TRUE(AbandonedJournals(folder.path()).isEmpty());
    adopted.discard();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(MonitorJournalTest, ASavedDataSetLeavesNoJournalUntilItsNextSample)
{
    MonitorSession session = RisingSession(3);
    MonitorJournal journal(folder.path());
    recordAll(journal, session);
    journal.discard(); // saved
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    session.addSample(SampleKind::Tick, Answered({}), kRunStart);
    // After the discard no file exists, so this call has to begin a new one. It is told only of
    // sample 4 and must fetch the three earlier ones from the session data.
    ASSERT_TRUE(journal.record(session.data(), graph, 4));
    ASSERT_TRUE(journal.flush());
    const std::optional<RecoveredMonitorRun> run = ParseJournal(ReadAll(journal.path()));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.KeptCount, 4) << "the new journal holds the earlier samples too";
}

TEST_F(MonitorJournalTest, AppearsUnderItsNameOnlyOnceLocked)
{
    // A starting program takes an unlocked journal for abandoned: it is
    // created and locked under another name, then renamed into view.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is set up before the journal exists, so that neither the creation nor the rename
    // can be missed.
    ASSERT_GE(
        ::inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_CREATE | IN_MOVED_TO), 0);
    MonitorJournal journal(folder.path());
    recordAll(journal, RisingSession(1));

    QStringList created, renamedTo;
    // The buffer is read as inotify_event structures further down, so it needs their alignment.
    alignas(inotify_event) char events[4096];
    // The descriptor does not block: once the events are used up, read returns -1 and the loop
    // ends instead of waiting for more.
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (const char *at = events; at < events + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            (event->mask & IN_CREATE ? created : renamedTo).append(QFile::decodeName(event->name));
            // Each event is followed by a name field of len bytes, so the step to the next event
            // differs from one to the next.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    const QString name = QFileInfo(journal.path()).fileName();
    EXPECT_FALSE(created.contains(name)) << created.join(' ').toStdString();
    EXPECT_TRUE(renamedTo.contains(name));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { name }) << "nothing else left";
}

// A sync the test holds until it lets go (or a generous time passed, so a
// journal that waits for it fails the test instead of hanging it).
class HeldSync
{
public:
    ~HeldSync() { release(); }
    bool operator()(int)
    {
        // A unique_lock is needed because wait_for gives the mutex up while it waits. Otherwise
        // release and calls could not get in during a held sync.
        std::unique_lock lock(m_mutex);
        ++m_calls;
        // Given up waiting: the test's release then finds it no longer held.
        if (!m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_released; }))
            m_released = true;
        return true;
    }
    // True when it was still held.
    bool release()
    {
        const std::lock_guard lock(m_mutex);
        // Notifying before the flag is set works because the mutex is still held. A woken waiter
        // cannot test the flag until this function returns, and by then it is true.
        m_changed.notify_all();
        // exchange returns the former value, so the result is true for the first release alone,
        // and false if the waiter had already given up.
        return !std::exchange(m_released, true);
    }
    int calls()
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex and never set back, so every sync after the release goes through at once.
    bool m_released = false;
    int m_calls = 0;
};

TEST_F(MonitorJournalTest, ASlowDiskNeverHoldsUpTheSampling)
{
    HeldSync held;
    // The journal is given a lambda that refers to held, since an object with a mutex cannot be
    // copied. held is declared first and so outlives the journal.
    MonitorJournal journal(folder.path(), [&held](int fd) { return held(fd); });
    const MonitorSession session = RisingSession(3);
    for (int no = 1; no <= 3; ++no)
        ASSERT_TRUE(journal.record(session.data(), graph, no));
    // Had record waited for the disk, the held sync would have run into its time limit and set the
    // flag itself. release would then return false.
    EXPECT_TRUE(held.release()) << "every sample was handed over while the disk held the first";
    ASSERT_TRUE(journal.flush());
    // One sync may be under way for the first sample while the others queue up. The second then
    // covers everything that waited, so three samples need no third.
    EXPECT_LE(held.calls(), 2) << "the samples that waited went out with one sync";
    const std::optional<RecoveredMonitorRun> run = ParseJournal(ReadAll(journal.path()));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.KeptCount, 3);
}

TEST_F(MonitorJournalTest, AFailedSyncIsToldAndTheJournalStartsOverWhole)
{
    int failures = 1;
    // The first call compares 1 with 0, fails and never reaches fdatasync. From the second call on
    // the counter is 0 or less and the real sync decides.
    MonitorJournal journal(
        folder.path(), [&failures](int fd) { return failures-- <= 0 && ::fdatasync(fd) == 0; });
    MonitorSession session = RisingSession(2);
    ASSERT_TRUE(journal.record(session.data(), graph, 1)) << "handed over; the disk answers later";
    EXPECT_FALSE(journal.flush());
    const QString cutShort = journal.path();

    // A false result does not mean that sample 2 is lost. The call reports the earlier failure and
    // also starts the new journal, which the flush below completes.
    EXPECT_FALSE(journal.record(session.data(), graph, 2)) << "the failure is told with the next sample";
    ASSERT_TRUE(journal.flush());
    EXPECT_NE(journal.path(), cutShort);
    EXPECT_FALSE(QFile::exists(cutShort)) << "replaced once the new journal is on the disk";
    const std::optional<RecoveredMonitorRun> run = ParseJournal(ReadAll(journal.path()));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.KeptCount, 2) << "the new journal holds sample 1 again";
    // A sample missing from the journal would come back as failed. This shows that sample 1 was
    // really written again and not just filled in as a gap.
    EXPECT_FALSE(run->data.Rows[1].Failed);
}

} // namespace
