/*
 * Follows data sets through saving, opening, the file dialogs and the command line, from the set
 * in memory to the bytes on disk and back. A save composes text, enciphers it unless a CSV form is
 * chosen, and writes it under a name whose extension must suit the kind; opening reverses this and
 * takes the set's name from the path. Prompts and dialogs are scripted: answers are queued before
 * the call, and what was shown is inspected after it. Settings, message catalogue and passphrase
 * override belong to the whole program, so the fixture puts them in a known state before each
 * test.
 */
#include "core/message_numbers.h"
#include "documents/csv_export.h"
#include "documents/data_file.h"
#include "documents/document_samples.h"
#include "documents/file_crypt.h"
#include "documents/text_field_rules.h"
#include "services/app_state.h"
#include "services/ui_hooks.h"
#include "support/command_line_run.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Prompts show these texts with a number in parentheses added, so expected strings are built as
// text plus, for example, "(8110)".
const QString kDataTextText = QStringLiteral("データファイルを読み書きできません。");
const QString kDamagedText = QStringLiteral("壊れています。");

class DataFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        App().Catalog.set(MessageNumber::DataTextFailed, kDataTextText, 16);
        App().Catalog.set(MessageNumber::FileDamaged, kDamagedText, 48);
        // Keeps the tests out of the user's own data folder. It is set anew for each test because
        // one of them points it at a path that cannot be a folder.
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        SetDataFilePassphraseOverride(std::nullopt);
    }
    // The override outlives a test, and a passphrase left behind would make later files
    // unreadable.
    void TearDown() override { SetDataFilePassphraseOverride(std::nullopt); }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir, dataHome;
    ScriptedPrompts prompts;
};

TEST_F(DataFiles, EveryKindSavesAndOpens)
{
    const AnyDataSet samples[] = { SampleLoggedSet(), SampleManualSet(),
        MonitorFileContent { SampleMonitorSet(), { false, 255, 65280, 3, 50, 40, -10, false } } };
    // Takes a copy of each set, since the loop renames it.
    for (AnyDataSet set : samples) {
        const DataKind kind = KindOf(set);
        const std::string name = DataKindName(kind).toStdString();
        const QString file = path(QStringLiteral("mess1.") + DataKindName(kind));
        const QString written = SaveDataFile(set, file);
        ASSERT_EQ(written, file) << prompts.shownTexts().join(u'|').toStdString();
        EXPECT_EQ(DataSetNameOfPath(written), QStringLiteral("mess1"));
        // An opened set is named after its file. Renaming the original the same way before
        // composing its text lets the two texts be compared whole.
        SetDataSetName(set, DataSetNameOfPath(written));
        const QByteArray saved = ComposeDataText(set, false);
        EXPECT_FALSE(ReadBytes(file).contains("mess1")) << "not enciphered";

        std::optional<AnyDataSet> opened;
        ASSERT_TRUE(OpenDataFile(file, opened));
        ASSERT_TRUE(opened.has_value()) << name;
        EXPECT_EQ(KindOf(*opened), kind) << name;
        EXPECT_EQ(ComposeDataText(*opened, false), saved) << name;
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(DataFiles, PlainTextNeverTouchesTheDisk)
{
    // With no folder to write a plain text to (a file stands where the data and
    // temporary folders would be, which stops root too), saving and opening
    // still work: the text is enciphered and deciphered in memory.
    const QString blocker = path(QStringLiteral("blocker"));
    WriteBytes(blocker, "not a folder");
    qputenv("XDG_DATA_HOME", (blocker + QStringLiteral("/data")).toUtf8());
    qputenv("TMPDIR", (blocker + QStringLiteral("/tmp")).toUtf8());

    const QString file = path(QStringLiteral("m.LX2"));
    // Results go into variables, and the checks wait until TMPDIR is unset, so no failing check
    // can leave the test with the unusable folder still in place.
    const bool saved = !SaveDataFile(SampleManualSet(), file).isEmpty();
    std::optional<AnyDataSet> set;
    const bool opened = saved && OpenDataFile(file, set);
    qunsetenv("TMPDIR");

    EXPECT_TRUE(saved);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(set && KindOf(*set) == DataKind::Manual);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ "blocker", "m.LX2" }));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(DataFiles, KindAndNameComeFromThePath)
{
    // The lower-case extension is accepted and kept, and still marks the file as manual data.
    ASSERT_FALSE(SaveDataFile(SampleManualSet(), path(QStringLiteral("x.lx2"))).isEmpty());
    const QString report = SaveDataFile(SampleManualSet(), path(QStringLiteral("report")));
    EXPECT_EQ(DataSetNameOfPath(report), QStringLiteral("report"));

    std::optional<AnyDataSet> set;
    ASSERT_TRUE(OpenDataFile(path(QStringLiteral("x.lx2")), set));
    ASSERT_TRUE(set && KindOf(*set) == DataKind::Manual);
    EXPECT_EQ(DataSetName(*set), QStringLiteral("x"));

    // Another kind reads nothing.
    ASSERT_TRUE(OpenDataFile(path(QStringLiteral("report")), set));
    // The call succeeds, yet empties the set that x.lx2 had just filled. A caller must therefore
    // test the optional as well as the return value.
    EXPECT_FALSE(set.has_value());
}

