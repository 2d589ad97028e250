#pragma once

// The transport on a real serial device (or a pseudo-terminal standing in for
// one): 38400 baud, 8 data bits, no parity, 1 stop bit, no flow control.

#include "link/transport.h"

#include <QSerialPort>
#include <QString>
#include <QStringList>

class SerialTransport : public Transport
{
    Q_OBJECT
public:
    explicit SerialTransport(const QString &devicePath, QObject *parent = nullptr);
    ~SerialTransport() override;
    Q_DISABLE_COPY_MOVE(SerialTransport)

    QString devicePath() const { return m_devicePath; }

    bool open() override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &bytes) override;
    QByteArray takeReceived() override;
    void discardInput() override;
    QString errorText() const override { return m_errorText; }
    OpenFailure openFailure() const override { return m_openFailure; }

    // What the system knew when an open failed.
    struct OpenFailureFacts {
        QSerialPort::SerialPortError error = QSerialPort::NoError;
        // The driver reports a device held by another program as a permission
        // error too; whether the user may access the device at all tells them apart.
        bool mayAccess = true;
        QString driverText;
        QStringList presentDevices; // the serial devices there are, for a missing one
    };
    struct OpenFailureReport {
        OpenFailure failure = OpenFailure::Other;
        QString text;
    };
    // What an open failure means for the operator, and what to do about it.
    static OpenFailureReport describeOpenFailure(const QString &devicePath, const OpenFailureFacts &facts);

private:
    void onPortError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_devicePath;
    QString m_errorText;
    OpenFailure m_openFailure = OpenFailure::None;
};

// Asks the driver of the open serial device to pass received bytes on at once
// rather than after its latency timer (16 ms on common USB serial adapters).
// False where the driver has no such mode or refuses it, as a pseudo-terminal does.
[[nodiscard]] bool RequestLowLatencyMode(int descriptor);
