/*
 * Enciphers and deciphers bytes with RC4: the constructor mixes the key into a state table, and
 * apply() works on a copy of it, so calls do not affect one another.
 */
#include "documents/rc4.h"

#include <utility>

Rc4::Rc4(const QByteArray &key)
{
    for (int i = 0; i < 256; ++i)
        m_keyedState[size_t(i)] = uint8_t(i);
    // With no key bytes, the modulo below would divide by zero.
    if (key.isEmpty())
        return;
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = uint8_t(j + m_keyedState[size_t(i)] + uint8_t(key[i % key.size()]));
        std::swap(m_keyedState[size_t(i)], m_keyedState[j]);
    }
}

void Rc4::apply(char *data, qsizetype size) const
{
    std::array<uint8_t, 256> s = m_keyedState;
    uint8_t i = 0, j = 0;
    for (qsizetype n = 0; n < size; ++n) {
        i = uint8_t(i + 1);
        j = uint8_t(j + s[i]);
        std::swap(s[i], s[j]);
        data[n] = char(uint8_t(data[n]) ^ s[uint8_t(s[i] + s[j])]);
    }
}

QByteArray Rc4::applied(QByteArray data) const
{
    apply(data.data(), data.size());
    return data;
}
