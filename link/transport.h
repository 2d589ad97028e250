#pragma once

// The byte transport under the protocol layer: the real serial port, an
// in-process fake for unit tests, a pseudo-terminal for end-to-end tests.

#include <QByteArray>
#include <QObject>
#include <QString>

class Transport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Transport() override = default;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes the whole frame; false when it could not be written.
    virtual bool write(const QByteArray &bytes) = 0;
    // The bytes received and not yet taken.
    virtual QByteArray takeReceived() = 0;
    // Drops whatever the driver holds that was not taken yet.
    virtual void discardInput() = 0;
    // What went wrong with the last open or write, for the operator.
    virtual QString errorText() const = 0;
    // Why the last open failed; None after a successful one.
    enum class OpenFailure { None, DeviceMissing, PermissionDenied, DeviceBusy, Other };
    virtual OpenFailure openFailure() const { return OpenFailure::None; }

Q_SIGNALS:
    // Bytes are waiting in takeReceived(); delivered through the event loop.
    void bytesReceived();
    // The driver reported a line error (framing, overrun, parity, break, ...).
    void lineError();
};
