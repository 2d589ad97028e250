/*
 * Plays a port in memory: write() records the frame and schedules the responder's answer, whose
 * bytes gather in a buffer until takeReceived() empties it. Timers carry the bytes, tagged with
 * the session number they were sent in, and opening or closing the port changes that number.
 */
#include "fake_transport.h"

#include <QTimer>

#include <utility>

bool FakeTransport::open()
{
    ++openCount;
    if (failOpen) {
        m_errorText = QStringLiteral("fake port: open refused");
        return false;
    }
    if (!m_open) {
        m_open = true;
        ++m_session;
    }
    m_errorText.clear();
    return true;
}

void FakeTransport::close()
{
    if (!m_open)
        return;
    m_open = false;
    ++m_session;
    ++closeCount;
    m_received.clear();
}

bool FakeTransport::write(const QByteArray &bytes)
{
    if (!m_open || failWrite) {
        m_errorText = QStringLiteral("fake port: write refused");
        return false;
    }
    written.append(bytes);
    if (responder) {
        const QByteArray answer = responder(bytes);
        if (!answer.isEmpty())
            deliverLater(answer, answerDelayMs);
    }
    return true;
}

QByteArray FakeTransport::takeReceived()
{
    return std::exchange(m_received, {});
}

void FakeTransport::inject(const QByteArray &bytes)
{
    deliverLater(bytes, 0);
}

void FakeTransport::raiseLineError()
{
    QTimer::singleShot(0, this, [this] {
        m_signallingLineError = true;
        Q_EMIT lineError();
        m_signallingLineError = false;
    });
}

void FakeTransport::deliverLater(const QByteArray &bytes, int delayMs)
{
    const int session = m_session;
    QTimer::singleShot(delayMs, this, [this, bytes, session] { deliver(bytes, session); });
}

void FakeTransport::deliver(QByteArray bytes, int session)
{
    // Comparing sessions also catches a port closed and reopened while the bytes were under way:
    // sent in session 1, they find session 3 and are dropped.
    if (!m_open || session != m_session)
        return;
    // With chunkSize 4, ten bytes arrive as 4, 4 and 2.
    const qsizetype take = chunkSize > 0 ? qMin<qsizetype>(chunkSize, bytes.size()) : bytes.size();
    m_received.append(bytes.left(take));
    bytes.remove(0, take);
    if (!bytes.isEmpty())
        QTimer::singleShot(0, this, [this, bytes, session] { deliver(bytes, session); });
    Q_EMIT bytesReceived();
}