TEST_F(DataFiles, CsvIsWrittenPlainAndNeverOpens)
{
    // The extension picks the export whatever its case, and the result matches the stored CSV byte
    // for byte.
    ASSERT_FALSE(SaveDataFile(SampleManualSet(), path(QStringLiteral("mess1.Csv"))).isEmpty());
    EXPECT_EQ(ReadBytes(path(QStringLiteral("mess1.Csv"))),
        ReadBytes(TestDataPath(QStringLiteral("manual_3_rows.csv"))));

    std::optional<AnyDataSet> set;
    // Data files must be containers; a CSV is refused as damaged instead of being parsed.
    EXPECT_FALSE(OpenDataFile(path(QStringLiteral("mess1.Csv")), set));
    EXPECT_EQ(prompts.shownTexts(), QStringList { kDamagedText + QStringLiteral("(8110)") });
}

TEST_F(DataFiles, OverwriteIsAskedAndReplacesOnlyWhenComplete)
{
    const QString file = path(QStringLiteral("old.LX2"));
    WriteBytes(file, "previous");
    ManualDataSet manual = SampleManualSet();

    // Declining the question gives the same empty result as a failure, and the old bytes stay.
    prompts.messageAnswers.enqueue(MessageResult::No);
    EXPECT_TRUE(SaveDataFile(manual, file).isEmpty()) << "a failed save names nothing";
    EXPECT_EQ(ReadBytes(file), "previous");
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].prompt, DataFileText::OverwriteQuestion);
    EXPECT_EQ(prompts.shown[0].style, MessageStyle::YesNo | MessageStyle::Question);

    // A text the file cannot carry fails the save and keeps the old file.
    manual.Header.Comment = QStringLiteral("say \"hi\"");
    prompts.messageAnswers.enqueue(MessageResult::Yes);
    // The operator agreed to overwrite, but the double quote in the comment stops the text from
    // being composed. The old file must survive that too.
    EXPECT_TRUE(SaveDataFile(manual, file).isEmpty());
    EXPECT_EQ(ReadBytes(file), "previous");
    EXPECT_EQ(prompts.shownTexts().last(), kDataTextText + QStringLiteral("(65534)"));

    manual.Header.Comment = QStringLiteral("say hi");
    prompts.messageAnswers.enqueue(MessageResult::Yes);
    EXPECT_EQ(SaveDataFile(manual, file), file);
    EXPECT_NE(ReadBytes(file), "previous");
    // Only the target is left in the folder: neither the failed save nor the good one leaves a
    // temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("old.LX2") });
}

