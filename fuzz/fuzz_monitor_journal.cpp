// Fuzzes the reader of monitor journals, which a crash may leave in any
// state: whatever it recovers must be a data set the data file accepts.
// Seeds: fuzz/corpus/monitor_journal.

#include "documents/data_text.h"
#include "monitor/monitor_journal.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<RecoveredMonitorRun> run = ParseJournal(text);
    if (!run)
        return 0;
    const MonitorDataHeader &h = run->data.Header;
    if (h.KeptCount < 1 || h.KeptCount > kMaxRows || h.FirstNo != 1 || h.LastNo != h.KeptCount)
        std::abort();
    try {
        (void)KeptMonitorRows(run->data);
    } catch (const DataTextError &) {
        std::abort();
    }
    return 0;
}
