#include "link/port_select_dialog.h"

#include "services/app_state.h"
#include "services/prompts.h"
#include "link/commands.h"
#include "link/link_state.h"
#include "link/port_devices.h"
#include "link/serial_transport.h"
#include "link/link_job.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int kSearchPasses = 2;
constexpr int kConfirmAttempts = 3;

const QString kPortItemPrefix = QStringLiteral("COMポート");
const QString kFoundText = QStringLiteral("ポート%1に設定しました");
const QString kFoundRunInstrumentText = QStringLiteral("%1に設定しました");
const QString kDefaultRunInstrumentName = QStringLiteral("指定のデバイス");
const QString kNotFoundText = QStringLiteral("通信エラーが発生しました！本体が接続されていない可能性があります。");
const QString kInvalidPortText = QStringLiteral("ﾎﾟｰﾄ番号が不正です。");
const QString kDemoNotStartedText = QStringLiteral("内蔵の模擬機器（この実行のみ。選んで OK で起動します）");
const QString kDemoFailedText = QStringLiteral("デモ用の模擬機器を起動できません。\n%1");

// Points the running link at port n and the device configured for it.
void UsePort(int port)
{
    LinkState &link = Link();
    link.setPortNumber(port);
    link.setPort(std::make_unique<SerialTransport>(DeviceForPort(App().Settings, port)));
}

// Points the running link at a device no port names; the port number stays.
void UseDevice(const QString &device)
{
    Link().setPort(std::make_unique<SerialTransport>(device));
}

// The port the running program uses, to go back to when a port was tried in
// vain. The device is kept as it is, which also keeps a device chosen for this
// run alone (the demo instrument, --device).
struct RunningPort {
    int number = 0;
    QString device;

    static RunningPort current()
    {
        LinkState &link = Link();
        const auto *serial = dynamic_cast<const SerialTransport *>(link.port());
        return {link.portNumber(), serial ? serial->devicePath() : DeviceForPort(App().Settings, link.portNumber())};
    }
    void restore() const
    {
        Link().setPortNumber(number);
        UseDevice(device);
    }
    // A device given for this run alone (the demo instrument, --device), which
    // the settings file does not name for the running port.
    QString runOnlyDevice() const
    {
        return device == DeviceForPort(App().Settings, number) ? QString() : device;
    }
};

void ClosePort()
{
    (void)SetPortOpen(Link(), false);
}

bool PortIsOpen()
{
    const Transport *port = Link().port();
    return port && port->isOpen();
}

void Tell(const QString &text)
{
    CurrentPrompts().message(text, MessageStyle::Ok, kApplicationTitle);
}

} // namespace

// Probes list entries in order, a number of times each, until one answers.
// A probe is a live-reading request without retries, answered by anything
// that looks like the instrument. use points the link at an entry before
// its probes; cancel() takes effect before the next probe.
class PortSelectDialog::ProbeJob : public LinkJob
{
public:
    ProbeJob(QList<int> entries, int attempts, std::function<void(int)> use)
        : m_entries(std::move(entries))
        , m_attempts(attempts)
        , m_use(std::move(use))
    {
    }

    // The entry that answered; none when none did or the job was cancelled.
    std::optional<int> found() const { return m_found; }

protected:
    LinkTask<> run() override
    {
        for (const int index : std::as_const(m_entries)) {
            throwIfCancelled();
            m_use(index);
            for (int attempt = 0; attempt < m_attempts; ++attempt) {
                throwIfCancelled();
                const int result = co_await exchange(m_probe);
                ClosePort();
                if (result == ExchangeResult::Success) {
                    m_found = index;
                    co_return;
                }
            }
        }
    }

private:
    const ExchangeRequest m_probe { Command::ReadLive, kNoParameter, 0, ExchangeMode::Probe };
    QList<int> m_entries;
    int m_attempts;
    std::function<void(int)> m_use;
    std::optional<int> m_found;
};

