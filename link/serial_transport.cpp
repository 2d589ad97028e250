#include "link/serial_transport.h"

#include "link/port_devices.h"

#include <QFile>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
constexpr qint32 kBaudRate = 38400;

// Asked with the effective identity and capabilities, those the open itself ran with.
bool MayAccess(const QString &devicePath)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(devicePath).constData(), R_OK | W_OK, AT_EACCESS) == 0;
}

QString PresentDevicesText(const QStringList &devices)
{
    if (devices.isEmpty())
        return QStringLiteral("接続されているシリアルデバイスはありません。");
    return QStringLiteral("接続されているシリアルデバイス（通信設定で割り当てられます）：\n")
        + devices.join(u'\n');
}

// Errors that say nothing about the line: a pseudo-terminal has no modem
// lines to set, and the waits of our own callers never use the driver's.
bool IsHarmless(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError:
    case QSerialPort::TimeoutError:
    case QSerialPort::NotOpenError:
        return true;
    default:
        return false;
    }
}
} // namespace

SerialTransport::SerialTransport(const QString &devicePath, QObject *parent)
    : Transport(parent)
    , m_devicePath(devicePath)
{
    m_port.setBaudRate(kBaudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    connect(&m_port, &QSerialPort::readyRead, this, &Transport::bytesReceived);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialTransport::onPortError);
}

SerialTransport::~SerialTransport()
{
    close();
}

bool SerialTransport::open()
{
    m_errorText.clear();
    m_openFailure = OpenFailure::None;
    if (m_port.isOpen())
        return true;
    if (m_devicePath.isEmpty()) {
        m_errorText = QStringLiteral("通信ポートのデバイスが設定されていません。");
        m_openFailure = OpenFailure::Other;
        return false;
    }
    m_port.setPortName(m_devicePath);
    if (!m_port.open(QIODevice::ReadWrite)) {
        OpenFailureFacts facts { m_port.error(), MayAccess(m_devicePath), m_port.errorString(), {} };
        if (facts.error == QSerialPort::DeviceNotFoundError)
            facts.presentDevices = DetectedSerialDevices();
        const OpenFailureReport report = describeOpenFailure(m_devicePath, facts);
        m_errorText = report.text;
        m_openFailure = report.failure;
        m_port.clearError();
        return false;
    }
    // Where the driver offers no low-latency mode the port works as it is. The
    // mode stays with the device after close, so later opens find it already set.
    (void)RequestLowLatencyMode(m_port.handle());
    // The line state the instrument has always seen: DTR on, RTS off. Devices
    // without modem lines refuse this, which is no reason to fail.
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(false);
    m_port.clearError();
    return true;
}

void SerialTransport::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

bool SerialTransport::isOpen() const
{
    return m_port.isOpen();
}

bool SerialTransport::write(const QByteArray &bytes)
{
    if (!m_port.isOpen()) {
        m_errorText = QStringLiteral("通信ポートが開いていません。");
        return false;
    }
    if (m_port.write(bytes) != bytes.size()) {
        m_errorText = QStringLiteral("%1 へ送信できません（%2）。").arg(m_devicePath, m_port.errorString());
        return false;
    }
    return true;
}

QByteArray SerialTransport::takeReceived()
{
    return m_port.readAll();
}

void SerialTransport::discardInput()
{
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Input);
}

SerialTransport::OpenFailureReport SerialTransport::describeOpenFailure(
    const QString &devicePath, const OpenFailureFacts &facts)
{
    switch (facts.error) {
    case QSerialPort::DeviceNotFoundError:
        return { OpenFailure::DeviceMissing,
            QStringLiteral("%1 が見つかりません。機器の接続と通信ポートの設定を確認してください。\n%2")
                .arg(devicePath, PresentDevicesText(facts.presentDevices)) };
    case QSerialPort::PermissionError:
        if (!facts.mayAccess)
            return { OpenFailure::PermissionDenied,
                QStringLiteral("%1 へのアクセス権がありません。ユーザーを dialout グループに追加してください"
                               "（sudo usermod -aG dialout $USER の後、再ログイン）。")
                    .arg(devicePath) };
        return { OpenFailure::DeviceBusy,
            QStringLiteral("%1 は他のプログラムが使用中です。").arg(devicePath) };
    default:
        return { OpenFailure::Other,
            QStringLiteral("%1 を開けません（%2）。").arg(devicePath, facts.driverText) };
    }
}

void SerialTransport::onPortError(QSerialPort::SerialPortError error)
{
    if (IsHarmless(error) || !m_port.isOpen())
        return;
    m_errorText
        = QStringLiteral("%1 で通信エラーが発生しました（%2）。").arg(m_devicePath, m_port.errorString());
    // A device that failed a read or write (unplugged, hung up) keeps failing
    // and the driver would report it again on every pass of the event loop.
    // Closing ends that: the transaction in progress fails by time-out and the
    // next one opens the port afresh or reports that it cannot.
    close();
    Q_EMIT lineError();
}

bool RequestLowLatencyMode(int descriptor)
{
    serial_struct serial {};
    if (::ioctl(descriptor, TIOCGSERIAL, &serial) != 0)
        return false;
    if (serial.flags & ASYNC_LOW_LATENCY)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(descriptor, TIOCSSERIAL, &serial) == 0;
}
