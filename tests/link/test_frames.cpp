/*
 * Checks the instrument protocol at the level of bytes, with no port involved: building frames
 * from command texts, computing and verifying checksums, choosing the answer timeout and turning
 * acknowledgement codes into error numbers. Frame() builds from the fixture's status records, so a
 * test of write requests fills them first. Bytes are given and compared as hex text, which keeps
 * failures readable.
 */
#include "link/frames.h"
#include "link/exchange.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

class FramesTest : public ::testing::Test
{
protected:
    QByteArray Frame(const QString &commandText) const
    {
        QByteArray frame;
        EXPECT_TRUE(BuildFrame(commandText, status, frame)) << commandText.toStdString();
        return frame;
    }

    InstrumentStatus status;
};

TEST_F(FramesTest, ReadRequestsMatchTheInstrumentsBytes)
{
    // Worked for RS5001: the length 07 counts the bytes from 52 through 03. Their sum is
    // 52+53+35+00+00+01+03 = 0xDE, sent low nibble first as 0E 0D. A "---" parameter goes out as
    // 30 30 30, a number as binary bytes.
    const struct {
        const char *command;
        const char *frame;
    } cases[] = {
        { "RS1---", "05 01 02 07 52 53 31 30 30 30 03 09 06 0D 0A" },
        { "RS5000", "05 01 02 07 52 53 35 00 00 00 03 0D 0D 0D 0A" },
        { "RS5001", "05 01 02 07 52 53 35 00 00 01 03 0E 0D 0D 0A" },
        { "RS6012", "05 01 02 07 52 53 36 00 00 0C 03 0A 0E 0D 0A" },
        { "RY1---", "05 01 02 07 52 59 31 30 30 30 03 0F 06 0D 0A" },
        // Page numbers above 255 use the middle byte.
        { "RS6500", "05 01 02 07 52 53 36 00 01 F4 03 03 0D 0D 0A" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Frame(QString::fromLatin1(c.command)).toHex(' '), Hex(c.frame).toHex(' ')) << c.command;
}

TEST_F(FramesTest, WriteRequestsCarryTheirPayloadAndLength)
{
    status.Settings.Year = 24;
    status.Settings.Month = 5;
    status.Settings.Day = 1;
    const struct {
        const char *command;
        int length;
    } cases[] = { { "WS1---", 46 }, { "WS2---", 21 }, { "WS3---", 39 } };
    for (const auto &c : cases) {
        const QByteArray frame = Frame(QString::fromLatin1(c.command));
        ASSERT_EQ(frame.size(), c.length) << c.command;
        // The eight bytes not counted are the four before the command, the two checksum nibbles
        // and CR LF; for WS1 the length byte is 46 - 8 = 38.
        EXPECT_EQ(quint8(frame[3]), c.length - 8) << c.command;
        EXPECT_EQ(frame[10], '=') << c.command;
        EXPECT_EQ(frame.right(5).left(1), QByteArray("\x03")) << c.command;
        EXPECT_TRUE(frame.endsWith("\r\n")) << c.command;
        // The instrument checks the request the way the application checks answers.
        QByteArray asAnswer = frame;
        EXPECT_TRUE(VerifyAnswerChecksum(asAnswer)) << c.command;
    }
}

TEST_F(FramesTest, RequestsThatCannotBeBuiltFail)
{
    // Filled beforehand to show that a failed build leaves the caller's frame as it was.
    QByteArray frame("untouched");
    status.Settings.Month = 100; // no BCD form
    // WS1 fails through the month; the others through a parameter that is no number, too short or
    // too long, and a full-width R.
    for (const char *bad : { "WS1---", "RS5abc", "RS5-01", "RS5", "RS1----", "ＲS1---" })
        EXPECT_FALSE(BuildFrame(QString::fromUtf8(bad), status, frame)) << bad;
    EXPECT_EQ(frame, QByteArray("untouched"));
}

TEST_F(FramesTest, ChecksumNibblesFollowTheLastSummedByte)
{
    QByteArray bytes = Hex("00 00 00 00 41 30 30 30 30 03");
    ASSERT_TRUE(ComputeChecksum(bytes, 4, 9));
    // 41 + 4 × 30 + 03 = 0x104. Only the low byte 04 counts, giving 04 and 00, and the array grows
    // by two to hold them.
    EXPECT_EQ(bytes.toHex(' '), QByteArray("00 00 00 00 41 30 30 30 30 03 04 00"));

    QByteArray room = Hex("FF FF 00 00 AA");
    ASSERT_TRUE(ComputeChecksum(room, 0, 1)); // 0x1FE → FE
    // With room after the summed range, the nibbles overwrite the two bytes there and leave AA
    // alone.
    EXPECT_EQ(room.toHex(' '), QByteArray("ff ff 0e 0f aa"));

    EXPECT_FALSE(ComputeChecksum(room, 2, 9));
}

TEST_F(FramesTest, AnswerChecksumIsVerifiedOverItsContent)
{
    const QByteArray ack = Hex("05 01 02 06 41 30 30 30 30 03 04 00 0D 0A");
    EXPECT_TRUE(VerifyAnswerChecksum(ack));
    EXPECT_TRUE(VerifyAnswerChecksum(ack.left(12))); // the CR LF are not needed

    QByteArray wrongLow = ack;
    wrongLow[10] = 0x05;
    QByteArray wrongHigh = ack;
    wrongHigh[11] = 0x01;
    EXPECT_FALSE(VerifyAnswerChecksum(wrongLow));
    EXPECT_FALSE(VerifyAnswerChecksum(wrongHigh));
    EXPECT_FALSE(VerifyAnswerChecksum(ack.left(11)));
    EXPECT_FALSE(VerifyAnswerChecksum(ack.left(3)));
    // A length of 0 leaves nothing to sum, so two zero nibbles are correct.
    EXPECT_TRUE(VerifyAnswerChecksum(Hex("05 01 02 00 00 00")));
}

TEST_F(FramesTest, AnswerTimeoutComesFromTheCommandText)
{
    EXPECT_EQ(AnswerTimeoutFor(QStringLiteral("RS1")), 300);
    EXPECT_EQ(AnswerTimeoutFor(QStringLiteral("RY1")), 300);
    EXPECT_EQ(AnswerTimeoutFor(QStringLiteral("RS5")), 300);
    EXPECT_EQ(AnswerTimeoutFor(QStringLiteral("RS6")), 500);
    EXPECT_EQ(AnswerTimeoutFor(QStringLiteral("WS1")), 600);
    // A command that is neither RS nor RY gets the same long timeout as a write.
    EXPECT_EQ(AnswerTimeoutFor(QStringLiteral("XS1")), 600);
}

TEST_F(FramesTest, AcknowledgementCodesMapToErrorNumbers)
{
    // Unlisted codes, other answers and codes that are too short also give 0, so 0 alone doesn't
    // prove an acknowledgement.
    const struct {
        const char *code;
        int number;
    } cases[] = { { "A0000", 0 }, { "A0001", 901 }, { "A0002", 902 }, { "A0003", 903 }, { "A0010", 910 },
        { "A0012", 912 }, { "A0013", 913 }, { "A0014", 914 }, { "A0020", 920 }, { "A0021", 921 },
        { "A0022", 922 }, { "A0099", 999 }, { "A0004", 0 }, { "RS1=x", 0 }, { "A001", 0 } };
    for (const auto &c : cases)
        EXPECT_EQ(AcknowledgementError(c.code), c.number) << c.code;
}

} // namespace
