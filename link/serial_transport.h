#pragma once

// The transport on a real serial device (or a pseudo-terminal standing in for
// one): 38400 baud, 8 data bits, no parity, 1 stop bit, no flow control.

#include "link/transport.h"

#include <QSerialPort>
#include <QString>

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
    bool permissionDenied() const override { return m_permissionDenied; }

    struct OpenFailure {
        QString text;
        bool permissionDenied = false;
    };
    // What an open failure means for the operator. The driver reports a device
    // held by another program as a permission error too, so whether the user
    // may access the device at all (mayAccess) tells the two apart.
    static OpenFailure describeOpenFailure(QSerialPort::SerialPortError error, const QString &devicePath,
        bool mayAccess, const QString &driverText);

private:
    void onPortError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_devicePath;
    QString m_errorText;
    bool m_permissionDenied = false;
};
