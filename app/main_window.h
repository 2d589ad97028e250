#pragma once

// The program's main window: a multiple-document frame that holds the data
// and monitor windows, with the menus, the toolbar and the status bar. It
// dispatches every command, keeps the commands' enabled state in step with the
// active child window (the menu watch), and lives for the whole run. Closing
// it closes every child first (a child may refuse, which keeps the program
// running) and then the serial port.

#include "services/child_window.h"
#include "services/ui_hooks.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>

#include <functional>

class frmMonitor;
class QMdiArea;
class QMdiSubWindow;

class frmMDIMain : public QMainWindow, private UiHooks
{
    Q_OBJECT
public:
    explicit frmMDIMain(QWidget *parent = nullptr);
    ~frmMDIMain() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // Says in the status bar that the windows talk to the built-in instrument.
    void showDemoMode();

    // Applies a column of the menu-mode table (1..5); other modes change nothing.
    bool fnc_MenuEnable(int mode);
    // 1 monitor, 2 manual data, 3 logged data for the active child; else kind unchanged.
    void WindowType(int &kind) const;
    QTimer &menuWatch() { return m_watch; }
    // The command behind a menu item or toolbar button, by object name.
    QAction *command(const QString &name) const { return m_actions.value(name); }
    // The child window the commands act on, or nullptr.
    ChildWindow *activeChild() const;

public Q_SLOTS:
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

    // Offers the data of monitor runs that ended without saving (crash, power
    // loss, killed process) back to the operator, one at a time.
    void offerRecoveredMonitorData();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    using Command = void (frmMDIMain::*)();

    void buildMenus();
    void buildToolBar();
    QAction *addCommand(QWidget *owner, const QString &name, const QString &caption, Command command);
    void onMenuWatch();
    // Runs a command; an error it raises is shown with its catalog message.
    void runCommand(const std::function<void()> &command);
    void checkWindowCount() const;
    int loadedWindowCount() const;
    void downloadManualData();
    void downloadLoggedData();
    // The graph of the active logged data window, modal; the window takes the changes back.
    void showGraphWindow();
    void checkInstrumentReachable();
    void openDataFile();
    void openDataWindow(ChildWindow::Kind kind, const QString &caption);
    void openLiveMonitor();
    // File view of the shared monitor data set.
    frmMonitor *openMonitorFile(const QString &caption);
    // Shows the monitor window; the main window keeps no Close while it is open.
    frmMonitor *openMonitorWindow(const QString &caption);
    void setCloseBoxEnabled(bool enabled);
    // File > Exit: closes even while the monitor keeps the close box off.
    void closeFromMenu();
    QMdiSubWindow *monitorFrame() const;
    QMdiSubWindow *childToClose() const;
    // False when a child refused to close.
    bool closeAllChildren();

    void applyMenuMode(int mode) override;
    void notifyNotBuilt(const QString &function) override;
    void setMenuWatchEnabled(bool enabled) override;

    QMdiArea *m_mdiArea;
    QTimer m_watch;
    QHash<QString, QAction *> m_actions;
    UiHooks *m_outerHooks;
    bool m_closingFromMenu = false;
};
