#pragma once

// Lets GoogleTest show a DateTime as its text in failure messages.

#include "core/date_time.h"

#include <ostream>

inline void PrintTo(const DateTime &value, std::ostream *out)
{
    *out << value.toDisplayText().toStdString();
}
