#pragma once

// The shared communication state: the port every transaction uses, the one-shot
// answer timer and the bytes received since the last request.

#include "link/transport.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <memory>

class LinkState : public QObject
{
    Q_OBJECT
public:
    LinkState();
    ~LinkState() override;

    // Installs the transport every later transaction uses (owned); the old one is closed.
    void setPort(std::unique_ptr<Transport> port);
    Transport *port() const { return m_port.get(); }

    // Port number 1..16 of the running configuration ("COMn").
    int portNumber() const { return m_portNumber; }
    void setPortNumber(int number) { m_portNumber = number; }

    QByteArray ReceiveBuffer;
    int AnswerTimeoutMs = 600;
    bool TimedOut = false;

    QTimer &timeoutTimer() { return m_timeoutTimer; }

    // True while a job holds the link (see LinkClaim).
    bool busy() const { return m_busy; }
    // True while a QuietLink keeps the link's message boxes shut.
    bool quiet() const { return m_quietHolders > 0; }

Q_SIGNALS:
    // Bytes were added to ReceiveBuffer.
    void received();

private:
    friend class LinkClaim;
    friend class QuietLink;

    void collectReceived();
    void reportLineError();

    std::unique_ptr<Transport> m_port;
    QTimer m_timeoutTimer;
    int m_portNumber = 4;
    bool m_showingLineError = false;
    bool m_busy = false;
    int m_quietHolders = 0;
    int m_lineErrors = 0; // reported while quiet
};

// Keeps the link's own message boxes shut while it lives: a line error is
// counted instead of shown, and a failed send is left to the exchange's
// result. A run that must not stop for a modal box exchanges under one.
class QuietLink
{
public:
    explicit QuietLink(LinkState &link)
        : m_link(link)
        , m_lineErrorsBefore(link.m_lineErrors)
    {
        ++link.m_quietHolders;
    }
    ~QuietLink() { --m_link.m_quietHolders; }
    QuietLink(const QuietLink &) = delete;
    QuietLink &operator=(const QuietLink &) = delete;

    // Line errors the link reported since this began.
    int lineErrors() const { return m_link.m_lineErrors - m_lineErrorsBefore; }

private:
    LinkState &m_link;
    int m_lineErrorsBefore;
};

// Holds the link for one job. A job started while another holds it finds the
// link claimed and must leave the port alone, or it would close the port and
// clear the answer under the first one.
class LinkClaim
{
public:
    explicit LinkClaim(LinkState &link)
        : m_link(link)
        , m_claimed(!link.m_busy)
    {
        link.m_busy = true;
    }
    ~LinkClaim()
    {
        if (m_claimed)
            m_link.m_busy = false;
    }
    LinkClaim(const LinkClaim &) = delete;
    LinkClaim &operator=(const LinkClaim &) = delete;

    // False when another exchange held the link already.
    bool claimed() const { return m_claimed; }

private:
    LinkState &m_link;
    bool m_claimed;
};

// The one link of the program, created on first use (it needs the Qt
// application, which must be running by then).
LinkState &Link();
// Closes the port and releases the link before the Qt application ends.
void ReleaseLink();
// Puts the link back to its defaults without a port (tests use it between
// cases; callers may hold a reference to the link across them).
void ResetLinkForTesting();

// If the port is open, closes it; then, when wantOpen, opens it. False when a
// step fails (the port is then closed).
[[nodiscard]] bool SetPortOpen(LinkState &link, bool wantOpen);

namespace AnswerTimerMode {
inline constexpr int Start = 1;
inline constexpr int Stop = 2;
} // namespace AnswerTimerMode

// Mode 1 starts the one-shot answer timer with AnswerTimeoutMs, mode 2 stops
// it; both clear TimedOut. Other modes do nothing.
bool AnswerTimer(LinkState &link, int mode);
