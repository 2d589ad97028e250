/*
 * Serves the model through a PtyServer living on a private thread, with calls into the running
 * server passed to that thread and waited for. The mutex keeps its replies and withModel apart.
 */
#include "instrument/demo_instrument.h"

#include "instrument/pty_server.h"

DemoInstrument::DemoInstrument(Scenario scenario)
    : m_model(std::move(scenario))
{
    m_thread.setObjectName(QStringLiteral("substitute instrument"));
}

DemoInstrument::~DemoInstrument()
{
    // Deleted on its own thread while that event loop still runs; after quit this blocking call
    // would never return.
    if (m_server)
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool DemoInstrument::start(const QString &linkPath)
{
    if (m_server)
        return true;
    m_server = new PtyServer([this](const QByteArray &request) {
        QMutexLocker lock(&m_mutex);
        return m_model.respond(request);
    });
    m_server->moveToThread(&m_thread);
    m_thread.start();
    bool opened = false;
    QMetaObject::invokeMethod(
        m_server,
        [&] {
            opened = m_server->open(linkPath);
            m_devicePath = m_server->devicePath();
            m_error = m_server->errorText();
        },
        Qt::BlockingQueuedConnection);
    return opened;
}

// Must not be called from inside withModel: the server thread may be waiting for that mutex, and
// both would wait forever.
void DemoInstrument::sendDelayedRepliesNow()
{
    if (m_server)
        QMetaObject::invokeMethod(
            m_server, [this] { m_server->sendDelayedRepliesNow(); }, Qt::BlockingQueuedConnection);
}
