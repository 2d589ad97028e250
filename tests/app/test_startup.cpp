/*
 * Exercises program start in two ways: most tests call the startup, folder, lock and
 * option-parsing functions in this process, while the ProgramRun tests launch the built binary and
 * judge its exit status, output and files. App() and Link() are shared by the whole process, so
 * StartupTest resets them around each test and points the program at a temporary folder. The usual
 * pattern is to lay out files, make one call, then compare both the result and the bytes on disk.
 * Where one test makes several calls, their order matters, because later calls depend on what
 * earlier ones left behind.
 */
#include "app/command_line.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "support/event_wait.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "services/app_folder.h"
#include "services/app_state.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a comparison with expected text simply fails.
// Missing and empty files look alike here; a caller that must tell them apart has to check
// separately.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing truncates, so a second call on a path replaces the earlier contents. A short
// write counts as failure, and the file is closed on return, before the code under test reads it.
// An empty array gives an empty file and true, as 0 bytes written equals size 0.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives each test its own application folder. The members outlive TearDown(), so the global state
// is reset while the folder still exists. Tests look at prompts.shown to prove that no message was
// raised.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        App().appDir = folder.path();
        // QFile::copy() does not create directories, so INIT has to exist first. A fatal failure
        // here keeps the test body from running, while TearDown() still runs.
        ASSERT_TRUE(QDir(folder.path()).mkpath("INIT"));
        ASSERT_TRUE(QFile::copy(
            TDL_SOURCE_DIR "/resources/INIT/errmessage.dat", folder.filePath("INIT/errmessage.dat")));
    }
    void TearDown() override { ResetProgramForTesting(); }

    QString settingsPath() const { return App().settingsPath(); }

    QTemporaryDir folder;
    ScriptedPrompts prompts;
};

TEST_F(StartupTest, UnusableCommPortIsReplacedBy4)
{
    // One settings file before startup, the port the link must then have, and the exact bytes the
    // file must hold afterwards.
    struct Case {
        QByteArray file;
        int port;
        QByteArray after;
    };
    // An empty first field means no settings file at all. Text that is no number and the number 99
    // both become 4, and the replacement is written back. Where [MAIN] is missing it is appended
    // and the other section stays as it was. In the last row " 7 " is read as 7 despite the
    // blanks, and since nothing was replaced the file keeps its bytes, blanks included.
    const Case cases[] = {
        { "", 4, "[MAIN]\nCOMM_PORT=4\n" },
        { "[MAIN]\nCOMM_PORT=abc\n", 4, "[MAIN]\nCOMM_PORT=4\n" },
        { "[MAIN]\nCOMM_PORT=99\n", 4, "[MAIN]\nCOMM_PORT=4\n" },
        { "[MONITOR]\nINTERVAL_INDEX=2\n", 4, "[MONITOR]\nINTERVAL_INDEX=2\n[MAIN]\nCOMM_PORT=4\n" },
        { "[MAIN]\nCOMM_PORT= 7 \n", 7, "[MAIN]\nCOMM_PORT= 7 \n" },
    };
    for (const Case &c : cases) {
        // The previous case left its file behind. The result is ignored because the first pass has
        // nothing to remove.
        QFile::remove(settingsPath());
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(writeAll(settingsPath(), c.file));
        }
        // An empty choice means the command line named no instrument, so the port comes from the
        // settings file.
        ASSERT_TRUE(InitializeApplication({}));
        EXPECT_EQ(Link().portNumber(), c.port) << c.file.constData();
        EXPECT_EQ(readAll(settingsPath()), c.after) << c.file.constData();
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(App().Settings.section(), "MAIN");
}

