#pragma once

// Serves the substitute instrument on a pseudo-terminal. The application opens
// the slave side (or a symlink to it) like a serial port, once per transaction;
// the server survives every open and close and never sends an answer after the
// peer that asked for it has closed.

#include "instrument/instrument_model.h"
#include "instrument/request_framer.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

class PtyServer : public QObject
{
    Q_OBJECT
public:
    using Responder = std::function<InstrumentModel::Reply(const QByteArray &request)>;

    explicit PtyServer(Responder responder, QObject *parent = nullptr);
    ~PtyServer() override;
    PtyServer(const PtyServer &) = delete;
    PtyServer &operator=(const PtyServer &) = delete;

    // Opens the pseudo-terminal; when linkPath is given, a symlink of that name
    // points at the slave (a stale symlink is replaced, any other file is not).
    [[nodiscard]] bool open(const QString &linkPath = {});
    QString slavePath() const { return m_slavePath; }
    // The path the application should open: the symlink when there is one.
    QString devicePath() const { return m_linkPath.isEmpty() ? m_slavePath : m_linkPath; }
    QString errorText() const { return m_error; }

    // Sends the delayed replies still waiting for their time now, each to the
    // peer that asked for it (tests: a late answer at a moment of their choice).
    void sendDelayedRepliesNow();

private:
    struct DelayedReply {
        quint64 id;
        QByteArray bytes;
        quint64 session;
    };

    bool fail(const QString &what);
    bool makeLink(const QString &linkPath);
    void readRequests();
    void notePeerActivity();
    void send(const QByteArray &bytes, quint64 session);
    void sendLater(const QByteArray &bytes, quint64 session, int delayMs);
    void sendDelayed(quint64 id);
    bool peerHungUp() const;
    void close();

    Responder m_responder;
    RequestFramer m_framer;
    int m_master = -1;
    int m_watch = -1; // inotify: the slave being opened or closed
    QSocketNotifier *m_masterNotifier = nullptr;
    QSocketNotifier *m_watchNotifier = nullptr;
    quint64 m_session = 0; // counts the peer's opens; a reply belongs to one
    QList<DelayedReply> m_delayed;
    quint64 m_lastDelayedId = 0;
    QString m_slavePath;
    QString m_linkPath;
    QString m_error;
};
