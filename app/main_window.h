#pragma once

// The program's main window: a multiple-document frame that holds the data
// and monitor windows, with the menus, the toolbar and the status bar. It
// dispatches every command, keeps the commands' enabled state in step with the
// active child window (updated on every event that changes it), and lives for
// the whole run. Closing
// it closes every child first (a child may refuse, which keeps the program
// running) and then the serial port.

#include "documents/data_text.h"
#include "services/child_window.h"
#include "services/ui_hooks.h"
#include "settings/settings_waits.h"

#include <QHash>
#include <QMainWindow>

#include <optional>

class DataWindowBase;
class MonitorWindow;
class QMdiArea;
class QMenu;
class QMdiSubWindow;

class MainWindow : public QMainWindow, private UiHooks
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // Says in the status bar that the windows talk to the built-in instrument.
    void showDemoMode();
    // Shows the window on top, restored if minimized (a second start asks for it).
    void bringToFront();

    // Applies a column of the menu-mode table (1..5); other modes change nothing.
    bool enableMenus(MenuMode mode);
    // 1 monitor, 2 manual data, 3 logged data for the active child; else kind unchanged.
    void activeChildKind(int &kind) const;
    // False while a window that sets the menus itself is open: the monitor,
    // the settings window, or a dialog whose job installed its own hooks.
    bool menusFollowChildren() const;
    // The command behind a menu item or toolbar button, by object name.
    QAction *command(const QString &name) const { return m_actions.value(name); }
    // The child window the commands act on, or nullptr.
    ChildWindow *activeChild() const;
    // How long the settings window's jobs pause (tests shorten them).
    void setSettingsWaits(SettingsWaits waits) { m_settingsWaits = std::move(waits); }

public Q_SLOTS:
    // The commands' enabled state for the active child and its Save button,
    // unless a window that sets the menus itself is open.
    void updateMenus();

    void onDownloadManual();
    void onDownloadLogged();
    void onDownloadAll();
    void onSettings();
    void onMonitor();
    void onGraph();
    void onOpenFile();
    void onCloseWindow();
    void onCloseAll();
    void onSaveAs();
    void onPrint();
    void onExit();
    void onPortSettings();
    void onHelp();
    void onAbout();
    void onCascadeWindows();
    void onTileWindows();

    // Offers the data of monitor runs that ended without saving (crash, power
    // loss, killed process) back to the operator, one at a time.
    void offerRecoveredMonitorData();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    using Command = void (MainWindow::*)();

    void buildMenus();
    void buildToolBar();
    // The window menu's list of the open windows, the active one checked.
    void listOpenWindows(QMenu *menu);
    QAction *addCommand(QWidget *owner, const QString &name, const QString &caption, Command command);
    void checkWindowCount() const;
    int loadedWindowCount() const;
    void runManualDownload();
    void runLoggedDownload();
    // The graph of the active logged data window, modal; the window takes the changes back.
    void showGraphWindow();
    // The settings window in operating mode 2, else the read-only view, modal.
    void showSettingsWindow();
    void openChosenDataFile();
    // Shows a new data window; sourceFile is the file its data were read from, if any.
    void showDataWindow(DataWindowBase *window, const QString &sourceFile);
    // Shows a new child in front, off the windows already open.
    void showNewChild(QMdiSubWindow *frame);
    // Moves a new child off the windows already open, so that none hides another.
    void cascade(QMdiSubWindow *frame);
    void openLiveMonitor();
    // File view of a monitor data set read from a file or recovered.
    MonitorWindow *openMonitorFile(MonitorFileContent file, const QString &caption);
    // Shows the monitor window, live without a file; the main window keeps no
    // Close while it is open.
    MonitorWindow *openMonitorWindow(std::optional<MonitorFileContent> file, const QString &caption);
    void setCloseBoxEnabled(bool enabled);
    // File > Exit: closes even while the monitor keeps the close box off.
    void closeFromMenu();
    QMdiSubWindow *monitorFrame() const;
    QMdiSubWindow *childToClose() const;
    // False when a child refused to close.
    bool closeAllChildren();

    void setMenuMode(MenuMode mode) override;
    void installed() override;
    void setWaitCursor(bool on) override;

    QMdiArea *m_mdiArea;
    bool m_settingsWindowOpen = false;
    SettingsWaits m_settingsWaits;
    QHash<QString, QAction *> m_actions;
    UiHooks *m_outerHooks;
    // How the port dialog names the instrument this run alone uses; empty for the default.
    QString m_runInstrumentName;
    bool m_closingFromMenu = false;
};
