#pragma once

// The dialog in which the operator chooses the port the instrument is on: a
// list of COM1..COM16 with the device behind each, an automatic search, and
// OK, which stores the port only after the instrument has answered on it.

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;

class frmPortSelect : public QDialog
{
    Q_OBJECT
public:
    // runInstrumentName: how the list names a device that this run alone uses
    // (the demo instrument, --device), which is then one of the choices.
    explicit frmPortSelect(QWidget *parent = nullptr, const QString &runInstrumentName = QString());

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
    // The port number of the listed entry; 0 for none and for the run's own device.
    int listedPort() const;
    bool runEntryListed() const;
    QString deviceAt(int index) const;
    // Points the running link at the device of a list entry.
    void useEntry(int index);
    // The run's own device first, then COM1..COM16.
    QList<int> searchOrder() const;
    [[nodiscard]] bool probeListedEntry();

    static constexpr int kRunEntryIndex = 16; // after COM1..COM16
    const QString m_runDevice; // empty when the run uses a configured port
    const QString m_runName;
    bool m_busy = false;
    bool m_cancelRequested = false;
};