TEST_F(DataFiles, DialogsProposeTheNameAndMayBeCancelled)
{
    LoggedDataSet logged = SampleLoggedSet();
    // An empty answer stands for a cancelled dialog, which ends the save without any message.
    prompts.fileAnswers.enqueue(QString());
    EXPECT_TRUE(SaveDataFile(logged).isEmpty());
    EXPECT_TRUE(prompts.shown.isEmpty());
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    EXPECT_EQ(prompts.fileRequests[0].title, QStringLiteral("自動収録データを保存"));
    EXPECT_EQ(prompts.fileRequests[0].fileName, QStringLiteral("Log_05011000.LX1"));
    // The order of the types matters: the dialog reports the chosen one by position, 0 for the
    // data file, 1 for the CSV and 2 for the tidy CSV.
    EXPECT_EQ(prompts.fileRequests[0].filter,
        QStringLiteral("自動収録データ (*.LX1);;CSVファイル (*.csv);;CSV (UTF-8, ISO 8601) (*.csv)"));

    prompts.fileAnswers.enqueue(path(QStringLiteral("chosen.LX1")));
    const QString chosen = SaveDataFile(logged);
    EXPECT_EQ(DataSetNameOfPath(chosen), QStringLiteral("chosen"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("chosen.LX1"))));

    // A name with a '/' proposes a file in the dialog's folder, not a folder below it.
    logged.Header.LogName = QStringLiteral("kiln 12/15");
    prompts.fileAnswers.enqueue(QString());
    EXPECT_TRUE(SaveDataFile(logged).isEmpty());
    EXPECT_EQ(prompts.fileRequests.last().fileName, QStringLiteral("kiln 12_15.LX1"));

    // No answer is queued, which the scripted dialog also treats as cancelled.
    EXPECT_EQ(ChooseDataFileToOpen(), QString());
    const FileDialogRequest &open = prompts.fileRequests.last();
    EXPECT_EQ(open.title, QStringLiteral("ファイルを開く"));
    EXPECT_EQ(open.fileName, QString());
    EXPECT_EQ(open.filter,
        QStringLiteral("TDL6810データ (*.LX* *.lx*);;モニタデータ (*.LX3 *.lx3);;"
                       "自動収録データ (*.LX1 *.lx1);;手動収録データ (*.LX2 *.lx2)"));
}

// Both CSV types write a .csv; the type chosen, not the name, decides which export.
TEST_F(DataFiles, TheTidyCsvTypeWritesTheTidyExport)
{
    // Position of the tidy type in the save dialog's filter list, counted from 0.
    constexpr int TidyFilter = 2;
    const AnyDataSet monitor = MonitorFileContent { SampleMonitorSet(), {} };
    // The first name has no extension and gets .csv; the second keeps the .CSV as typed.
    prompts.fileAnswers << path(QStringLiteral("tidy")) << path(QStringLiteral("tidy2.CSV"));
    prompts.filterAnswers << TidyFilter << TidyFilter;
    ASSERT_FALSE(SaveDataFile(monitor).isEmpty()) << prompts.shownTexts().join(u'|').toStdString();
    ASSERT_FALSE(SaveDataFileAs(monitor, QStringLiteral("tidy2")).isEmpty());
    EXPECT_TRUE(ReadBytes(path(QStringLiteral("tidy.csv"))).startsWith("# kind: monitor\r\n"));
    EXPECT_TRUE(ReadBytes(path(QStringLiteral("tidy2.CSV"))).startsWith("# kind: monitor\r\n"));

    // No filter answer is queued this time, so the name has to decide.
    prompts.fileAnswers << path(QStringLiteral("classic.csv"));
    EXPECT_FALSE(SaveDataFileAs(monitor, QStringLiteral("classic")).isEmpty());
    EXPECT_TRUE(ReadBytes(path(QStringLiteral("classic.csv"))).startsWith("\"\",\""))
        << "a .csv name alone keeps choosing the CP932 export";
}

