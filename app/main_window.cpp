#include "app/main_window.h"

#include "app/app_state.h"
#include "link/link_state.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include <algorithm>

namespace {
const QString kCaption = QStringLiteral("TEMPVISTA");
} // namespace

frmMDIMain::frmMDIMain(QWidget *parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMDIMain"));
    setWindowTitle(kCaption);
    setCentralWidget(m_mdiArea);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    resize(1024, 720);
}

void frmMDIMain::closeEvent(QCloseEvent *event)
{
    m_mdiArea->closeAllSubWindows();
    // A child that refused (unsaved data kept on Cancel) is still showing.
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList();
    if (std::any_of(
            children.begin(), children.end(), [](QMdiSubWindow *child) { return child->isVisible(); })) {
        event->ignore();
        return;
    }
    if (Transport *port = App().link().port(); port && port->isOpen())
        port->close();
    event->accept();
}
