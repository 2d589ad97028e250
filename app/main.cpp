#include "services/app_folder.h"
#include "link/link_state.h"
#include "services/app_state.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "app/verbs/stop_signals.h"
#include "services/widget_prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(kProgramName);
    QCoreApplication::setApplicationVersion(QStringLiteral(TDL_VERSION));
}

int runHeadlessVerb(const StartOptions &options)
{
    PrepareHeadlessRun(options.appDir);
    const int status = RunVerb(options);
    ReleaseLink();
    return status;
}

bool isDrawingVerb(const StartOptions &options)
{
    return options.action == StartOptions::Action::Verb && VerbDraws(options.verb);
}

// The GUI application asks for the session's runtime folder and warns on
// stderr when there is none (a cron job, a bare ssh login). A drawing verb keeps
// nothing there: it gets a private folder for its run instead.
std::unique_ptr<QTemporaryDir> provideRuntimeFolder()
{
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(); // owner-only, as the folder must be
    if (folder->isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    return folder;
}

// A verb that draws needs fonts, which come with a GUI application; the
// offscreen platform gives it one whatever display there is or is not. The line
// is already parsed, so the application sees none of it.
int runDrawingVerb(char *programName, const StartOptions &options)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QTemporaryDir> runtimeFolder = provideRuntimeFolder();
    int argc = 1;
    char *argv[] = { programName, nullptr };
    QGuiApplication application(argc, argv);
    nameApplication();
    return runHeadlessVerb(options);
}

// Help, version, usage errors and the verbs need no display: they run under a
// core application. Nothing when the windows are to start.
std::optional<int> runWithoutDisplay(const StartOptions &options)
{
    switch (options.action) {
    case StartOptions::Action::Help:
    case StartOptions::Action::Version:
        QTextStream(stdout) << options.text << Qt::endl;
        return ExitStatus::Success;
    case StartOptions::Action::UsageError:
        QTextStream(stderr) << options.text << Qt::endl;
        return ExitStatus::Usage;
    case StartOptions::Action::Verb:
        return runHeadlessVerb(options);
    case StartOptions::Action::Window:
        break;
    }
    return std::nullopt;
}

int runWindows(
    int &argc, char **argv, const StartOptions &options, const QString &appFolder, SingleInstance &instance)
{
    QApplication application(argc, argv);
    nameApplication();
    (void)InstallQtTranslations();
    // Lets the desktop match the windows with the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TDL_APP_ID));
    WidgetPrompts prompts;
    SetPrompts(&prompts);

    App().appDir = appFolder;
    CreateAutosaveFolder();
    int status = ExitStatus::Failure;
    QString instrumentError;
    if (InitializeApplication(options.instrument, &instrumentError)) {
        MainWindow mainWindow;
        if (options.instrument.kind == InstrumentChoice::Kind::Demo)
            mainWindow.showDemoMode();
        mainWindow.show();
        (void)instance.listen(&mainWindow, [&mainWindow] { mainWindow.bringToFront(); });
        QTimer::singleShot(0, &mainWindow, &MainWindow::offerRecoveredMonitorData);
        status = application.exec();
    } else if (!instrumentError.isEmpty()) {
        CurrentPrompts().message(
            QStringLiteral("デモ用の模擬機器を起動できません。\n%1").arg(instrumentError), MessageStyle::Critical,
            kApplicationTitle);
    }
    ReleaseLink();
    SetPrompts(nullptr);
    return status;
}

// A second windowed run on the same folder brings the running one forward
// and ends, saying so: the operator may have meant another folder.
int handOverToRunningWindow(const SingleInstance &instance, const QString &appFolder)
{
    const bool raised = instance.activateRunning();
    QTextStream(stderr) << QStringLiteral("%1 is already running with the application folder %2; %3")
                               .arg(kProgramName, QDir::toNativeSeparators(appFolder),
                                   raised ? QStringLiteral("its window was brought to the front.")
                                          : QStringLiteral("it did not answer."))
                        << Qt::endl;
    return ExitStatus::Success;
}

} // namespace

int main(int argc, char **argv)
{
    IgnoreSignalsOfFailedWrites();
    StartOptions options;
    QString appFolder;
    std::optional<SingleInstance> instance;
    {
        QCoreApplication parsing(argc, argv);
        nameApplication();
        options = ParseStartOptions(QCoreApplication::arguments());
        if (isDrawingVerb(options)) {
            // Runs below, once this core application is gone.
        } else if (const std::optional<int> status = runWithoutDisplay(options)) {
            return *status;
        } else {
            appFolder = ChooseAppFolder(AppFolderCandidates::forThisRun(options.appDir));
            if (!instance.emplace(appFolder).acquire())
                return handOverToRunningWindow(*instance, appFolder);
        }
    }
    return isDrawingVerb(options) ? runDrawingVerb(argv[0], options)
                                  : runWindows(argc, argv, options, appFolder, *instance);
}
