#pragma once

// Colours are stored as 32-bit integers 0x00BBGGRR (red in the low byte), the
// form the data files and settings records keep.

#include <QColor>

#include <cstdint>

inline QColor ColorFromBgr(int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline int32_t BgrFromColor(const QColor &color)
{
    return int32_t(color.red()) | (int32_t(color.green()) << 8) | (int32_t(color.blue()) << 16);
}
