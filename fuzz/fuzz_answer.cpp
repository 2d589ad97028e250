// Arbitrary bytes as the instrument's answer: the receive rules (completion,
// length, checksum, acknowledgement codes), every decoder, and the substitute
// instrument's request handling. Nothing may crash, hang or read out of bounds.

#include "services/app_state.h"
#include "services/prompts.h"
#include "core/wait.h"
#include "instrument/instrument_model.h"
#include "instrument/request_framer.h"
#include "link/frames.h"
#include "link/link_state.h"
#include "link/status_codec.h"
#include "link/transact.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

class SilentPrompts : public Prompts
{
public:
    int message(const QString &, int, const QString &) override { return MessageResult::Ok; }
    std::optional<QString> openFileName(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<FileChoice> saveFileName(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<int32_t> chooseColor(int32_t) override { return std::nullopt; }
};

const QString kCommands[] = { "RS1", "RS2", "RS3", "RS4", "RS5", "RS6", "RY1", "WS1", "WS2", "WS3" };

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static SilentPrompts prompts;
    SetPrompts(&prompts);
    // Every tick jumps far ahead, so an incomplete answer times out at once
    // instead of waiting for the real answer time-out.
    SetTickSource([] {
        static quint32 now = 0;
        return now += 100000;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    LinkState &link = Link();
    link.ReceiveBuffer = bytes;
    const ExchangeMode mode = size % 2 == 1 ? ExchangeMode::Probe : ExchangeMode::Normal;
    (void)ReceiveAnswer(kCommands[size % std::size(kCommands)], mode);

    InstrumentStatus status;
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