TEST_F(StartupTest, CommandLineChoiceOverridesThePortForThisRunOnly)
{
    // Port 7 has a device path of its own under [PORTS], port 2 has none. The test can thus tell a
    // mapped device from a default one.
    ASSERT_TRUE(writeAll(settingsPath(), "[MAIN]\nCOMM_PORT=2\n[PORTS]\nCOM7=/dev/pts/77\n"));
    // Asks the link again on every call, because initialization may have given it another port
    // object. A port of a different type yields an empty string, which fails the comparison
    // instead of dereferencing null.
    const auto deviceOfLink = [] {
        auto *serial = dynamic_cast<SerialTransport *>(Link().port());
        return serial ? serial->devicePath() : QString();
    };

    ASSERT_TRUE(InitializeApplication({}));
    // Without a [PORTS] entry the device follows from the number, counted from zero: port 2 gives
    // ttyUSB1.
    EXPECT_EQ(deviceOfLink(), "/dev/ttyUSB1");

    ASSERT_TRUE(InitializeApplication({ InstrumentChoice::Kind::Port, 7, {} }));
    EXPECT_EQ(Link().portNumber(), 7);
    EXPECT_EQ(deviceOfLink(), "/dev/pts/77");

    ASSERT_TRUE(InitializeApplication({ InstrumentChoice::Kind::Device, 0, "/tmp/instrument" }));
    // The 0 passed with a device path is not taken as a port number. The link reports 2 from the
    // settings file, which also shows that the 7 of the previous call was not kept.
    EXPECT_EQ(Link().portNumber(), 2);
    EXPECT_EQ(deviceOfLink(), "/tmp/instrument");
    // Initialization selects the device without opening it, so the path need not exist.
    EXPECT_FALSE(Link().port()->isOpen());

    EXPECT_TRUE(readAll(settingsPath()).startsWith("[MAIN]\nCOMM_PORT=2\n"));
}

