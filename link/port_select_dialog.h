#pragma once

// The dialog in which the operator chooses the port the instrument is on: a
// list of COM1..COM16 with the device behind each, an automatic search, and
// OK, which stores the port only after the instrument has answered on it.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmPortSelect : public QDialog
{
    Q_OBJECT
public:
    explicit frmPortSelect(QWidget *parent = nullptr);

    QComboBox *CommList = nullptr;
    QLabel *laPORT = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *AutoSetPort = nullptr;
    QPushButton *CommSetOK = nullptr;
    QPushButton *CommSetCancel = nullptr;
    // The device the selected entry stands for, and the operator's means to change it.
    QLabel *lblDevice = nullptr;
    QComboBox *cboDevice = nullptr;
    QPushButton *cmdAssignDevice = nullptr;

    // Searches COM1..COM16, twice, for an instrument that answers.
    void AutoSetPort_Click();
    // Checks the listed port with the instrument, stores it and closes.
    void CommSetOK_Click();
    void CommSetCancel_Click();
    // Stores the device typed or picked for the listed port.
    void cmdAssignDevice_Click();

    void reject() override;

private:
    class BusyScope;

    void buildControls();
    void Form_Load();
    void showDeviceOfListedPort();
    void refreshDeviceTips();
    int listedPort() const;
    [[nodiscard]] bool probeListedPort(int port);

    bool m_busy = false;
    bool m_cancelRequested = false;
};
