#pragma once

// The substitute instrument's behaviour: takes one request frame, answers it
// as the instrument does (data answers to the read commands, acknowledgements
// to the writes, error codes to bad requests), applies the writes to its state
// and misbehaves as its fault rules say. Not thread-safe: one owner at a time.

#include "instrument/instrument_state.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// The instrument's own error codes for requests it cannot serve.
namespace InstrumentCode {
inline const QByteArray Accepted = "A0000";
inline const QByteArray BadChecksum = "A0001";
inline const QByteArray UnknownCommand = "A0002";
inline const QByteArray BadParameter = "A0003";
inline const QByteArray BadPayload = "A0010";
} // namespace InstrumentCode

class InstrumentModel
{
public:
    struct Reply {
        QByteArray bytes; // empty: the instrument stays silent
        int delayMs = 0;
    };

    // elapsedMs: milliseconds since the start, for the running clock and the
    // live readings; by default the real time since construction.
    explicit InstrumentModel(Scenario scenario = {}, std::function<qint64()> elapsedMs = {});

    Reply respond(const QByteArray &request);

    InstrumentState &state() { return m_state; }
    const InstrumentState &state() const { return m_state; }
    std::vector<FaultRule> &faults() { return m_faults; }
    // The requests served so far as command + parameter text ("RS1---", "RS5001").
    const QStringList &requestLog() const { return m_log; }
    // When each request of the log arrived, in milliseconds since the start.
    const QList<qint64> &requestTimes() const { return m_logTimes; }
    QDateTime clockNow() const;

private:
    QByteArray answerFor(const QByteArray &request);
    QByteArray answerRead(const QByteArray &command, int parameter);
    QByteArray applyWrite(const QByteArray &command, const QByteArray &payload);
    QByteArray settingsData() const;
    QByteArray controlData() const;
    QByteArray loggingData() const;
    QByteArray liveData() const;
    QByteArray manualData(int entry) const;
    QByteArray pageData(int page) const;
    QByteArray identityData() const;
    bool applySettings(const QByteArray &payload);
    bool applyControl(const QByteArray &payload);
    bool applyLogging(const QByteArray &payload);
    void startLogging();
    void takeDueSamples();
    FaultRule *matchingFault(const QByteArray &command);

    InstrumentState m_state;
    std::vector<FaultRule> m_faults;
    std::function<qint64()> m_elapsedMs;
    qint64 m_clockOffsetMs = 0; // written clock minus the running clock
    int m_requestCount = 0;
    QStringList m_log;
    QList<qint64> m_logTimes;
};

// The frame of an answer with the given content (the ETX is added): header,
// LEN, content, checksum nibbles, CR LF.
QByteArray InstrumentAnswerFrame(const QByteArray &content);
