#pragma once

// How long the settings jobs pause. Unset, every pause lasts as long as the
// instrument needs; tests replace the lengths so that they record the pauses
// and go on at once.

#include <functional>

struct SettingsWaits {
    // The length of a pause given the length the instrument needs: 300 ms
    // between the opening reads, 5 s after the general settings before an
    // immediate start.
    std::function<int(int ms)> pause;
    // The length of each of the 13 seconds the instrument takes to clear its
    // manual memory; asked once as that wait begins.
    std::function<int()> memoryClearSecond;
};

inline int PauseLength(const SettingsWaits &waits, int ms)
{
    return waits.pause ? waits.pause(ms) : ms;
}

inline int MemoryClearSecondLength(const SettingsWaits &waits)
{
    constexpr int kSecondMs = 1000;
    return waits.memoryClearSecond ? waits.memoryClearSecond() : kSecondMs;
}
