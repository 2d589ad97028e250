#pragma once

// An in-process transport for unit tests: answers each written frame from a
// responder and delivers every byte through the event loop, never inside
// write(), as a real driver does.

#include "link/transport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class FakeTransport : public Transport
{
    Q_OBJECT
public:
    using Transport::Transport;

    // The answer to each written frame; empty: no answer.
    std::function<QByteArray(const QByteArray &request)> responder;
    // The answer arrives through the event loop after this delay (0: next loop pass).
    int answerDelayMs = 0;
    // >0: the answer arrives in chunks of this many bytes, one event each.
    int chunkSize = 0;
    bool failOpen = false, failWrite = false;
    // Every frame written.
    QList<QByteArray> written;
    // Calls of open(), and times an open port was closed.
    int openCount = 0;
    int closeCount = 0;

    // Unsolicited bytes, delivered through the event loop (chunked like an answer).
    // Bytes that reach a closed port, or are still on their way when it closes,
    // are lost, as on a real line.
    void inject(const QByteArray &bytes);
    // Signals a line error on the next event-loop pass.
    void raiseLineError();
    // True while the line error's signal is being delivered.
    bool signallingLineError() const { return m_signallingLineError; }

    bool open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray &bytes) override;
    QByteArray takeReceived() override;
    void discardInput() override { m_received.clear(); }
    QString errorText() const override { return m_errorText; }

private:
    void deliverLater(const QByteArray &bytes, int delayMs);
    void deliver(QByteArray bytes, int session);

    bool m_open = false;
    bool m_signallingLineError = false;
    int m_session = 0; // changes at every open and close, so bytes in flight die with the session
    QByteArray m_received;
    QString m_errorText;
};
