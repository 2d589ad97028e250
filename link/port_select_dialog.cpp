#include "link/port_select_dialog.h"

#include "services/app_state.h"
#include "services/prompts.h"
#include "link/commands.h"
#include "link/link_state.h"
#include "link/port_devices.h"
#include "link/serial_transport.h"
#include "link/transact.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kSearchPasses = 2;
constexpr int kConfirmAttempts = 3;

const QString kPortItemPrefix = QStringLiteral("COMポート");
const QString kFoundText = QStringLiteral("ポート%1に設定しました");
const QString kNotFoundText = QStringLiteral("通信エラーが発生しました！本体が接続されていない可能性があります。");
const QString kInvalidPortText = QStringLiteral("ﾎﾟｰﾄ番号が不正です。");

// One probe: a live-reading request without retries, answered by anything
// that looks like the instrument.
bool InstrumentAnswers()
{
    return Transact(Command::ReadLive, kNoParameter, 0, false, ExchangeMode::Probe) == 0;
}

// Points the running link at port n and the device configured for it.
void UsePort(int port)
{
    LinkState &link = Link();
    link.setPortNumber(port);
    link.setPort(std::make_unique<SerialTransport>(DeviceForPort(App().Settings, port)));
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
        LinkState &link = Link();
        link.setPortNumber(number);
        link.setPort(std::make_unique<SerialTransport>(device));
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

// Keeps a second search or confirmation from starting inside a running one
// (their waits let the buttons be pressed).
class frmPortSelect::BusyScope
{
public:
    explicit BusyScope(frmPortSelect &dialog) : m_dialog(dialog)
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
        for (QWidget *control : {static_cast<QWidget *>(m_dialog.AutoSetPort), static_cast<QWidget *>(m_dialog.CommSetOK),
                                 static_cast<QWidget *>(m_dialog.cmdAssignDevice)})
            control->setEnabled(enabled);
    }

    frmPortSelect &m_dialog;
};

frmPortSelect::frmPortSelect(QWidget *parent) : QDialog(parent)
{
    buildControls();
    Form_Load();
}

