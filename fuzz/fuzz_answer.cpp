// Arbitrary bytes as the instrument's answer: the receive rules (completion,
// length, checksum, acknowledgement codes), every decoder, and the substitute
// instrument's request handling. Nothing may crash, hang or read out of bounds.

#include "fuzz/silent_prompts.h"
#include "instrument/instrument_model.h"
#include "instrument/request_framer.h"
#include "link/frames.h"
#include "link/status_codec.h"
#include "link/exchange.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static SilentPrompts prompts;
    SetPrompts(&prompts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const ExchangeMode mode = size % 2 == 1 ? ExchangeMode::Probe : ExchangeMode::Normal;
    InstrumentStatus status;
    if (ArrivalOf(bytes) == AnswerArrival::Complete)
        (void)CheckCompleteAnswer(bytes, mode, status);
    status = {};

    status.Logging.Ch1Sensor = Sensor::R;
    (void)VerifyAnswerChecksum(bytes);
    (void)DecodeSettingsAnswer(bytes, status);
    (void)DecodeControlAnswer(bytes, status);
    (void)DecodeLoggingAnswer(bytes, status);
    (void)DecodeLiveAnswer(bytes, status);
    (void)DecodeManualAnswer(bytes, status);
    (void)DecodePageAnswer(bytes, status);
    (void)DecodeIdentityAnswer(bytes, status);

    InstrumentModel instrument;
    RequestFramer framer;
    framer.append(bytes);
    while (const std::optional<QByteArray> request = framer.next())
        (void)instrument.respond(*request);
    return 0;
}
