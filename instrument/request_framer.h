#pragma once

// Cuts the byte stream the instrument receives into request frames: bytes
// before a 05 01 02 header are dropped, a frame is complete with LEN + 8 bytes.

#include <QByteArray>

#include <optional>

class RequestFramer
{
public:
    void append(const QByteArray &bytes) { m_pending.append(bytes); }
    // The next complete request, if one has arrived.
    std::optional<QByteArray> next();
    void reset() { m_pending.clear(); }

private:
    QByteArray m_pending;
};
