#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/help_manual.h"
#include "app/instrument_choice.h"
#include "services/app_state.h"
#include "services/message_catalog.h"
#include "services/prompts.h"
#include "app/wait_dialog.h"
#include "core/date_time.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "documents/data_file.h"
#include "documents/logged_data_window.h"
#include "documents/manual_data_window.h"
#include "graph/graph_window.h"
#include "link/downloads.h"
#include "link/job_labels.h"
#include "link/link_state.h"
#include "link/port_select_dialog.h"
#include "link/status_jobs.h"
#include "monitor/monitor_journal.h"
#include "monitor/monitor_window.h"
#include "settings/read_only_settings_view.h"
#include "settings/settings_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace {

const QString kCaption = QStringLiteral("TEMPVISTA");
const QString kRecoveredMonitorCaption = QStringLiteral("復元したモニタデータ（未保存）");
// Marks the entries of the window menu that name an open window.
const char *const kWindowEntry = "openWindowEntry";
// More windows than this (the main window, its children and open dialogs) refuse a new one.
constexpr int kMaxLoadedWindows = 11;

// Which commands each menu mode enables: "E" enabled, "-" disabled, for modes 1..5.
constexpr int kMenuModeCount = 5;
struct ModeRule {
    std::array<const char *, 4> names;
    const char *modes;
};
const std::array<ModeRule, 13> kModeRules = { {
    { { "mnuData", "tbToolBar02", "tbToolBar03", "tbToolBar04" }, "EEE--" },
    { { "mnuSetting", "tbToolBar06" }, "EEE--" },
    { { "mnuMonitor", "tbToolBar08" }, "E----" },
    { { "mnuGraph", "tbToolBar10" }, "-E---" },
    { { "mnuPortSet", "tbToolBar18" }, "E----" },
    { { "mnuFile" }, "EEEE-" },
    { { "mnuFileOpen", "tbToolBar12" }, "EEE--" },
    { { "mnuFileSave", "tbToolBar15" }, "-EEE-" },
    { { "mnuFilePrint", "tbToolBar16" }, "-EEE-" },
    { { "mnuFileClose", "tbToolBar13" }, "-EEE-" },
    { { "mnuallclose", "tbToolBar14" }, "-EEE-" },
    { { "mnuHelp" }, "EEEE-" },
    { { "mnuWindow" }, "EEEEE" },
} };

struct ToolButton {
    int position;
    const char *key;
    const char *themeIcon;
    const char *ownIcon;
    void (MainWindow::*command)();
};

// Positions in the button collection; the gaps are separators.
const std::array<ToolButton, 12> kToolButtons = { {
    { 2, "手動収録データ呼び出し", "go-down", "manual_download", &MainWindow::onDownloadManual },
    { 3, "自動収録データ呼び出し", "go-bottom", "logged_download", &MainWindow::onDownloadLogged },
    { 4, "全データ呼び出し", "document-import", "all_download", &MainWindow::onDownloadAll },
    { 6, "設定", "preferences-system", "settings", &MainWindow::onSettings },
    { 8, "モニタ", "utilities-system-monitor", "monitor", &MainWindow::onMonitor },
    { 10, "グラフ", "office-chart-line", "graph", &MainWindow::onGraph },
    { 12, "開く", "document-open", "open", &MainWindow::onOpenFile },
    { 13, "閉じる", "window-close", "close", &MainWindow::onCloseWindow },
    { 14, "全て閉じる", "", "close_all", &MainWindow::onCloseAll },
    { 15, "名前を付けて保存", "document-save-as", "save", &MainWindow::onSaveAs },
    { 16, "印刷", "document-print", "print", &MainWindow::onPrint },
    { 18, "ポート選択", "network-wired", "port", &MainWindow::onPortSettings },
} };

