// Fuzzes the interval list reader and what the monitor makes of its items: a
// file the reader takes must give items that are not empty, whose length in
// seconds is never negative, and one of which (or none) is selected.
// Seeds: fuzz/corpus/interval_list.

#include "monitor/interval_list.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QStringList> items = ParseIntervalList(bytes);
    if (!items)
        return 0;
    for (const QString &item : *items) {
        if (item.isEmpty() || item.contains(QLatin1Char('\n')) || IntervalSecondsOf(item) < 0)
            std::abort();
    }
    const int count = int(items->size());
    const int selected = ChooseIntervalIndex(items->value(0), count);
    if (selected < -1 || selected >= count || (count > 0 && selected < 0))
        std::abort();
    return 0;
}
