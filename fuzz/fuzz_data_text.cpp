// Fuzzes the data-text reader of the three kinds. A text that reads must
// write again (or be refused by the writer) and read back to the same text.

#include "documents/data_text.h"

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray readAndWrite(int kind, const QByteArray &text)
{
    switch (kind) {
    case 0:
        return ManualDataText(ReadManualDataText(text));
    case 1:
        return LoggedDataText(ReadLoggedDataText(text));
    default: {
        const MonitorFileContent content = ReadMonitorDataText(text);
        return MonitorDataText(content.data, content.graph);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = data[0] % 3;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        const QByteArray written = readAndWrite(kind, text);
        if (readAndWrite(kind, written) != written)
            std::abort();
    } catch (const DataTextError &) {
    }
    return 0;
}
