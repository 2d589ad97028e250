#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The RC4 stream cipher. The key schedule runs once; every call of apply()
// starts again from the keyed state, because each block of a data file is
// enciphered on its own with the same key stream.
class Rc4
{
public:
    explicit Rc4(const QByteArray &key);

    // XORs data with the key stream from its start (enciphers and deciphers).
    void apply(char *data, qsizetype size) const;
    QByteArray applied(QByteArray data) const;

private:
    std::array<uint8_t, 256> m_keyedState {};
};