TEST_F(DataFiles, TheChosenFilterDecidesTheFormAndTheExtension)
{
    App().Catalog.set(MessageNumber::ForeignExtension, QStringLiteral("another kind"), MessageStyle::Exclamation);
    constexpr int DataFilter = 0;
    constexpr int CsvFilter = 1;
    struct Case {
        const char *typed;
        int filter;
        const char *written; // nothing when refused
    };
    // An ending that is no known extension counts as part of the name: run.2010 becomes
    // run.2010.LX1. A known extension that contradicts the chosen type is refused, as with f.csv
    // under the data filter or g.LX1 under the CSV one.
    for (const Case &c : { Case { "a", DataFilter, "a.LX1" }, Case { "b", CsvFilter, "b.csv" },
             Case { "c.lx1", DataFilter, "c.lx1" }, Case { "d.CSV", CsvFilter, "d.CSV" },
             Case { "run.2010", DataFilter, "run.2010.LX1" }, Case { "e.LX2", DataFilter, nullptr },
             Case { "f.csv", DataFilter, nullptr }, Case { "g.LX1", CsvFilter, nullptr } }) {
        SCOPED_TRACE(c.typed);
        // Answers left over from the previous case must go: an accepted name never uses the
        // second, empty answer queued below.
        prompts.shown.clear();
        prompts.fileRequests.clear();
        prompts.fileAnswers.clear();
        // The empty second answer cancels the dialog when a refused name brings it up again;
        // without it there would be no defined end to the asking.
        prompts.fileAnswers << path(QString::fromLatin1(c.typed)) << QString();
        prompts.filterAnswers.clear();
        prompts.filterAnswers << c.filter;
        const QString saved = SaveDataFile(SampleLoggedSet());
        EXPECT_EQ(!saved.isEmpty(), c.written != nullptr);
        if (!c.written) {
            EXPECT_EQ(prompts.shownTexts(), QStringList { QStringLiteral("another kind(1110)") });
            ASSERT_EQ(prompts.fileRequests.size(), 2) << "asked again";
            // The second dialog proposes what was typed, so the operator can correct it instead of
            // starting over.
            EXPECT_EQ(prompts.fileRequests[1].fileName, QString::fromLatin1(c.typed));
            continue;
        }
        const QString written = path(QString::fromLatin1(c.written));
        ASSERT_TRUE(QFileInfo::exists(written));
        const bool csv = c.filter == CsvFilter;
        EXPECT_EQ(ReadBytes(written).startsWith(",TDL6810"), csv) << "CSV plain, data files enciphered";
        // completeBaseName cuts only the last extension, so run.2010.LX1 is named run.2010.
        EXPECT_EQ(DataSetNameOfPath(saved), QFileInfo(written).completeBaseName());
    }
    // Five of the eight cases were accepted, and the refused ones left no file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);

    // A path given outright may not carry another kind's extension either.
    prompts.shown.clear();
    // Without a dialog there is nothing to ask again, so the save shows the message and fails.
    EXPECT_TRUE(SaveDataFile(SampleLoggedSet(), path(QStringLiteral("h.LX3"))).isEmpty());
    EXPECT_EQ(prompts.shownTexts(), QStringList { QStringLiteral("another kind(1110)") });
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("h.LX3"))));
}