TEST_F(StartupTest, AutosaveFolderIsCreatedAndAnErrorIgnored)
{
    CreateAutosaveFolder();
    // The second call meets a folder that is already there and has to be just as quiet.
    CreateAutosaveFolder();
    EXPECT_TRUE(QFileInfo(App().autosaveDir()).isDir());

    App().appDir = folder.filePath("INIT/errmessage.dat"); // a file: the folder cannot be made
    CreateAutosaveFolder();
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// The four values are, in order, the folder given by option, the one of the executable, the user's
// folder and the source of the default files. An option wins outright; the executable's folder
// counts if it contains INIT; otherwise the user's folder is used.
TEST(AppFolder, FollowsOptionThenExecutableThenSeededUserFolder)
{
    QTemporaryDir root;
    const QString defaults = root.filePath("installed/INIT");
    ASSERT_TRUE(QDir().mkpath(defaults));
    ASSERT_TRUE(writeAll(defaults + "/LX7000.ini", "[MAIN]\nCOMM_PORT=4\n"));
    // QFile::copy() carries permissions over, so a read-only default would produce a read-only
    // copy unless seeding changes that. The isWritable() check further down depends on this line.
    ASSERT_TRUE(QFile::setPermissions(defaults + "/LX7000.ini", QFile::ReadOwner | QFile::ReadOther));
    // INIT is what makes "portable" usable as an application folder; "bin" gets none and must be
    // passed over.
    ASSERT_TRUE(QDir().mkpath(root.filePath("portable/INIT")));
    ASSERT_TRUE(QDir().mkpath(root.filePath("bin")));

    const QString user = root.filePath("user/tdl6810app");
    // INIT under "portable" exists but is still empty at this point, so the seeded file comes from
    // the defaults.
    EXPECT_EQ(ChooseAppFolder({ root.filePath("given"), root.filePath("portable"), user, defaults }),
        root.filePath("given"));
    EXPECT_EQ(readAll(root.filePath("given/INIT/LX7000.ini")), "[MAIN]\nCOMM_PORT=4\n") << "seeded as well";
    // With a file in the portable INIT and a defaults path that does not exist, the next call can
    // seed "other" from the portable folder alone.
    ASSERT_TRUE(writeAll(root.filePath("portable/INIT/errmessage.dat"), "513,x,48\n"));
    EXPECT_EQ(
        ChooseAppFolder({ root.filePath("other"), root.filePath("portable"), user, root.filePath("none") }),
        root.filePath("other"));
    EXPECT_EQ(readAll(root.filePath("other/INIT/errmessage.dat")), "513,x,48\n")
        << "a portable copy seeds from its own";
    EXPECT_EQ(ChooseAppFolder({ {}, root.filePath("portable"), user, defaults }), root.filePath("portable"));
    // A folder that was not chosen must not be created either.
    EXPECT_FALSE(QFileInfo::exists(user));

    EXPECT_EQ(ChooseAppFolder({ {}, root.filePath("bin"), user, defaults }), user);
    EXPECT_EQ(readAll(user + "/INIT/LX7000.ini"), "[MAIN]\nCOMM_PORT=4\n");
    EXPECT_TRUE(QFileInfo(user + "/INIT/LX7000.ini").isWritable()) << "the operator's copy must be writable";
    // Seeding makes INIT and no other subfolder.
    EXPECT_EQ(QDir(user).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList { "INIT" });

    // Seeded once: the operator's changes survive the next start.
    ASSERT_TRUE(writeAll(user + "/INIT/LX7000.ini", "[MAIN]\nCOMM_PORT=9\n"));
    EXPECT_EQ(ChooseAppFolder({ {}, root.filePath("bin"), user, defaults }), user);
    EXPECT_EQ(readAll(user + "/INIT/LX7000.ini"), "[MAIN]\nCOMM_PORT=9\n");
}

TEST(QtTranslations, QtsOwnButtonsSpeakJapanese)
{
    ASSERT_TRUE(InstallQtTranslations()) << "Debian's qt6-translations-l10n";
    // translate() returns the source text when no installed translator knows it, so a missing
    // catalog shows up as English here. The lookup needs the exact source text, including the & of
    // the shortcut.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("ファイル名(&N):"));
    // Whatever the environment says: Qt's own dates and file types follow the program's locale.
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    // The default locale belongs to the whole process; putting it back keeps Japanese formatting
    // out of the tests that follow.
    QLocale::setDefault(QLocale::c());
}

TEST(SingleInstanceLock, SecondHolderOnAFolderIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir folder, other;
    // Held by pointer so that the test can end the first holder at a chosen moment with reset().
    auto first = std::make_unique<SingleInstance>(folder.path());
    ASSERT_TRUE(first->acquire());
    // The refused object is destroyed at the end of this statement. That must not release the lock
    // of the first holder, which the later refusal confirms.
    EXPECT_FALSE(SingleInstance(folder.path()).acquire());
    EXPECT_TRUE(SingleInstance(other.path()).acquire()) << "another folder runs beside it";
    QFile lock(folder.filePath(".tdl6810app.lock"));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // Two days of age would make a check by time alone take the lock for abandoned, although its
    // holder is still alive.
    ASSERT_TRUE(
        lock.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    EXPECT_FALSE(SingleInstance(folder.path()).acquire()) << "a long run keeps its lock";
    first.reset();
    EXPECT_TRUE(SingleInstance(folder.path()).acquire());
}

TEST(SingleInstanceLock, EverySpellingOfAFolderKnocksAtTheSameWindow)
{
    QTemporaryDir base;
    // "a/INIT" has to exist for the spelling "a/INIT/.." to resolve on disk.
    ASSERT_TRUE(QDir(base.path()).mkpath("a/INIT") && QDir(base.path()).mkpath("b"));
    ASSERT_TRUE(QFile::link(base.filePath("a"), base.filePath("link")));
    const QString a = SingleInstance(base.filePath("a")).serverName();
    // A trailing slash and ".." could be tidied as text, but the symbolic link yields the same
    // name only if the path is resolved in the file system.
    for (const QString &spelling : { base.filePath("a/"), base.filePath("a/INIT/.."), base.filePath("link") })
        EXPECT_EQ(SingleInstance(spelling).serverName(), a) << spelling.toStdString();
    // Rules out a name that is the same for every folder.
    EXPECT_NE(SingleInstance(base.filePath("b")).serverName(), a);
}

TEST(StartOptionsParsing, GlobalOptionsAnywhereOnTheLine)
{
    using Action = StartOptions::Action;
    using Kind = InstrumentChoice::Kind;
    // The kind is not compared for Help and UsageError, so those rows carry Configured as a mere
    // filler. The verb arguments are compared in every row and must be empty after an error.
    struct Case {
        QStringList arguments;
        Action action;
        Kind kind;
        QStringList verbArguments;
    };
    // Global options are taken out wherever they stand, while a verb's own options, such as
    // --manual, stay in verbArguments in their order. A "--" ends this and is itself passed on, so
    // "--demo.LX1" after it is a file name. Help wins over a known verb but does not rescue an
    // unknown one. Errors include a port out of range (17), two instrument choices together, a
    // value for --demo, and an option the verb does not take, such as --passphrase with status or
    // --demo with convert.
    const Case cases[] = {
        { {}, Action::Window, Kind::Configured, {} },
        { { "--app-dir", "/x", "--port", "3" }, Action::Window, Kind::Port, {} },
        { { "--device", "/dev/pts/4" }, Action::Window, Kind::Device, {} },
        { { "--demo" }, Action::Window, Kind::Demo, {} },
        { { "--version" }, Action::Version, Kind::Configured, {} },
        { { "--help" }, Action::Help, Kind::Configured, {} },
        { { "status", "--app-dir", "/x", "--demo" }, Action::Verb, Kind::Demo, {} },
        { { "--demo", "status", "--help" }, Action::Help, Kind::Configured, {} },
        { { "convert", "a.LX1", "--passphrase", "p", "b.csv" }, Action::Verb, Kind::Configured,
            { "a.LX1", "b.csv" } },
        { { "--passphrase=p", "convert", "a.LX1", "b.csv" }, Action::Verb, Kind::Configured,
            { "a.LX1", "b.csv" } },
        { { "download", "--manual", "m.LX2", "--port=3" }, Action::Verb, Kind::Port,
            { "--manual", "m.LX2" } },
        { { "convert", "--", "--demo.LX1", "out" }, Action::Verb, Kind::Configured,
            { "--", "--demo.LX1", "out" } },
        { { "--port", "17" }, Action::UsageError, Kind::Configured, {} },
        { { "--port", "x" }, Action::UsageError, Kind::Configured, {} },
        { { "status", "--demo", "--port", "2" }, Action::UsageError, Kind::Configured, {} },
        { { "--device" }, Action::UsageError, Kind::Configured, {} },
        { { "--demo=yes" }, Action::UsageError, Kind::Configured, {} },
        { { "--bogus" }, Action::UsageError, Kind::Configured, {} },
        { { "frobnicate" }, Action::UsageError, Kind::Configured, {} },
        { { "frobnicate", "--help" }, Action::UsageError, Kind::Configured, {} },
        { { "status", "--passphrase", "p" }, Action::UsageError, Kind::Configured, {} },
        { { "convert", "a.LX1", "b.csv", "--demo" }, Action::UsageError, Kind::Configured, {} },
        { { "--passphrase", "p" }, Action::UsageError, Kind::Configured, {} },
        { { "decrypt", "a", "b", "--passphrase", "\U0001F642" }, Action::UsageError, Kind::Configured, {} },
    };
    for (const Case &c : cases) {
        // The program name comes first, as in a real argument list, and is not parsed as a verb.
        const StartOptions options = ParseStartOptions(QStringList { "tdl6810app" } + c.arguments);
        const std::string line = c.arguments.join(' ').toStdString();
        EXPECT_EQ(options.action, c.action) << line;
        EXPECT_EQ(options.verbArguments, c.verbArguments) << line;
        if (c.action == Action::UsageError) {
            EXPECT_FALSE(options.text.isEmpty()) << line;
        } else if (c.action != Action::Help) {
            EXPECT_EQ(options.instrument.kind, c.kind) << line;
        }
    }
    // The table leaves out the option values themselves; these calls check that they arrive.
    const StartOptions status = ParseStartOptions({ "tdl6810app", "status", "--app-dir", "/x" });
    EXPECT_EQ(status.appDir, "/x");
    EXPECT_EQ(ParseStartOptions({ "tdl6810app", "convert", "a", "b", "--passphrase", "p" }).passphrase, "p");
    // The version the about box and the package show.
    EXPECT_EQ(ParseStartOptions({ "tdl6810app", "--version" }).text, "tdl6810app 1.01");
    EXPECT_EQ(ParseStartOptions({ "tdl6810app", "--app-dir", "/x", "--port", "3" }).instrument.portNumber, 3);
}

TEST(StartOptionsParsing, EachVerbHasItsOwnHelp)
{
    const QStringList verbs = VerbNames();
    // A fixed list guards against a verb disappearing from the table. The loop below runs over the
    // table instead, so a new verb is covered without a change here.
    for (const char *verb :
        { "status", "download", "monitor", "convert", "encrypt", "decrypt", "print", "graph" })
        EXPECT_TRUE(verbs.contains(verb)) << verb;
    for (const QString &verb : verbs) {
        const StartOptions help = ParseStartOptions({ "tdl6810app", verb, "--help" });
        EXPECT_EQ(help.action, StartOptions::Action::Help) << verb.toStdString();
        // The blank after the verb keeps a longer verb with the same beginning from matching. The
        // line break and indent in the next check tie it to the list of verbs, not to a mention in
        // running text.
        EXPECT_TRUE(help.text.startsWith(QStringLiteral("Usage: tdl6810app %1 ").arg(verb)))
            << help.text.toStdString();
        EXPECT_TRUE(
            ParseStartOptions({ "tdl6810app", "--help" }).text.contains(QStringLiteral("\n  %1 ").arg(verb)));
    }
    // The short form -h must work as well. An instrument verb lists the instrument options and no
    // passphrase.
    const QString status = ParseStartOptions({ "tdl6810app", "status", "-h" }).text;
    EXPECT_TRUE(status.contains("--demo | --port N | --device PATH")) << status.toStdString();
    EXPECT_FALSE(status.contains("--passphrase"));
    EXPECT_TRUE(ParseStartOptions({ "tdl6810app", "decrypt", "--help" }).text.contains("--passphrase P"));
}

// The options a usage or help text names ("--port", "--manual", ...).
QStringList optionsNamedIn(const QString &text)
{
    // A letter must follow the dashes, so a bare "--" is not counted, and the match stops at "="
    // or a blank: "--demo | --port N" gives --demo and --port.
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z0-9-]*"));
    QStringList names;
    for (const QRegularExpressionMatch &match : option.globalMatch(text))
        names.append(match.captured());
    names.removeDuplicates();
    return names;
}

// A verb's entry in the manual page: its line and the indented lines below it.
QString manualEntry(const QStringList &manual, const QString &verb)
{
    // The closing asterisk is part of the heading, so only the whole verb matches.
    const QString heading = QStringLiteral("*%1*").arg(verb);
    qsizetype line = 0;
    // Without a match this runs to the end of the page, the next loop does not start and the
    // result is empty, which the caller asserts against.
    while (line < manual.size() && !manual[line].startsWith(heading))
        ++line;
    QStringList entry;
    // The heading itself begins with an asterisk, so it is let through while the entry is still
    // empty. After that the next line beginning with one ends the entry, as does a section title
    // beginning with "#".
    for (; line < manual.size() && (entry.isEmpty() || !manual[line].startsWith(u'*')); ++line) {
        if (manual[line].startsWith(u'#'))
            break;
        entry.append(manual[line]);
    }
    return entry.join(u'\n');
}

// The manual page documents every verb of the table with each option its usage
// names, and every option of the program's help.
TEST(StartOptionsParsing, TheManualPageDocumentsEveryVerbAndOption)
{
    const QString page = QString::fromUtf8(readAll(TDL_SOURCE_DIR "/resources/man/tdl6810app.1.scd"));
    ASSERT_FALSE(page.isEmpty());
    const QStringList manual = page.split(u'\n');
    // Verb entries need not spell these out; an entry whose usage has --demo refers to the
    // instrument options as _instrument_ instead. The last loop looks for the options of the
    // general help anywhere on the page.
    const QStringList globalOnly = { "--demo", "--port", "--device", "--app-dir" };
    for (const QString &verb : VerbNames()) {
        const QString entry = manualEntry(manual, verb);
        ASSERT_FALSE(entry.isEmpty()) << verb.toStdString() << " has no entry";
        const QString usage = VerbUsage(verb);
        if (usage.contains("--demo")) {
            EXPECT_TRUE(entry.contains("_instrument_")) << entry.toStdString();
        }
        for (const QString &option : optionsNamedIn(usage)) {
            if (!globalOnly.contains(option)) {
                EXPECT_TRUE(entry.contains(QStringLiteral("*%1*").arg(option)))
                    << verb.toStdString() << " " << option.toStdString() << " in\n"
                    << entry.toStdString();
            }
        }
    }
    for (const QString &option : optionsNamedIn(ParseStartOptions({ "tdl6810app", "--help" }).text))
        EXPECT_TRUE(page.contains(QStringLiteral("*%1*").arg(option))) << option.toStdString();
}

// Passed as --app-dir, so that the child process works with the INIT folder of the source tree.
const QString kResources = QStringLiteral(TDL_SOURCE_DIR "/resources");

// The program itself, run without a display.
class ProgramRun : public ::testing::Test
{
protected:
    // The exit code -1 stands for a run that did not end normally and matches no status expected
    // by a test.
    struct Outcome {
        int exitCode = -1;
        QByteArray out, err;
    };

    // Runs the binary to its end and blocks for at most 30 seconds; a program that does not start
    // fails the same expectation.
    Outcome run(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb"); // would abort if a window were attempted
        // The variable is either set to a temporary folder or removed, so the value of the calling
        // environment does not reach the child.
        if (withRuntimeFolder)
            env.insert("XDG_RUNTIME_DIR", runtime.path());
        else
            env.remove("XDG_RUNTIME_DIR");
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(TDL_APP_BINARY, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        // QProcess gives a meaningful exit code only after a normal exit.
        const bool normal = process.exitStatus() == QProcess::NormalExit;
        return { normal ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError() };
    }

    QTemporaryDir runtime;
    // run() reads this on each call, so a test has to change it before its first run.
    bool withRuntimeFolder = true;
};

TEST(SingleInstanceLock, ALaterStartBringsTheRunningOneForward)
{
    QTemporaryDir folder;
    const QString path = folder.path();
    SingleInstance running(path);
    ASSERT_TRUE(running.acquire());
    // Holding the lock and listening are separate steps; between them a later start is refused the
    // lock but cannot reach anyone.
    EXPECT_FALSE(SingleInstance(path).activateRunning()) << "nobody listens yet";
    // A socket left behind by a crashed run is replaced.
    const QString socket = QDir::tempPath() + u'/' + running.serverName();
    ASSERT_TRUE(writeAll(socket, "stale"));
    auto window = std::make_unique<QObject>();
    int knocks = 0;
    ASSERT_TRUE(running.listen(window.get(), [&knocks] { ++knocks; }));

    SingleInstance later(path);
    EXPECT_FALSE(later.acquire());
    EXPECT_TRUE(later.activateRunning());
    // The callback does not run within activateRunning(), so the count is waited for. Exactly one
    // knock is expected.
    EXPECT_TRUE(WaitUntil([&knocks] { return knocks == 1; }, 30000));

    // Listening is tied to the life of the object passed to listen(). Once it is destroyed nobody
    // answers, although "running" still holds the lock.
    window.reset(); // the running program's window is gone
    EXPECT_FALSE(later.activateRunning());
}

TEST_F(ProgramRun, VersionHelpAndUsageNeedNoDisplay)
{
    const Outcome version = run({ "--version" });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.trimmed(), "tdl6810app " TDL_VERSION);

    const Outcome help = run({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--app-dir"));

    // Port 0 is below the valid range. Wrong usage ends with status 2, whereas a verb that fails
    // at its work ends with 1.
    const Outcome usage = run({ "--port", "0" });
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_FALSE(usage.err.isEmpty());
}

TEST_F(ProgramRun, VerbsTakeTheGlobalOptionsAfterTheVerbAndHaveTheirOwnHelp)
{
    const Outcome help = run({ "status", "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: tdl6810app status")) << help.out.constData();

    QTemporaryDir files;
    const QString plain = files.filePath("plain.bin");
    ASSERT_TRUE(writeAll(plain, "any bytes"));
    // The two runs place the options differently: after the operands here, before the verb and
    // between the operands below, with both ways of writing the passphrase. The round trip must
    // give back the original bytes.
    const Outcome encrypted
        = run({ "encrypt", plain, files.filePath("c.bin"), "--app-dir", kResources, "--passphrase", "x" });
    EXPECT_EQ(encrypted.exitCode, 0) << encrypted.err.constData();
    const Outcome decrypted = run({ "--passphrase=x", "decrypt", files.filePath("c.bin"), "--app-dir",
        kResources, files.filePath("back.bin") });
    EXPECT_EQ(decrypted.exitCode, 0) << decrypted.err.constData();
    EXPECT_EQ(readAll(files.filePath("back.bin")), "any bytes");
}

TEST_F(ProgramRun, VerbFailureLinesNameTheFileAndCarryTheNumber)
{
    QTemporaryDir files;
    const auto file = [&](const char *name) { return files.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(writeAll(file("plain.bin"), "any bytes"));
    ASSERT_TRUE(writeAll(file("empty.bin"), QByteArray()));
    ASSERT_TRUE(QDir(files.path()).mkdir("folder.LX1"));
    // Encrypted with a passphrase of its own, so that decrypting it without one, as a case below
    // does, has to fail.
    ASSERT_EQ(run({ "encrypt", file("plain.bin"), file("other.bin"), "--passphrase", "other" }).exitCode, 0);
    const QString damaged = TDL_SOURCE_DIR "/tests/data/documents/truncated.container";
    struct Case {
        QStringList arguments;
        QString failed;
        int number;
    };
    // The named file is the one that failed, be it input or output. A missing input gives 1106
    // with convert, decrypt and print alike, a folder in place of a file gives 8100, and an output
    // in a folder that does not exist gives 8105 with both encrypt and download.
    const Case cases[] = {
        { { "convert", file("missing.LX1"), file("out.csv") }, file("missing.LX1"), 1106 },
        { { "convert", file("folder.LX1"), file("out.csv") }, file("folder.LX1"), 8100 },
        { { "decrypt", file("missing.bin"), file("out.bin") }, file("missing.bin"), 1106 },
        { { "decrypt", file("other.bin"), file("out.bin") }, file("other.bin"), 8102 },
        { { "decrypt", damaged, file("out.bin") }, damaged, 8110 },
        { { "encrypt", file("empty.bin"), file("out.bin") }, file("empty.bin"), 8106 },
        { { "encrypt", file("plain.bin"), file("no/such/folder/out.bin") }, file("no/such/folder/out.bin"),
            8105 },
        { { "print", file("missing.LX2"), file("out.pdf") }, file("missing.LX2"), 1106 },
        { { "graph", file("folder.LX1"), file("out.png") }, file("folder.LX1"), 8100 },
        { { "download", "--demo", "--manual", file("no/such/folder/m.LX2") }, file("no/such/folder/m.LX2"),
            8105 },
    };
    for (const Case &c : cases) {
        const Outcome failed = run(c.arguments + QStringList { "--app-dir", kResources });
        const QString err = QString::fromUtf8(failed.err).trimmed().split(u'\n').last(); // after any progress
        const QString ending = QStringLiteral("(%1)").arg(c.number);
        EXPECT_EQ(failed.exitCode, 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(c.failed + QStringLiteral(": "))) << err.toStdString();
        EXPECT_TRUE(err.endsWith(ending)) << err.toStdString();
        // The 2 counts the ": " after the path. A line of exactly this length would read "path:
        // (1106)", with no text in between.
        EXPECT_GT(err.size(), c.failed.size() + 2 + ending.size()) << "the catalog text is missing";
        // Checked after each case, so a leftover is reported where it arose. entryList() sorts by
        // name, which fixes the order, and folder.LX1 is left out as a directory.
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
            QStringList({ "empty.bin", "other.bin", "plain.bin" }))
            << "no output left behind";
    }
}

TEST_F(ProgramRun, VerbsWithoutARuntimeFolderSucceedQuietly)
{
    withRuntimeFolder = false;
    QTemporaryDir files;
    const QString logged = files.filePath("l.LX1");
    // The verbs below read the file downloaded here, so a failure ends the test. Its error output
    // is searched for the variable's name alone, while the later runs must write nothing there.
    const Outcome download = run({ "download", "--demo", "--logged", logged, "--app-dir", kResources });
    ASSERT_EQ(download.exitCode, 0) << download.err.constData();
    EXPECT_FALSE(download.err.contains("XDG_RUNTIME_DIR")) << download.err.constData();
    const QStringList lines[] = {
        { "status", "--demo" },
        { "convert", logged, files.filePath("l.csv") },
        { "graph", logged, files.filePath("l.png") },
        { "print", logged, files.filePath("l.pdf") },
    };
    for (const QStringList &line : lines) {
        const Outcome quiet = run(line + QStringList { "--app-dir", kResources });
        EXPECT_EQ(quiet.exitCode, 0) << line.first().toStdString();
        EXPECT_EQ(quiet.err, "") << line.first().toStdString();
    }
}

TEST_F(ProgramRun, DownloadRefusesAnOutputOfAnotherKindBeforeTheInstrument)
{
    // No instrument is there: reaching it would fail with exit status 1.
    const QStringList outputs[]
        = { { "--logged", "l.LX2" }, { "--manual", "m.LX1" }, { "--manual", "m.lx3" } };
    for (const QStringList &output : outputs) {
        const Outcome refused = run(QStringList { "download", "--device", "/nonexistent/ttyTDL" } + output);
        EXPECT_EQ(refused.exitCode, 2) << refused.err.constData();
        // The message leads with the verb and the option at fault, for example "download:
        // --logged".
        EXPECT_TRUE(refused.err.startsWith("download: " + output[0].toUtf8())) << refused.err.constData();
    }
}

TEST_F(ProgramRun, ASecondStartOnAFolderSaysItHandsOverAndAnotherFolderStarts)
{
    QTemporaryDir running, other;
    // Takes the program's own lock file from the test process. Nobody listens for a knock here,
    // yet the second start must still report the running one and exit with 0.
    QLockFile lock(running.filePath(".tdl6810app.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    const Outcome second = run({ "--app-dir", running.path() });
    EXPECT_EQ(second.exitCode, 0);
    // The notice goes to the error output and leaves standard output empty.
    EXPECT_EQ(second.out, "");
    EXPECT_TRUE(second.err.startsWith(
        "tdl6810app is already running with the application folder " + running.path().toUtf8()))
        << second.err.constData();

    // Without a display the other folder's windows cannot open: it got past the lock.
    const Outcome beside = run({ "--app-dir", other.path() });
    // The exit status is left unchecked, since this run cannot succeed without a display; the
    // absence of the notice is what counts.
    EXPECT_FALSE(beside.err.contains("already running")) << beside.err.constData();
}

} // namespace
