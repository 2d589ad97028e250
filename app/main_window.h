#pragma once

// The program's main window: a multiple-document frame that holds the data
// and monitor windows. It lives for the whole run; closing it closes every
// child first (a child may refuse, which keeps the program running) and then
// the serial port.

#include <QMainWindow>

class QMdiArea;

class frmMDIMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMDIMain(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return m_mdiArea; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMdiArea *m_mdiArea;
};