TEST_F(DataFiles, DialogsOpenInTheFolderLastUsed)
{
    const QString ini = path(QStringLiteral("LX7000.ini"));
    WriteBytes(ini, "[MAIN]\r\nCOMM_PORT=4\r\n");
    App().Settings.setFilePath(ini);
    // Selects another section on purpose. Reading and writing the remembered folder goes through
    // the same settings object, and later users rely on the section they had selected.
    App().Settings.setSection(QStringLiteral("PORTS"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("runs")));
    const ManualDataSet manual = SampleManualSet();

    // The save goes into the subfolder, which becomes the folder remembered for the next dialog.
    prompts.fileAnswers << path(QStringLiteral("runs/m1"));
    ASSERT_FALSE(SaveDataFile(manual).isEmpty());
    // Nothing remembered yet: a folder of the operator's, never the working folder.
    const QString fallback = prompts.fileRequests.last().folder;
    EXPECT_TRUE(QDir::isAbsolutePath(fallback) && QFileInfo(fallback).isDir()) << fallback.toStdString();
    EXPECT_EQ(App().Settings.section(), QStringLiteral("PORTS")) << "the shared section is left alone";

    prompts.fileAnswers << QString();
    EXPECT_EQ(ChooseDataFileToOpen(), QString());
    // Open and save dialogs share one remembered folder: this open dialog starts where the save
    // ended.
    EXPECT_EQ(prompts.fileRequests.last().folder, path(QStringLiteral("runs")));
    // Proposing the file the data came from opens its folder.
    EXPECT_TRUE(SaveDataFileAs(manual, path(QStringLiteral("m.LX2"))).isEmpty());
    // A proposal with a path of its own takes precedence over the remembered folder, which is
    // still runs.
    EXPECT_EQ(prompts.fileRequests.last().folder, dir.path());
    EXPECT_EQ(prompts.fileRequests.last().fileName, QStringLiteral("m.LX2"));

    // The remembered folder is checked when a dialog opens, so removing it now brings back the
    // first fallback.
    ASSERT_TRUE(QDir(path(QStringLiteral("runs"))).removeRecursively());
    EXPECT_TRUE(SaveDataFile(manual).isEmpty());
    EXPECT_EQ(prompts.fileRequests.last().folder, fallback) << "a folder gone is forgotten";
}

TEST_F(DataFiles, FailedOpenShowsWhyAndKeepsTheCallersData)
{
    // Written under another passphrase and then read with the usual one, which is intact as a
    // container but cannot be deciphered.
    SetDataFilePassphraseOverride(QStringLiteral("another"));
    ASSERT_FALSE(SaveDataFile(SampleLoggedSet(), path(QStringLiteral("other.LX1"))).isEmpty());
    SetDataFilePassphraseOverride(std::nullopt);

    // Enciphered with the right passphrase, so deciphering succeeds and only the layout inside is
    // wrong. This reaches the checks on the text, which cut.LX1, damaged as a container, does not.
    WriteBytes(path(QStringLiteral("bad.txt")), "\"name\",#2010-05-01#,\"worker\",\"comment\",12");
    ASSERT_EQ(EncryptFile(DataFilePassphrase(), path(QStringLiteral("bad.txt")),
                  path(QStringLiteral("bad.LX1")), false),
        CryptCode::Success);
    QFile::copy(TestDataPath(QStringLiteral("truncated.container")), path(QStringLiteral("cut.LX1")));
    WriteBytes(path(QStringLiteral("empty.LX1")), QByteArray());

    LoggedDataSet kept = SampleLoggedSet();
    // A name found in none of the files shows afterwards that the caller's set is the one still
    // there.
    kept.Header.LogName = QStringLiteral("kept");
    struct Case {
        const char *file;
        QString message;
    };
    for (const Case &c : { Case { "other.LX1", DataFileText::WrongPassphrase },
             Case { "bad.LX1", kDamagedText + QStringLiteral("(8110)") },
             Case { "cut.LX1", kDamagedText + QStringLiteral("(8110)") },
             Case { "empty.LX1", DataFileText::DecipherFailed },
             Case { "missing.LX1", DataFileText::DecipherFailed } }) {
        prompts.shown.clear();
        // Filled afresh for each file, so one case cannot hide damage done by another.
        std::optional<AnyDataSet> set = kept;
        EXPECT_FALSE(OpenDataFile(path(QString::fromLatin1(c.file)), set)) << c.file;
        EXPECT_EQ(prompts.shownTexts(), QStringList { c.message }) << c.file;
        ASSERT_TRUE(set && KindOf(*set) == DataKind::Logged) << c.file;
        EXPECT_EQ(DataSetName(*set), QStringLiteral("kept")) << c.file;
        EXPECT_EQ(std::get<LoggedDataSet>(*set).Header.DataCount, 3) << c.file;
    }
}

