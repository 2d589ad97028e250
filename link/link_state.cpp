#include "link/link_state.h"

#include "services/prompts.h"

#include <memory>

namespace {
const QString kLineErrorText = QStringLiteral("通信エラーが発生しました！");

std::unique_ptr<LinkState> &TheLink()
{
    static std::unique_ptr<LinkState> link;
    return link;
}
} // namespace

LinkState &Link()
{
    std::unique_ptr<LinkState> &link = TheLink();
    if (!link)
        link = std::make_unique<LinkState>();
    return *link;
}

void ReleaseLink()
{
    TheLink().reset();
}

void ResetLinkForTesting()
{
    std::unique_ptr<LinkState> &link = TheLink();
    if (!link)
        return;
    const LinkState defaults;
    link->setPort(nullptr);
    link->timeoutTimer().stop();
    link->ReceiveBuffer.clear();
    link->AnswerTimeoutMs = defaults.AnswerTimeoutMs;
    link->TimedOut = false;
    link->setPortNumber(defaults.portNumber());
}

LinkState::LinkState()
{
    m_timeoutTimer.setSingleShot(true);
    // A coarse timer may fire a few per cent early; an answer time-out must not.
    m_timeoutTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_timeoutTimer, &QTimer::timeout, this, [this] { TimedOut = true; });
}

LinkState::~LinkState()
{
    if (m_port)
        m_port->close();
}

void LinkState::setPort(std::unique_ptr<Transport> port)
{
    if (m_port)
        m_port->close();
    m_port = std::move(port);
    if (!m_port)
        return;
    connect(m_port.get(), &Transport::bytesReceived, this, &LinkState::collectReceived);
    connect(m_port.get(), &Transport::lineError, this, &LinkState::reportLineError);
}

void LinkState::collectReceived()
{
    if (!m_port)
        return;
    ReceiveBuffer.append(m_port->takeReceived());
    Q_EMIT received();
}

void LinkState::reportLineError()
{
    if (quiet()) {
        ++m_lineErrors;
        return;
    }
    // A noisy line raises errors in bursts; a message box runs its own event
    // loop, so without this guard every further error would stack another box
    // inside the first one.
    if (m_showingLineError)
        return;
    m_showingLineError = true;
    // The box comes up from a later pass of the event loop, never inside the
    // transport's signal, where an exchange may be taking its answer.
    QMetaObject::invokeMethod(
        this,
        [this] {
            CurrentPrompts().message(
                kLineErrorText, MessageStyle::Ok | MessageStyle::Critical, kApplicationTitle);
            m_showingLineError = false;
        },
        Qt::QueuedConnection);
}

bool SetPortOpen(LinkState &link, bool wantOpen)
{
    Transport *port = link.port();
    if (!port)
        return !wantOpen;
    if (port->isOpen())
        port->close();
    if (port->isOpen())
        return false;
    if (!wantOpen)
        return true;
    return port->open();
}

bool AnswerTimer(LinkState &link, int mode)
{
    QTimer &timer = link.timeoutTimer();
    switch (mode) {
    case AnswerTimerMode::Start:
        link.TimedOut = false;
        if (link.AnswerTimeoutMs < 0) {
            timer.stop();
            return false;
        }
        timer.start(link.AnswerTimeoutMs);
        return true;
    case AnswerTimerMode::Stop:
        link.TimedOut = false;
        timer.stop();
        timer.setInterval(0);
        return true;
    default:
        return true;
    }
}
