#pragma once

// The dialog in which the operator chooses the port the instrument is on: a
// list of COM1..COM16 with the device behind each, an automatic search, and
// OK, which stores the port only after the instrument has answered on it.

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// How the list names the built-in demo instrument.
inline const QString kDemoInstrumentName = QStringLiteral("デモ用模擬機器");

// Starts the built-in demo instrument (once) and gives its device; empty, with
// the reason in error, when it cannot start.
using DemoStarter = std::function<QString(QString *error)>;

class PortSelectDialog : public QDialog
{
    Q_OBJECT
public:
    // runInstrumentName: how the list names a device that this run alone uses
    // (the demo instrument, --device), which is then one of the choices.
    // Without one, startDemo offers the demo instrument in its place, started
    // when chosen and used for this run alone: COMM_PORT keeps its number.
    explicit PortSelectDialog(
        QWidget *parent = nullptr, const QString &runInstrumentName = QString(), DemoStarter startDemo = {});
    // Closed while probing, the probe ends and its port closes.
    ~PortSelectDialog() override;

    // True once OK chose the demo instrument that this dialog started.
    bool demoChosen() const { return m_demoChosen; }
    // True while a search or OK's check probes the ports; the dialog stays
    // responsive meanwhile and Cancel ends them.
    bool probing() const { return m_busy; }

    void reject() override;

public Q_SLOTS:
    // Searches COM1..COM16, twice, for an instrument that answers; tells what
    // it found when the probes have ended.
    void onAutoSearchClicked();
    // Checks the listed port with the instrument, then stores it and closes.
    void onOkClicked();
    void onCancelClicked();
    // Stores the device typed or picked for the listed port.
    void onAssignDeviceClicked();

private:
    class BusyScope;
    class ProbeJob;

    void buildControls();
    void loadPortList();
    void showDeviceOfListedPort();
    void refreshDeviceTips();
    // The port number of the listed entry; 0 for none and for the run's own device.
    int listedPort() const;
    bool hasRunEntry() const { return !m_runDevice.isEmpty() || m_startDemo; }
    bool runEntryListed() const;
    // The run's own device, the demo instrument started first when it is offered.
    QString runDevice();
    QString deviceAt(int index) const;
    // Points the running link at the device of a list entry.
    void useEntry(int index);
    // The run's own device first, then COM1..COM16.
    QList<int> searchOrder() const;
    // Probes entries with a job of their own; ended gets the entry that answered.
    void startProbes(QList<int> entries, int attempts, std::function<void(int)> use,
        std::function<void(std::optional<int>)> ended);
    // Points the link at the listed entry and checks that its port opens;
    // when it does not, tells why.
    [[nodiscard]] bool listedEntryOpens();
    // Makes the listed entry, which answered, the program's port.
    void keepListedEntry(int port);

    static constexpr int kRunEntryIndex = 16; // after COM1..COM16
    QComboBox *m_portList = nullptr;
    // The device the listed entry stands for, and the operator's means to change it.
    QLabel *m_device = nullptr;
    QComboBox *m_deviceChoice = nullptr;
    QPushButton *m_assignDevice = nullptr;
    QPushButton *m_autoSearch = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_runDevice; // empty when the run uses a configured port
    QString m_runName;
    DemoStarter m_startDemo; // set only while the run has no device of its own
    bool m_demoChosen = false;
    std::unique_ptr<ProbeJob> m_probes;
    bool m_busy = false;
    bool m_cancelRequested = false;
};
