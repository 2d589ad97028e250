// The crash journal: what it keeps, what a cut-off last line does, which
// journals count as abandoned, and its lifecycle around saves.

#include "monitor_samples.h"

#include "../core/date_time_printer.h"
#include "monitor/monitor_journal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MonitorJournalTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Records every sample of session.
    void recordAll(MonitorJournal &journal, const MonitorSession &session)
    {
        for (int no = 1; no <= session.keptCount(); ++no)
            ASSERT_TRUE(journal.record(session.data(), graph, no));
    }

    QTemporaryDir folder;
    MonitorGraphSettings graph;
};

TEST_F(MonitorJournalTest, KeepsEverySampleAndTheHeader)
{
    MonitorSession session = SessionWith({ { 21.5, std::nullopt }, {}, {} }, true);
    session.header().FileName = QStringLiteral("PC_名前");
    session.header().Comment = QStringLiteral("炉の前, \"引用\"\n二行目");
    graph.AutoRange = false;
    graph.ColorCh1 = 255;
    MonitorJournal journal(folder.path());
    recordAll(journal, session);
    const QFile::Permissions others
        = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(journal.path()) & others, QFile::Permissions()) << "owner-only";

    const std::optional<RecoveredMonitorRun> run = ParseJournal(ReadAll(journal.path()));
    ASSERT_TRUE(run);
    const MonitorDataHeader &h = run->data.Header;
    EXPECT_EQ(h.FileName, session.data().Header.FileName);
    EXPECT_EQ(h.Comment, session.data().Header.Comment);
    EXPECT_EQ(h.IntervalSeconds, 1);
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
    const QByteArray whole = text;

    text.append(R"({"r":[5,38)"); // the writer died inside the line
    std::optional<RecoveredMonitorRun> run = ParseJournal(text);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.KeptCount, 4);

    QList<QByteArray> lines = whole.split('\n');
    lines[4] = "garbage"; // the line of sample 3
    run = ParseJournal(lines.join('\n'));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.KeptCount, 4);
    EXPECT_TRUE(run->data.Rows[3].Failed) << "a lost sample comes back as failed";
    EXPECT_EQ(run->data.Rows[3].Time, session.data().Rows[3].Time);

    EXPECT_FALSE(ParseJournal(whole.left(whole.indexOf('\n') + 1))) << "no sample: nothing to recover";

    // Numbers far apart keep the last 10000, up to the largest number there is.
    const QByteArray farApart = whole.left(whole.indexOf('\n') + 1)
        + R"({"r":[2147483647,0,1,2,"K","K",false,false,false,0]})" + '\n'
        + R"({"r":[1,0,1,2,"K","K",false,false,false,0]})" + '\n';
    run = ParseJournal(farApart);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.KeptCount, 10000);
    EXPECT_EQ(run->data.Rows[10000].No, 2147483647);
    EXPECT_FALSE(ParseJournal("not a journal\n"));
}

TEST_F(MonitorJournalTest, OnlyJournalsNoProgramHoldsAreAbandoned)
{
    const MonitorSession session = RisingSession(2);
    auto running = std::make_unique<MonitorJournal>(folder.path());
    recordAll(*running, session);
    const QString path = running->path();
    EXPECT_TRUE(AbandonedJournals(folder.path()).isEmpty()) << "its writer still runs";

    running.reset(); // the writer is gone without discarding it
    EXPECT_EQ(AbandonedJournals(folder.path()), QStringList { path });

    MonitorJournal adopted(folder.path());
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
    ASSERT_TRUE(journal.record(session.data(), graph, 4));
    const std::optional<RecoveredMonitorRun> run = ParseJournal(ReadAll(journal.path()));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.KeptCount, 4) << "the new journal holds the earlier samples too";
}

} // namespace