// Files that do not hold together, as a container or as their layout, are
// refused with one message; nothing of them reaches the caller.
TEST_F(DataFiles, DamagedFilesAreRefusedAndNothingIsRead)
{
    for (const char *file : { "monitor_first_no_0.LX3", "monitor_first_no_negative.LX3",
             "monitor_first_no_2.LX3", "monitor_kept_count_above_last_no.LX3",
             "monitor_sample_numbers_skip.LX3", "manual_count_one_below_rows.LX2",
             "logged_field_left_over.LX1", "logged_field_missing.LX1", "logged_container_truncated.LX1",
             "logged_csv_renamed.LX1", "manual_junk.LX2", "monitor_pdf_renamed.LX3" }) {
        // OpenDataSet reports through its outcome, and OutcomeText turns that into the text an
        // operator would see. Bad counts, wrong sample numbers, surplus or missing fields and
        // foreign formats all end in the same message.
        std::optional<AnyDataSet> set;
        const DataFileOutcome outcome = OpenDataSet(TestDataPath(QString::fromLatin1(file)), set);
        EXPECT_FALSE(outcome.ok) << file;
        EXPECT_EQ(outcome.messageNumber, MessageNumber::FileDamaged) << file;
        EXPECT_EQ(OutcomeText(outcome), kDamagedText + QStringLiteral("(8110)")) << file;
        EXPECT_FALSE(set.has_value()) << file;
    }
}

// A monitor file keeps the sample numbers of its run, which may start anywhere.
TEST_F(DataFiles, MonitorFileWhoseSamplesStartAbove1Opens)
{
    std::optional<AnyDataSet> set;
    ASSERT_TRUE(OpenDataFile(TestDataPath(QStringLiteral("monitor_samples_from_5001.LX3")), set));
    ASSERT_TRUE(set && KindOf(*set) == DataKind::Monitor);
    // Refers into the opened set, which must stay alive and unchanged while it is used.
    const MonitorDataSet &monitor = std::get<MonitorFileContent>(*set).data;
    EXPECT_EQ(monitor.Header.KeptCount, 3);
    // The kept rows are counted from 1, so three samples fill Rows[1] to Rows[3]; the sample
    // number inside a row is independent of its index.
    EXPECT_EQ(monitor.Rows[1].No, 5001);
    EXPECT_EQ(monitor.Rows[3].No, 5003);
}

// Notes the wait cursor, and whether it was on when a prompt was shown.
class WaitCursorRecorder : public UiHooks, public ScriptedPrompts
{
public:
    // Installs itself as the program's hooks. The destructor has to remove it again, or later
    // calls would go to a dead object.
    WaitCursorRecorder() { SetUiHooks(this); }
    ~WaitCursorRecorder() override { SetUiHooks(nullptr); }
    void setWaitCursor(bool on) override
    {
        cursorOn = on;
        changes.append(on);
    }
    int message(const QString &prompt, int style, const QString &title) override
    {
        // Once set, the flag stays set, so a single prompt shown under the wait cursor is still
        // visible at the end of the test.
        promptedUnderWaitCursor = promptedUnderWaitCursor || cursorOn;
        return ScriptedPrompts::message(prompt, style, title);
    }
    bool cursorOn = false;
    bool promptedUnderWaitCursor = false;
    QList<bool> changes;
};

