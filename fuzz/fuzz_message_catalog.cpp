// Fuzzes the message catalog: arbitrary bytes parsed as errmessage.dat, what
// is left of it shown as message boxes, a question and the verbs' text.

#include "fuzz/silent_prompts.h"
#include "services/app_state.h"
#include "services/message_catalog.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static SilentPrompts prompts;
    SetPrompts(&prompts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    App().Catalog = MessageCatalog::parse(bytes);
    for (int number : { 0, 1, 512, 513, 532, 912, 1600, 8021, 8100, 8120, 65535 }) {
        (void)ShowMessage(number);
        (void)MessageTextWithNumber(number);
    }
    (void)AskMessage(1210);
    return 0;
}
