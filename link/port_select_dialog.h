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

    QComboBox *commList = nullptr;
    QLabel *portHint = nullptr;
    QLabel *searchHint = nullptr;
    QPushButton *autoSearchButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    // The device the selected entry stands for, and the operator's means to change it.
    QLabel *deviceLabel = nullptr;
    QComboBox *deviceCombo = nullptr;
    QPushButton *assignDeviceButton = nullptr;

    void reject() override;

public Q_SLOTS:
    // Searches COM1..COM16, twice, for an instrument that answers.
    void onAutoSearchClicked();
    // Checks the listed port with the instrument, stores it and closes.
    void onOkClicked();
    void onCancelClicked();
    // Stores the device typed or picked for the listed port.
    void onAssignDeviceClicked();

private:
    class BusyScope;

    void buildControls();
    void loadPortList();
    void showDeviceOfListedPort();
    void refreshDeviceTips();
    int listedPort() const;
    [[nodiscard]] bool probeListedPort(int port);

    bool m_busy = false;
    bool m_cancelRequested = false;
};