TEST_F(DataFiles, SavingAndOpeningShowTheWaitCursorButNotOverTheirQuestions)
{
    WaitCursorRecorder recorder;
    const QString file = path(QStringLiteral("m.LX2"));
    ASSERT_FALSE(SaveDataFile(SampleManualSet(), file).isEmpty());
    // One switch on and one off: the cursor must not flicker during the work nor stay on after it.
    EXPECT_EQ(recorder.changes, (QList<bool> { true, false }));

    recorder.changes.clear();
    std::optional<AnyDataSet> set;
    ASSERT_TRUE(OpenDataFile(file, set));
    EXPECT_EQ(recorder.changes, (QList<bool> { true, false }));

    // Queued on the recorder and not on the fixture's prompts, because the recorder receives the
    // messages while it exists.
    recorder.messageAnswers.enqueue(MessageResult::Yes); // overwrite
    ASSERT_FALSE(SaveDataFile(SampleManualSet(), file).isEmpty());
    EXPECT_FALSE(OpenDataFile(path(QStringLiteral("missing.LX2")), set));
    // The overwrite question and the message about the missing file.
    EXPECT_EQ(recorder.shown.size(), 2);
    EXPECT_FALSE(recorder.promptedUnderWaitCursor);
    EXPECT_FALSE(recorder.cursorOn);
}

TEST_F(DataFiles, PassphraseSetting)
{
    // Neither a setting nor an override exists yet, so the default applies. The rest of the test
    // shows the order: the override goes before the settings file, and the file before the
    // default.
    EXPECT_EQ(DataFilePassphrase(), kDefaultDataFilePassphrase);
    const QString ini = path(QStringLiteral("LX7000.ini"));
    App().Settings.setFilePath(ini);
    WriteBytes(ini, "[MAIN]\r\nCOMM_PORT=4\r\nDATA_PASSPHRASE=fromFile\r\n");
    EXPECT_EQ(DataFilePassphrase(), QStringLiteral("fromFile"));
    SetDataFilePassphraseOverride(QStringLiteral("fromLine"));
    EXPECT_EQ(DataFilePassphrase(), QStringLiteral("fromLine"));
    // The override has to go first, or it would hide what the file says.
    SetDataFilePassphraseOverride(std::nullopt);
    // Only the file changes, not the path set above, so the new result shows that an earlier value
    // is not kept. An empty value counts as no setting.
    WriteBytes(ini, "[MAIN]\r\nDATA_PASSPHRASE=\r\n");
    EXPECT_EQ(DataFilePassphrase(), kDefaultDataFilePassphrase);
}