// Keeps a second search or confirmation from starting while one runs: the
// buttons stay live while the probes wait for their answers.
class PortSelectDialog::BusyScope
{
public:
    explicit BusyScope(PortSelectDialog &dialog) : m_dialog(dialog)
    {
        m_dialog.m_busy = true;
        m_dialog.m_cancelRequested = false;
        setButtonsEnabled(false);
    }
    ~BusyScope()
    {
        setButtonsEnabled(true);
        m_dialog.m_busy = false;
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    void setButtonsEnabled(bool enabled)
    {
        m_dialog.m_autoSearch->setEnabled(enabled);
        m_dialog.m_ok->setEnabled(enabled);
        m_dialog.m_assignDevice->setEnabled(enabled && !m_dialog.runEntryListed());
    }

    PortSelectDialog &m_dialog;
};

PortSelectDialog::PortSelectDialog(QWidget *parent, const QString &runInstrumentName, DemoStarter startDemo)
    : QDialog(parent)
    , m_runDevice(RunningPort::current().runOnlyDevice())
    , m_runName(runInstrumentName.isEmpty() ? kDefaultRunInstrumentName : runInstrumentName)
{
    if (m_runDevice.isEmpty() && startDemo) {
        m_startDemo = std::move(startDemo);
        m_runName = kDemoInstrumentName;
    }
    buildControls();
    loadPortList();
}

PortSelectDialog::~PortSelectDialog() = default;

void PortSelectDialog::buildControls()
{
    setObjectName(QStringLiteral("frmPortSelect"));
    setWindowTitle(QStringLiteral("ポート設定"));
    setMinimumWidth(420);
    auto *portHint = new QLabel(QStringLiteral(
        "設定ポートはお使いのパソコンにより異なります。　 通信ポートをご確認の上設定してください。 "));
    portHint->setWordWrap(true);
    m_portList = new QComboBox;
    m_device = new QLabel;
    m_device->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *portRow = new QHBoxLayout;
    portRow->addWidget(m_portList);
    portRow->addWidget(m_device, 1);

    auto *deviceBox = new QGroupBox(QStringLiteral("このポートに割り当てるデバイス"));
    m_deviceChoice = new QComboBox;
    m_deviceChoice->setEditable(true);
    m_deviceChoice->setInsertPolicy(QComboBox::NoInsert);
    m_deviceChoice->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0 など"));
    m_assignDevice = new QPushButton(QStringLiteral("割り当て"));
    auto *deviceRow = new QHBoxLayout(deviceBox);
    deviceRow->addWidget(m_deviceChoice, 1);
    deviceRow->addWidget(m_assignDevice);

    auto *searchHint = new QLabel(QStringLiteral("自動選択する際は先に機器を接続してください"));
    m_autoSearch = new QPushButton(QStringLiteral("自動選択"));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(searchHint, 1);
    searchRow->addWidget(m_autoSearch);

    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(portHint);
    layout->addLayout(portRow);
    layout->addWidget(deviceBox);
    layout->addLayout(searchRow);
    layout->addLayout(buttonRow);

    const std::pair<QWidget *, const char *> names[] = { { portHint, "laPORT" }, { m_portList, "CommList" },
        { m_device, "lblDevice" }, { m_deviceChoice, "cboDevice" }, { m_assignDevice, "cmdAssignDevice" },
        { searchHint, "Label1" }, { m_autoSearch, "AutoSetPort" }, { m_ok, "CommSetOK" },
        { cancel, "CommSetCancel" } };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    connect(m_portList, &QComboBox::currentIndexChanged, this, &PortSelectDialog::showDeviceOfListedPort);
    connect(m_assignDevice, &QPushButton::clicked, this, &PortSelectDialog::onAssignDeviceClicked);
    connect(m_autoSearch, &QPushButton::clicked, this, &PortSelectDialog::onAutoSearchClicked);
    connect(m_ok, &QPushButton::clicked, this, &PortSelectDialog::onOkClicked);
    connect(cancel, &QPushButton::clicked, this, &PortSelectDialog::onCancelClicked);
}

void PortSelectDialog::loadPortList()
{
    for (int port = kFirstPortNumber; port <= kLastPortNumber; ++port)
        m_portList->addItem(kPortItemPrefix + QString::number(port));
    m_deviceChoice->addItems(DetectedSerialDevices());
    if (hasRunEntry())
        m_portList->addItem(m_runName);
    refreshDeviceTips();
    // A stored number outside the list selects nothing rather than a port not in use.
    const int running = Link().portNumber();
    if (!m_runDevice.isEmpty())
        m_portList->setCurrentIndex(kRunEntryIndex);
    else
        m_portList->setCurrentIndex(
            running >= kFirstPortNumber && running <= kLastPortNumber ? running - 1 : -1);
    showDeviceOfListedPort();
}

int PortSelectDialog::listedPort() const
{
    const int index = m_portList->currentIndex();
    return index < 0 || index == kRunEntryIndex ? 0 : index + 1;
}

bool PortSelectDialog::runEntryListed() const
{
    return hasRunEntry() && m_portList->currentIndex() == kRunEntryIndex;
}

QString PortSelectDialog::runDevice()
{
    if (m_runDevice.isEmpty() && m_startDemo) {
        QString error;
        m_runDevice = m_startDemo(&error);
        if (m_runDevice.isEmpty())
            Tell(kDemoFailedText.arg(error));
    }
    return m_runDevice;
}

QString PortSelectDialog::deviceAt(int index) const
{
    if (index == kRunEntryIndex)
        return m_runDevice.isEmpty() ? kDemoNotStartedText : m_runDevice;
    return index < 0 ? QString() : DeviceForPort(App().Settings, index + 1);
}

void PortSelectDialog::useEntry(int index)
{
    if (index == kRunEntryIndex)
        UseDevice(runDevice());
    else
        UsePort(index + 1);
}

void PortSelectDialog::showDeviceOfListedPort()
{
    const QString device = deviceAt(m_portList->currentIndex());
    m_device->setText(device);
    m_deviceChoice->setEditText(device);
    // The device of this run is given on the command line, not assigned.
    m_deviceChoice->setEnabled(!runEntryListed());
    m_assignDevice->setEnabled(!runEntryListed() && !m_busy);
}

void PortSelectDialog::refreshDeviceTips()
{
    for (int index = 0; index < m_portList->count(); ++index)
        m_portList->setItemData(index, deviceAt(index), Qt::ToolTipRole);
}

void PortSelectDialog::onAssignDeviceClicked()
{
    const int port = listedPort();
    if (port == 0)
        return;
    SetDeviceForPort(App().Settings, port, m_deviceChoice->currentText().trimmed());
    refreshDeviceTips();
    showDeviceOfListedPort();
    // The running link follows a new device for its own port at once, unless
    // this run uses a device of its own.
    if (port == Link().portNumber() && m_runDevice.isEmpty() && !PortIsOpen())
        UsePort(port);
}

void PortSelectDialog::onAutoSearchClicked()
{
    if (m_busy)
        return;
    QList<int> entries;
    for (int pass = 0; pass < kSearchPasses; ++pass)
        entries += searchOrder();
    const auto use = [this](int index) {
        useEntry(index);
        if (!PortIsOpen())
            (void)SetPortOpen(Link(), true);
    };
    startProbes(std::move(entries), 1, use,
        [this, portInUse = RunningPort::current()](std::optional<int> found) {
            if (found) {
                m_portList->setCurrentIndex(*found);
                Tell(*found == kRunEntryIndex ? kFoundRunInstrumentText.arg(m_runName)
                                              : kFoundText.arg(*found + 1));
                return;
            }
            // Nothing answered: the running program keeps the port it had, rather
            // than the last one tried.
            portInUse.restore();
            if (m_cancelRequested) {
                QDialog::reject();
                return;
            }
            m_portList->setCurrentIndex(0);
            Tell(kNotFoundText);
        });
}

void PortSelectDialog::startProbes(
    QList<int> entries, int attempts, std::function<void(int)> use, std::function<void(std::optional<int>)> ended)
{
    auto busy = std::make_shared<BusyScope>(*this);
    m_probes = std::make_unique<ProbeJob>(std::move(entries), attempts, std::move(use));
    connect(m_probes.get(), &LinkJob::finished, this, [this, busy, ended = std::move(ended)]() mutable {
        const std::optional<int> found = m_probes->found();
        // The job is in its own signal: it goes once that has returned.
        m_probes.release()->deleteLater();
        busy.reset();
        ended(found);
    });
    m_probes->start();
}

QList<int> PortSelectDialog::searchOrder() const
{
    QList<int> order;
    if (!m_runDevice.isEmpty())
        order.append(kRunEntryIndex);
    for (int port = kFirstPortNumber; port <= kLastPortNumber; ++port)
        order.append(port - 1);
    return order;
}

bool PortSelectDialog::listedEntryOpens()
{
    const BusyScope busy(*this);
    ClosePort();
    if (runEntryListed() && runDevice().isEmpty())
        return false;
    useEntry(m_portList->currentIndex());
    const bool opened = SetPortOpen(Link(), true);
    const QString reason = Link().port()->errorText();
    ClosePort();
    if (!opened)
        Tell(reason);
    return opened;
}

void PortSelectDialog::onOkClicked()
{
    if (m_busy)
        return;
    const int port = listedPort();
    if (port == 0 && !runEntryListed()) {
        Tell(kInvalidPortText);
        return;
    }
    const RunningPort portInUse = RunningPort::current();
    if (!listedEntryOpens()) {
        portInUse.restore();
        return;
    }
    startProbes({ m_portList->currentIndex() }, kConfirmAttempts, [](int) {},
        [this, port, portInUse](std::optional<int> found) {
            if (found) {
                keepListedEntry(port);
                return;
            }
            // A port where the instrument did not answer never becomes the running one.
            portInUse.restore();
            if (m_cancelRequested)
                QDialog::reject();
            else
                Tell(kInvalidPortText);
        });
}

void PortSelectDialog::keepListedEntry(int port)
{
    // The instrument of this run is for this run alone: nothing to store.
    if (runEntryListed()) {
        m_demoChosen = static_cast<bool>(m_startDemo);
        accept();
        return;
    }
    IniFile &settings = App().Settings;
    settings.setSection(SettingsKey::MainSection);
    const QString stored = QString::number(port);
    settings.writeIniData(SettingsKey::CommPort, stored);
    // A failed write has been shown by the settings file; the dialog stays open.
    if (settings.getIniData(SettingsKey::CommPort) == stored)
        accept();
}

void PortSelectDialog::onCancelClicked()
{
    reject();
}

void PortSelectDialog::reject()
{
    // A running search or check ends at its next step and closes the dialog then.
    if (m_busy) {
        m_cancelRequested = true;
        if (m_probes)
            m_probes->cancel();
        return;
    }
    QDialog::reject();
}
