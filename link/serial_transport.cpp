#include "link/serial_transport.h"

#include <QFile>

#include <unistd.h>

namespace {
constexpr qint32 kBaudRate = 38400;

bool MayAccess(const QString &devicePath)
{
    return ::access(QFile::encodeName(devicePath).constData(), R_OK | W_OK) == 0;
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
    m_permissionDenied = false;
    if (m_port.isOpen())
        return true;
    if (m_devicePath.isEmpty()) {
        m_errorText = QStringLiteral("通信ポートのデバイスが設定されていません。");
        return false;
    }
    m_port.setPortName(m_devicePath);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const OpenFailure failure = describeOpenFailure(
            m_port.error(), m_devicePath, MayAccess(m_devicePath), m_port.errorString());
        m_errorText = failure.text;
        m_permissionDenied = failure.permissionDenied;
        m_port.clearError();
        return false;
    }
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

SerialTransport::OpenFailure SerialTransport::describeOpenFailure(
    QSerialPort::SerialPortError error, const QString &devicePath, bool mayAccess, const QString &driverText)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return { QStringLiteral("%1 が見つかりません。機器の接続と通信ポートの設定を確認してください。")
                     .arg(devicePath) };
    case QSerialPort::PermissionError:
        if (!mayAccess)
            return { QStringLiteral(
                         "%1 へのアクセス権がありません。ユーザーを dialout グループに追加してください"
                         "（sudo usermod -aG dialout $USER の後、再ログイン）。")
                         .arg(devicePath),
                true };
        return { QStringLiteral("%1 は他のプログラムが使用中です。").arg(devicePath) };
    default:
        return { QStringLiteral("%1 を開けません（%2）。").arg(devicePath, driverText) };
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
