#include "app/app_state.h"

#include "link/link_state.h"

AppState::AppState()
{
    resetForTesting();
}

AppState::~AppState() = default;

LinkState &AppState::link()
{
    // Created on first use: the link needs the Qt application, which the
    // program-wide state may outlive or precede.
    if (!m_link)
        m_link = std::make_unique<LinkState>();
    return *m_link;
}

void AppState::resetForTesting()
{
    Status = {};
    Data.Manual.reset();
    Data.Logged.reset();
    Data.Monitor.reset();
    MonitorGraph = {};
    Flags = {};
    Settings = {};
    Catalog = {};
    appDir.clear();
    // The link object stays: callers may hold a reference to it across cases.
    if (m_link) {
        const LinkState defaults;
        m_link->setPort(nullptr);
        m_link->timeoutTimer().stop();
        m_link->ReceiveBuffer.clear();
        m_link->AnswerTimeoutMs = defaults.AnswerTimeoutMs;
        m_link->TimedOut = false;
        m_link->PortProbeMode = false;
        m_link->setPortNumber(defaults.portNumber());
    }
}

void AppState::releaseLink()
{
    if (m_link && m_link->port() && m_link->port()->isOpen())
        m_link->port()->close();
    m_link.reset();
}

AppState &App()
{
    static AppState state;
    return state;
}
