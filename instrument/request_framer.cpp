#include "instrument/request_framer.h"

namespace {
const QByteArray kHeader("\x05\x01\x02", 3);
constexpr int kLenPosition = 3;
constexpr int kSmallestLen = 7; // command, parameter, ETX
constexpr int kUncountedBytes = 8; // header, LEN, checksum, CR LF
} // namespace

std::optional<QByteArray> RequestFramer::next()
{
    for (;;) {
        const qsizetype header = m_pending.indexOf(kHeader);
        if (header < 0) {
            // Keep a tail that may be the start of a header.
            m_pending = m_pending.right(kHeader.size() - 1);
            return std::nullopt;
        }
        m_pending.remove(0, header);
        if (m_pending.size() <= kLenPosition)
            return std::nullopt;
        const int len = quint8(m_pending[kLenPosition]);
        if (len < kSmallestLen) {
            m_pending.remove(0, 1);
            continue;
        }
        const int total = len + kUncountedBytes;
        if (m_pending.size() < total)
            return std::nullopt;
        const QByteArray frame = m_pending.left(total);
        m_pending.remove(0, total);
        return frame;
    }
}