// The desktop's usual keys, beside the menus' access keys.
struct Shortcut {
    const char *name;
    QList<QKeySequence> keys;
};
// Ctrl+W and Ctrl+F4 close the active child already: its frame owns them.
const std::array<Shortcut, 5> kShortcuts = { {
    { "mnuFileOpen", { QKeySequence(Qt::CTRL | Qt::Key_O) } },
    { "mnuFileSave", { QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) } },
    { "mnuFilePrint", { QKeySequence(Qt::CTRL | Qt::Key_P) } },
    { "mnuAppClose", { QKeySequence(Qt::CTRL | Qt::Key_Q) } },
    { "mnuOphelp", { QKeySequence(Qt::Key_F1) } },
} };

QIcon toolIcon(const ToolButton &button)
{
    const QIcon own(QStringLiteral(":/icons/%1.png").arg(QLatin1String(button.ownIcon)));
    return QIcon::fromTheme(QString::fromLatin1(button.themeIcon), own);
}

// Qt keeps hidden top-level helpers of its own (for every MDI child among
// others); only the dialogs the program shows count as its windows.
bool isOpenDialog(const QWidget *widget)
{
    return qobject_cast<const QDialog *>(widget) && widget->isVisible();
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
    , m_outerHooks(CurrentUiHooks())
{
    setObjectName(QStringLiteral("frmMDIMain"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/icons/tdl6810app.png")));
    setCentralWidget(m_mdiArea);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // A window moved or opened beyond the frame stays within reach.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Closing the active child activates the one behind it, as close-all expects.
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    buildMenus();
    buildToolBar();
    resize(1024, 720);

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::updateMenus);
    SetUiHooks(this);
}

MainWindow::~MainWindow()
{
    // The children (closed ones awaiting deletion too) go after this window's
    // own part: their frames' last signals, and the area's activation of
    // whatever is left, must not reach it.
    m_mdiArea->disconnect(this);
    for (QMdiSubWindow *frame : m_mdiArea->findChildren<QMdiSubWindow *>())
        frame->disconnect(this);
    if (CurrentUiHooks() == this)
        SetUiHooks(m_outerHooks);
}

void MainWindow::showDemoMode()
{
    m_runInstrumentName = kDemoInstrumentName;
    auto *label = new QLabel(QStringLiteral("デモモード（内蔵の模擬機器に接続）"), this);
    label->setObjectName(QStringLiteral("lblDemoMode"));
    statusBar()->addPermanentWidget(label);
}

void MainWindow::bringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

QAction *MainWindow::addCommand(QWidget *owner, const QString &name, const QString &caption, Command command)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    owner->addAction(action);
    m_actions.insert(name, action);
    return action;
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    const auto addMenu = [&](const QString &name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        m_actions.insert(name, menu->menuAction());
        return menu;
    };

    QMenu *data = addMenu(QStringLiteral("mnuData"), QStringLiteral("データ(&D)"));
    addCommand(data, QStringLiteral("mnuDataSub01"), QStringLiteral("手動収録データ呼び出し(&M)"),
        &MainWindow::onDownloadManual);
    addCommand(data, QStringLiteral("mnuDataSub02"), QStringLiteral("自動収録データ呼び出し(&L)"),
        &MainWindow::onDownloadLogged);
    addCommand(data, QStringLiteral("mnuDataSub03"), QStringLiteral("全データ呼び出し(&A)"),
        &MainWindow::onDownloadAll);
    addCommand(bar, QStringLiteral("mnuSetting"), QStringLiteral("設定(&S)"), &MainWindow::onSettings);
    addCommand(bar, QStringLiteral("mnuMonitor"), QStringLiteral("モニタ(&M)"), &MainWindow::onMonitor);
    addCommand(bar, QStringLiteral("mnuGraph"), QStringLiteral("グラフ(&G)"), &MainWindow::onGraph);

    QMenu *file = addMenu(QStringLiteral("mnuFile"), QStringLiteral("ファイル(&F)"));
    addCommand(file, QStringLiteral("mnuFileOpen"), QStringLiteral("開く(&O)"), &MainWindow::onOpenFile);
    addCommand(
        file, QStringLiteral("mnuFileClose"), QStringLiteral("閉じる(&C)"), &MainWindow::onCloseWindow);
    addCommand(
        file, QStringLiteral("mnuallclose"), QStringLiteral("全て閉じる(&E)"), &MainWindow::onCloseAll);
    file->addSeparator();
    addCommand(
        file, QStringLiteral("mnuFileSave"), QStringLiteral("名前を付けて保存(&A)"), &MainWindow::onSaveAs);
    file->addSeparator();
    addCommand(file, QStringLiteral("mnuFilePrint"), QStringLiteral("印刷(&P)"), &MainWindow::onPrint);
    file->addSeparator();
    addCommand(file, QStringLiteral("mnuAppClose"), QStringLiteral("終了(&Q)"), &MainWindow::onExit);
    connect(file, &QMenu::aboutToShow, this, [this] {
        if (!activeChild())
            enableMenus(MenuMode::NoChild);
    });

    addCommand(
        bar, QStringLiteral("mnuPortSet"), QStringLiteral("通信設定(&C)"), &MainWindow::onPortSettings);
    QMenu *windows = addMenu(QStringLiteral("mnuWindow"), QStringLiteral("ウィンドウ(&W)"));
    addCommand(windows, QStringLiteral("mnuWindowCascade"), QStringLiteral("重ねて表示(&C)"),
        &MainWindow::onCascadeWindows);
    addCommand(windows, QStringLiteral("mnuWindowTile"), QStringLiteral("並べて表示(&T)"),
        &MainWindow::onTileWindows);
    windows->addSeparator();
    connect(windows, &QMenu::aboutToShow, this, [this, windows] { listOpenWindows(windows); });

    QMenu *help = addMenu(QStringLiteral("mnuHelp"), QStringLiteral("ヘルプ(&H)"));
    addCommand(help, QStringLiteral("mnuOphelp"), QStringLiteral("ヘルプ"), &MainWindow::onHelp);
    addCommand(help, QStringLiteral("mnuVar"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"), &MainWindow::onAbout);

    for (const Shortcut &shortcut : kShortcuts)
        command(QString::fromLatin1(shortcut.name))->setShortcuts(shortcut.keys);
}

void MainWindow::buildToolBar()
{
    QToolBar *toolBar = addToolBar(QStringLiteral("tbToolBar"));
    toolBar->setObjectName(QStringLiteral("tbToolBar"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));
    int position = 1;
    for (const ToolButton &button : kToolButtons) {
        for (; position < button.position; ++position)
            toolBar->addSeparator();
        const QString key = QString::fromUtf8(button.key);
        QAction *action = addCommand(toolBar,
            QStringLiteral("tbToolBar%1").arg(button.position, 2, 10, QLatin1Char('0')), key, button.command);
        action->setIcon(toolIcon(button));
        action->setToolTip(key);
        action->setData(key);
        ++position;
    }
}

void MainWindow::onCascadeWindows()
{
    m_mdiArea->cascadeSubWindows();
}

void MainWindow::onTileWindows()
{
    m_mdiArea->tileSubWindows();
}

void MainWindow::listOpenWindows(QMenu *menu)
{
    for (QAction *entry : menu->actions()) {
        if (entry->property(kWindowEntry).toBool())
            delete entry;
    }
    const QList<QMdiSubWindow *> frames = m_mdiArea->subWindowList();
    for (int i = 0; i < int(frames.size()); ++i) {
        QMdiSubWindow *frame = frames[i];
        // The first nine are reached by their number.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
        QAction *entry = menu->addAction(number + u' ' + frame->windowTitle());
        entry->setProperty(kWindowEntry, true);
        entry->setCheckable(true);
        entry->setChecked(frame == m_mdiArea->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(frame)] {
            if (frame)
                m_mdiArea->setActiveSubWindow(frame);
        });
    }
}

bool MainWindow::enableMenus(MenuMode mode)
{
    const int column = int(mode) - 1;
    if (column < 0 || column >= kMenuModeCount)
        return false;
    for (const ModeRule &rule : kModeRules) {
        const bool enabled = rule.modes[column] == 'E';
        for (const char *name : rule.names) {
            if (QAction *action = name ? command(QString::fromLatin1(name)) : nullptr)
                action->setEnabled(enabled);
        }
    }
    return true;
}

void MainWindow::activeChildKind(int &kind) const
{
    if (const ChildWindow *child = activeChild())
        kind = int(child->windowKind());
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

ChildWindow *MainWindow::activeChild() const
{
    // The current sub-window stays current while a message box has the focus.
    const QMdiSubWindow *frame = m_mdiArea->currentSubWindow();
    if (!frame || !frame->isVisible())
        return nullptr;
    return dynamic_cast<ChildWindow *>(frame->widget());
}

bool MainWindow::menusFollowChildren() const
{
    return CurrentUiHooks() == this && !m_settingsWindowOpen && !monitorFrame();
}

void MainWindow::updateMenus()
{
    if (!menusFollowChildren())
        return;
    const ChildWindow *child = activeChild();
    if (!child) {
        enableMenus(MenuMode::NoChild);
        return;
    }
    enableMenus(
        child->windowKind() == ChildWindow::Kind::Logged ? MenuMode::LoggedActive : MenuMode::OtherActive);
    const bool saveEnabled = child->hasSaveButton() && child->saveEnabled();
    command(QStringLiteral("mnuFileSave"))->setEnabled(saveEnabled);
    command(QStringLiteral("tbToolBar15"))->setEnabled(saveEnabled);
}

int MainWindow::loadedWindowCount() const
{
    const QWidgetList topLevel = QApplication::topLevelWidgets();
    const auto dialogs = std::count_if(topLevel.begin(), topLevel.end(), isOpenDialog);
    return 1 + int(m_mdiArea->subWindowList().size()) + int(dialogs);
}

void MainWindow::checkWindowCount() const
{
    if (loadedWindowCount() > kMaxLoadedWindows)
        throw AppError(MessageNumber::TooManyWindows);
}

void MainWindow::onDownloadManual()
{
    RunShowingErrors([this] { runManualDownload(); });
}

void MainWindow::onDownloadLogged()
{
    RunShowingErrors([this] { runLoggedDownload(); });
}

void MainWindow::onDownloadAll()
{
    RunShowingErrors([this] {
        checkWindowCount();
        onDownloadManual();
        onDownloadLogged();
    });
}

void MainWindow::runManualDownload()
{
    checkWindowCount();
    ManualDownloadJob download;
    if (WaitDialog::Run(this, JobLabel::ManualDownload, true, download))
        showDataWindow(new ManualDataWindow(download.dataSet(), false), QString());
}

void MainWindow::runLoggedDownload()
{
    checkWindowCount();
    LoggedDownloadJob download;
    if (WaitDialog::Run(this, JobLabel::LoggedDownload, true, download))
        showDataWindow(new LoggedDataWindow(download.dataSet(), false), QString());
}

void MainWindow::onSettings()
{
    RunShowingErrors([this] { showSettingsWindow(); });
}

void MainWindow::showSettingsWindow()
{
    checkWindowCount();
    // The command's reads and, when the settings are editable, the window's own.
    SettingsOpeningJob reading(m_settingsWaits, true);
    if (!WaitDialog::Run(this, JobLabel::StatusRead, false, reading))
        return;
    if (reading.access() == SettingsAccess::ReadOnly) {
        ReadOnlySettingsView view(this);
        view.load(reading.records(), CurrentDateTime());
        view.exec();
        return;
    }
    SettingsWindow editor(
        this, qOverload<QWidget *, const QString &, bool, LinkJob &>(&WaitDialog::Run), m_settingsWaits);
    editor.load(reading.records());
    m_settingsWindowOpen = true;
    editor.exec();
    m_settingsWindowOpen = false;
    updateMenus();
}

void MainWindow::onMonitor()
{
    RunShowingErrors([this] {
        checkWindowCount();
        MonitorCheckJob check;
        if (!WaitDialog::Run(this, JobLabel::Communicating, false, check))
            return;
        openLiveMonitor();
    });
}

void MainWindow::onGraph()
{
    RunShowingErrors([this] { showGraphWindow(); });
}

void MainWindow::showGraphWindow()
{
    ChildWindow *child = activeChild();
    if (!child)
        throw AppError(MessageNumber::NoGraphWindow);
    // Only logged data have a graph.
    auto *logged = dynamic_cast<LoggedDataWindow *>(child);
    if (!logged)
        return;
    GraphWindow graph(logged->graphData(), this);
    graph.setDataFile(logged->sourceFile());
    graph.exec();
    if (const std::optional<LoggedDataSet> edits = graph.edits())
        logged->takeGraphEdits(*edits);
}

void MainWindow::onOpenFile()
{
    RunShowingErrors([this] { openChosenDataFile(); });
}

void MainWindow::openChosenDataFile()
{
    checkWindowCount();
    const QString path = ChooseDataFileToOpen();
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile())
        throw AppError(MessageNumber::FileNotFound);
    if (!DataKindOfPath(path))
        throw AppError(MessageNumber::NotADataFile);
    std::optional<AnyDataSet> set;
    if (!OpenDataFile(path, set) || !set)
        return;
    if (auto *manual = std::get_if<ManualDataSet>(&*set))
        showDataWindow(new ManualDataWindow(std::move(*manual), true), path);
    else if (auto *logged = std::get_if<LoggedDataSet>(&*set))
        showDataWindow(new LoggedDataWindow(std::move(*logged), true), path);
    else
        openMonitorFile(std::get<MonitorFileContent>(std::move(*set)), path);
}

void MainWindow::showDataWindow(DataWindowBase *window, const QString &sourceFile)
{
    QMdiSubWindow *frame = m_mdiArea->addSubWindow(window);
    if (!sourceFile.isEmpty())
        window->setSourceFile(sourceFile);
    // Manual data open at the top left, logged data on the right half (placed when shown).
    frame->move(0, 0);
    showNewChild(frame);
}

void MainWindow::showNewChild(QMdiSubWindow *frame)
{
    // A child closed behind the active one may have been the monitor, which held the menus.
    connect(frame, &QObject::destroyed, this, &MainWindow::updateMenus);
    frame->show();
    cascade(frame);
    m_mdiArea->setActiveSubWindow(frame);
    // The frame may be inactive still (a file dialog just closed): the focus
    // it comes back to must be in the new window, or that window falls behind.
    frame->setFocus();
}

void MainWindow::cascade(QMdiSubWindow *frame)
{
    const int step = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    const QList<QMdiSubWindow *> frames = m_mdiArea->subWindowList();
    const auto taken = [&](QPoint position) {
        return std::any_of(frames.begin(), frames.end(),
            [&](const QMdiSubWindow *other) { return other != frame && other->pos() == position; });
    };
    // The first free step down, and to the right unless the frame would leave
    // the area there (logged data open on its right half), as long as the
    // title bar stays in sight.
    const QPoint home = frame->pos();
    const QSize area = m_mdiArea->viewport()->size();
    const int across = home.x() + frame->width() + step <= area.width() ? step : -step;
    for (QPoint position = home; position.y() <= area.height() - step && position.x() >= 0;
         position += QPoint(across, step)) {
        if (!taken(position)) {
            frame->move(position);
            return;
        }
    }
}

void MainWindow::openLiveMonitor()
{
    openMonitorWindow(std::nullopt, QString());
}

MonitorWindow *MainWindow::openMonitorFile(MonitorFileContent file, const QString &caption)
{
    if (QMdiSubWindow *open = monitorFrame(); open && !open->close())
        return nullptr;
    enableMenus(MenuMode::MonitorIdle);
    return openMonitorWindow(std::move(file), caption);
}

MonitorWindow *MainWindow::openMonitorWindow(std::optional<MonitorFileContent> file, const QString &caption)
{
    // There is one monitor window: another one first closes (and may ask to save).
    if (QMdiSubWindow *open = monitorFrame(); open && !open->close())
        return nullptr;
    auto *monitor = new MonitorWindow(std::move(file));
    QMdiSubWindow *frame = m_mdiArea->addSubWindow(monitor);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (!caption.isEmpty())
        monitor->setWindowTitle(caption);
    setCloseBoxEnabled(false);
    connect(frame, &QObject::destroyed, this, [this] { setCloseBoxEnabled(true); });
    showNewChild(frame);
    return monitor;
}

void MainWindow::setCloseBoxEnabled(bool enabled)
{
    // Changing the window's flags hides it; it comes back as it was.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowCloseButtonHint, enabled);
    if (visible)
        show();
}

QMdiSubWindow *MainWindow::monitorFrame() const
{
    for (QMdiSubWindow *frame : m_mdiArea->subWindowList()) {
        if (qobject_cast<MonitorWindow *>(frame->widget()))
            return frame;
    }
    return nullptr;
}

void MainWindow::offerRecoveredMonitorData()
{
    for (const QString &path : AbandonedJournals(App().autosaveDir())) {
        std::optional<RecoveredMonitorRun> run = ReadJournal(path);
        if (!run) {
            QFile::remove(path); // nothing in it to recover
            continue;
        }
        const Answer answer = AskMessage(MessageNumber::MonitorRecoverQuestion);
        if (answer == Answer::No) {
            QFile::remove(path);
            continue;
        }
        if (answer != Answer::Yes)
            return; // the journal stays for the next start
        MonitorFileContent recovered { std::move(run->data), run->graph };
        if (MonitorWindow *monitor = openMonitorFile(std::move(recovered), kRecoveredMonitorCaption))
            (void)monitor->adoptRecoveredJournal(path);
        return;
    }
}

void MainWindow::onCloseWindow()
{
    if (QMdiSubWindow *frame = m_mdiArea->currentSubWindow())
        frame->close();
}

void MainWindow::onCloseAll()
{
    (void)closeAllChildren();
}

QMdiSubWindow *MainWindow::childToClose() const
{
    if (QMdiSubWindow *frame = m_mdiArea->currentSubWindow())
        return frame;
    // None is current while the frame itself is inactive: take the one last active.
    const QList<QMdiSubWindow *> frames = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    return frames.isEmpty() ? nullptr : frames.last();
}

bool MainWindow::closeAllChildren()
{
    while (QMdiSubWindow *frame = childToClose()) {
        QCoreApplication::processEvents(); // let queued events run, as between two closes
        // A window that refuses stops the close-all; asked again, it would refuse forever.
        if (!frame->close())
            return false;
    }
    return true;
}

void MainWindow::onSaveAs()
{
    ChildWindow *child = activeChild();
    if (child && child->hasSaveButton() && child->saveEnabled())
        RunShowingErrors([child] { child->onSaveClicked(); });
}

void MainWindow::onPrint()
{
    if (ChildWindow *child = activeChild())
        RunShowingErrors([child] { child->printData(); });
}

void MainWindow::onPortSettings()
{
    RunShowingErrors([this] {
        checkWindowCount();
        PortSelectDialog dialog(this, m_runInstrumentName, &DemoInstrumentDevice);
        if (dialog.exec() == QDialog::Accepted && dialog.demoChosen())
            showDemoMode();
    });
}

void MainWindow::onExit()
{
    closeFromMenu();
}

void MainWindow::closeFromMenu()
{
    m_closingFromMenu = true;
    close();
    m_closingFromMenu = false;
}

void MainWindow::onHelp()
{
    ShowManual(ManualPath(QCoreApplication::applicationDirPath()));
}

void MainWindow::onAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // While the monitor is open the window's own close box does nothing; File > Exit still works.
    if (monitorFrame() && !m_closingFromMenu) {
        event->ignore();
        return;
    }
    if (!closeAllChildren()) {
        event->ignore();
        return;
    }
    if (Transport *port = Link().port(); port && port->isOpen())
        port->close();
    event->accept();
}

void MainWindow::setMenuMode(MenuMode mode)
{
    enableMenus(mode);
}

void MainWindow::installed()
{
    // A dialog's job is over: the menus follow the children again.
    updateMenus();
}

void MainWindow::setWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