void frmPortSelect::buildControls()
{
    setWindowTitle(QStringLiteral("ポート設定"));
    setMinimumWidth(420);
    laPORT = new QLabel(
        QStringLiteral("設定ポートはお使いのパソコンにより異なります。　 通信ポートをご確認の上設定してください。 "));
    laPORT->setWordWrap(true);
    CommList = new QComboBox;
    lblDevice = new QLabel;
    lblDevice->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *portRow = new QHBoxLayout;
    portRow->addWidget(CommList);
    portRow->addWidget(lblDevice, 1);

    auto *deviceBox = new QGroupBox(QStringLiteral("このポートに割り当てるデバイス"));
    cboDevice = new QComboBox;
    cboDevice->setEditable(true);
    cboDevice->setInsertPolicy(QComboBox::NoInsert);
    cboDevice->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0 など"));
    cmdAssignDevice = new QPushButton(QStringLiteral("割り当て"));
    auto *deviceRow = new QHBoxLayout(deviceBox);
    deviceRow->addWidget(cboDevice, 1);
    deviceRow->addWidget(cmdAssignDevice);

    Label1 = new QLabel(QStringLiteral("自動選択する際は先に機器を接続してください"));
    AutoSetPort = new QPushButton(QStringLiteral("自動選択"));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(Label1, 1);
    searchRow->addWidget(AutoSetPort);

    CommSetOK = new QPushButton(QStringLiteral("OK"));
    CommSetOK->setDefault(true);
    CommSetCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(CommSetOK);
    buttonRow->addWidget(CommSetCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(laPORT);
    layout->addLayout(portRow);
    layout->addWidget(deviceBox);
    layout->addLayout(searchRow);
    layout->addLayout(buttonRow);

    connect(CommList, &QComboBox::currentIndexChanged, this, &frmPortSelect::showDeviceOfListedPort);
    connect(cmdAssignDevice, &QPushButton::clicked, this, &frmPortSelect::cmdAssignDevice_Click);
    connect(AutoSetPort, &QPushButton::clicked, this, &frmPortSelect::AutoSetPort_Click);
    connect(CommSetOK, &QPushButton::clicked, this, &frmPortSelect::CommSetOK_Click);
    connect(CommSetCancel, &QPushButton::clicked, this, &frmPortSelect::CommSetCancel_Click);
}

void frmPortSelect::Form_Load()
{
    for (int port = kFirstPortNumber; port <= kLastPortNumber; ++port)
        CommList->addItem(kPortItemPrefix + QString::number(port));
    cboDevice->addItems(DetectedSerialDevices());
    refreshDeviceTips();
    // A stored number outside the list selects nothing rather than a port not in use.
    const int running = Link().portNumber();
    CommList->setCurrentIndex(running >= kFirstPortNumber && running <= kLastPortNumber ? running - 1 : -1);
    showDeviceOfListedPort();
}

int frmPortSelect::listedPort() const
{
    const int index = CommList->currentIndex();
    return index < 0 ? 0 : index + 1;
}

void frmPortSelect::showDeviceOfListedPort()
{
    const int port = listedPort();
    const QString device = port > 0 ? DeviceForPort(App().Settings, port) : QString();
    lblDevice->setText(device);
    cboDevice->setEditText(device);
}

void frmPortSelect::refreshDeviceTips()
{
    for (int index = 0; index < CommList->count(); ++index)
        CommList->setItemData(index, DeviceForPort(App().Settings, index + 1), Qt::ToolTipRole);
}

void frmPortSelect::cmdAssignDevice_Click()
{
    const int port = listedPort();
    if (port == 0)
        return;
    SetDeviceForPort(App().Settings, port, cboDevice->currentText().trimmed());
    refreshDeviceTips();
    showDeviceOfListedPort();
    // The running link follows a new device for its own port at once.
    if (port == Link().portNumber() && !PortIsOpen())
        UsePort(port);
}

void frmPortSelect::AutoSetPort_Click()
{
    if (m_busy)
        return;
    const RunningPort portInUse = RunningPort::current();
    {
        BusyScope busy(*this);
        for (int pass = 0; pass < kSearchPasses; ++pass) {
            for (int port = kFirstPortNumber; port <= kLastPortNumber; ++port) {
                if (m_cancelRequested)
                    break;
                UsePort(port);
                if (!PortIsOpen())
                    (void)SetPortOpen(Link(), true);
                const bool found = InstrumentAnswers();
                ClosePort();
                if (found) {
                    CommList->setCurrentIndex(port - 1);
                    Tell(kFoundText.arg(port));
                    return;
                }
            }
        }
    }
    // Nothing answered: the running program keeps the port it had, rather than
    // the last one tried.
    portInUse.restore();
    if (m_cancelRequested) {
        QDialog::reject();
        return;
    }
    CommList->setCurrentIndex(0);
    Tell(kNotFoundText);
}

bool frmPortSelect::probeListedPort(int port)
{
    BusyScope busy(*this);
    ClosePort();
    UsePort(port);
    if (!SetPortOpen(Link(), true)) {
        const QString reason = Link().port()->errorText();
        ClosePort();
        Tell(reason);
        return false;
    }
    ClosePort();
    for (int attempt = 0; attempt < kConfirmAttempts && !m_cancelRequested; ++attempt) {
        if (InstrumentAnswers())
            return true;
    }
    ClosePort();
    if (!m_cancelRequested)
        Tell(kInvalidPortText);
    return false;
}

void frmPortSelect::CommSetOK_Click()
{
    if (m_busy)
        return;
    const int port = listedPort();
    if (port == 0) {
        Tell(kInvalidPortText);
        return;
    }
    const RunningPort portInUse = RunningPort::current();
    if (!probeListedPort(port)) {
        // A port where the instrument did not answer never becomes the running one.
        portInUse.restore();
        if (m_cancelRequested)
            QDialog::reject();
        return;
    }
    clsINIFile &settings = App().Settings;
    settings.pIniSectionName = SettingsKey::MainSection;
    const QString stored = QString::number(port);
    settings.writeIniData(SettingsKey::CommPort, stored);
    // A failed write has been shown by the settings file; the dialog stays open.
    if (settings.getIniData(SettingsKey::CommPort) == stored)
        accept();
}

void frmPortSelect::CommSetCancel_Click()
{
    reject();
}

void frmPortSelect::reject()
{
    // A running search or check ends at its next step and closes the dialog then.
    if (m_busy) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}
