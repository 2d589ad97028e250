// Fuzzes the message catalog: arbitrary bytes parsed as errmessage.dat, and a
// catalog that parses shown as a message box and as the verbs' text.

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
    std::optional<MessageCatalog> catalog = MessageCatalog::parse(bytes);
    if (!catalog)
        return 0;
    App().Catalog = std::move(*catalog);
    for (int number : { 0, 1, 512, 513, 532, 912, 8021, 8100, 65535 }) {
        (void)ShowMessage(number);
        (void)MessageTextWithNumber(number);
    }
    return 0;
}