TEST_F(DataFiles, CommandLineVerbs)
{
    ASSERT_FALSE(SaveDataFile(SampleLoggedSet(), path(QStringLiteral("some.LX1"))).isEmpty());
    ASSERT_FALSE(SaveDataFile(SampleManualSet(), path(QStringLiteral("some.LX2"))).isEmpty());
    // The verbs have to work from a reset program, with nothing left over from the saves above.
    ResetProgramForTesting();

    EXPECT_EQ(RunCommandLine(
                  { "convert", path(QStringLiteral("some.LX1")), path(QStringLiteral("Log_05011000.csv")) }),
        0);
    EXPECT_EQ(ReadBytes(path(QStringLiteral("Log_05011000.csv"))),
        ReadBytes(TestDataPath(QStringLiteral("logged_3_rows.csv"))));
    EXPECT_EQ(
        RunCommandLine({ "convert", path(QStringLiteral("some.LX2")), path(QStringLiteral("mess1.CSV")) }),
        0);
    EXPECT_EQ(ReadBytes(path(QStringLiteral("mess1.CSV"))),
        ReadBytes(TestDataPath(QStringLiteral("manual_3_rows.csv"))));
    EXPECT_EQ(RunCommandLine({ "convert", path(QStringLiteral("some.LX1")), path(QStringLiteral("copy.LX1")),
                  QStringLiteral("--passphrase"), QStringLiteral("x") }),
        1); // the passphrase reads IN too
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("copy.LX1"))));
    // The --passphrase option sets the same override and leaves it in place after the run, so it
    // is cleared before a run that needs the usual passphrase.
    SetDataFilePassphraseOverride(std::nullopt);
    EXPECT_EQ(
        RunCommandLine({ "convert", path(QStringLiteral("some.LX1")), path(QStringLiteral("copy.LX1")) }), 0);
    std::optional<AnyDataSet> set;
    ASSERT_TRUE(OpenDataFile(path(QStringLiteral("copy.LX1")), set));
    ASSERT_TRUE(set.has_value());
    // The name follows the new file, not the some.LX1 it was converted from.
    EXPECT_EQ(DataSetName(*set), QStringLiteral("copy"));

    const QString plain = path(QStringLiteral("plain.bin"));
    // The length is given because the data starts with a zero byte, which would end it as a C
    // string. 15 takes in the literal's closing zero as well, so the bytes both start and end with
    // one.
    WriteBytes(plain, QByteArray("\x00\x01 any bytes \xff", 15));
    EXPECT_EQ(RunCommandLine({ "encrypt", plain, path(QStringLiteral("c.bin")),
                  QStringLiteral("--passphrase"), QStringLiteral("秘密") }),
        0);
    EXPECT_EQ(RunCommandLine({ "decrypt", path(QStringLiteral("c.bin")), path(QStringLiteral("back.bin")),
                  QStringLiteral("--passphrase"), QStringLiteral("秘密") }),
        0);
    EXPECT_EQ(ReadBytes(path(QStringLiteral("back.bin"))), ReadBytes(plain));
    SetDataFilePassphraseOverride(std::nullopt);
    // The wrong passphrase gives 1, the code for work that failed, and creates no output file.
    EXPECT_EQ(
        RunCommandLine({ "decrypt", path(QStringLiteral("c.bin")), path(QStringLiteral("wrong.bin")) }), 1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("wrong.bin"))));

    // Code 2 is for calls that cannot be carried out as written: a missing output, an input whose
    // extension is no data kind, and an unknown option.
    EXPECT_EQ(RunCommandLine({ "convert", path(QStringLiteral("some.LX1")) }), 2);
    EXPECT_EQ(
        RunCommandLine({ "convert", path(QStringLiteral("some.txt")), path(QStringLiteral("o.csv")) }), 2);
    EXPECT_EQ(RunCommandLine({ "encrypt", plain, path(QStringLiteral("o")), QStringLiteral("--bogus") }), 2);
}

TEST(TextFieldRules, StorableTexts)
{
    struct Case {
        QString typed, stored;
    };
    // Each character that cannot be stored is replaced by one that can. A double quote becomes its
    // full-width form, CR and LF become a space each, hence the two spaces, and the emoji becomes
    // a single ？ although it takes two UTF-16 units.
    for (const Case &c : { Case { QStringLiteral("山田, 太郎 ①～"), QStringLiteral("山田, 太郎 ①～") },
             Case { QStringLiteral("say \"hi\""), QStringLiteral("say ＂hi＂") },
             Case { QStringLiteral("two\r\nlines"), QStringLiteral("two  lines") },
             Case { QStringLiteral("smile \U0001F642!"), QStringLiteral("smile ？!") } }) {
        // The two functions have to agree: a text is storable exactly when the replacement leaves
        // it unchanged.
        EXPECT_EQ(IsStorableText(c.typed), c.typed == c.stored) << c.typed.toStdString();
        EXPECT_EQ(StorableText(c.typed), c.stored) << c.typed.toStdString();
        // A replaced text must itself be storable, so applying the rules once is enough.
        EXPECT_TRUE(IsStorableText(c.stored)) << c.stored.toStdString();
    }
}

} // namespace
