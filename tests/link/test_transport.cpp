/*
 * Drives SerialTransport through a pseudo-terminal whose master end plays the instrument, and
 * checks the device naming helpers against fixed data and temporary files. The fixture hands a
 * transport on the slave path to a LinkState; tests open it through SetPortOpen, or build another
 * transport on the same path to watch it directly. Bytes reach the receiving side only while the
 * event loop runs, so tests wait with WaitUntil, up to kPatienceMs, before they compare. The last
 * three tests need no terminal at all.
 */
#include "support/event_wait.h"
#include "link/link_state.h"
#include "link/port_devices.h"
#include "link/serial_transport.h"
#include "support/patience.h"
#include "support/pty_pair.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Lowers the overrides of file permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
// from the calling thread's effective capabilities, so that permission bits
// stop this thread even when it runs as root; raises them again at the end.
// Capabilities belong to the thread, so the rest of the process is untouched.
class WithoutFileAccessOverride
{
public:
    WithoutFileAccessOverride()
    {
        // When this read fails, m_active stays false, so the destructor does not write the zeroed
        // m_saved back as the thread's capabilities.
        if (!capabilities(SYS_capget, m_saved)) {
            m_problem = std::strerror(errno);
            return;
        }
        // Each element holds 32 capabilities. CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH is 2,
        // so both sit in element 0 and the mask is 0b110. Only the effective set is lowered: the
        // permitted set keeps both bits, and without them there the destructor could not raise
        // them again.
        __user_cap_data_struct lowered[2] = { m_saved[0], m_saved[1] };
        const __u32 overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        lowered[0].effective &= ~overrides;
        if (!capabilities(SYS_capset, lowered)) {
            m_problem = std::strerror(errno);
            return;
        }
        m_active = true;
    }
    ~WithoutFileAccessOverride()
    {
        if (m_active)
            (void)capabilities(SYS_capset, m_saved);
    }
    // A copy would restore the saved capabilities a second time, possibly while another guard
    // still needs them lowered.
    WithoutFileAccessOverride(const WithoutFileAccessOverride &) = delete;
    WithoutFileAccessOverride &operator=(const WithoutFileAccessOverride &) = delete;

    bool active() const { return m_active; }
    const std::string &problem() const { return m_problem; }

private:
    // Version 3 of the interface passes two data elements, which the array reference enforces at
    // compile time. The 0 in the header means the calling thread. A failed call leaves its reason
    // in errno, which the constructor reads at once.
    static bool capabilities(long call, __user_cap_data_struct (&data)[2])
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        return ::syscall(call, &header, data) == 0;
    }

    __user_cap_data_struct m_saved[2] {};
    bool m_active = false;
    std::string m_problem;
};

class SerialTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
        // invalid pair.
        ASSERT_TRUE(pty.isValid()) << "no pseudo-terminal available";
        link.setPort(std::make_unique<SerialTransport>(pty.slavePath()));
    }

    // The result of the wait is ignored on purpose: the comparison afterwards decides. It covers
    // everything received since the last clear, so extra bytes fail it as well as missing ones.
    bool masterGets(const QByteArray &expected)
    {
        WaitUntil([&] { return pty.masterReceived().size() >= expected.size(); }, kPatienceMs);
        return pty.masterReceived() == expected;
    }

    // Members are destroyed in reverse order: link goes first, while the terminal and the prompts
    // still exist.
    ScriptedPrompts prompts;
    PtyPair pty;
    LinkState link;
};

TEST_F(SerialTransportTest, WritesCollectsClosesAndReopens)
{
    ASSERT_TRUE(SetPortOpen(link, true)) << link.port()->errorText().toStdString();
    ASSERT_TRUE(link.port()->write("RS1\r\n"));
    EXPECT_TRUE(masterGets("RS1\r\n"));

    ASSERT_TRUE(pty.writeMaster("ANSWER"));
    // This proves the six bytes are already in the slave's queue, so the empty ReceiveBuffer
    // checked next means they have not been read yet, not that they are still on the way.
    ASSERT_TRUE(pty.waitForSlaveInput(6));
    EXPECT_TRUE(link.ReceiveBuffer.isEmpty()) << "bytes arrived without the event loop running";
    EXPECT_TRUE(WaitUntil([&] { return link.ReceiveBuffer == "ANSWER"; }, kPatienceMs));

    ASSERT_TRUE(SetPortOpen(link, false));
    EXPECT_FALSE(link.port()->isOpen());
    EXPECT_FALSE(link.port()->write("X"));

    ASSERT_TRUE(SetPortOpen(link, true)) << link.port()->errorText().toStdString();
    // Without clearing, masterGets would compare "RS4" with the earlier "RS1\r\n" joined to it.
    pty.clearMasterReceived();
    ASSERT_TRUE(link.port()->write("RS4"));
    EXPECT_TRUE(masterGets("RS4"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << "a harmless driver report was shown as a line error";
}

TEST_F(SerialTransportTest, BytesLeftFromAnEarlierAnswerAreDiscarded)
{
    SerialTransport port(pty.slavePath());
    bool signalled = false;
    // The handler only records the signal and takes nothing, so the bytes stay inside the
    // transport for the second discard to remove.
    QObject::connect(&port, &Transport::bytesReceived, [&] { signalled = true; });
    ASSERT_TRUE(port.open());

    // Still in the system's queue: nothing ran the event loop since they came.
    ASSERT_TRUE(pty.writeMaster("late"));
    ASSERT_TRUE(pty.waitForSlaveInput(4));
    port.discardInput();
    // Gives bytes that escaped the discard time to turn up; checking at once would pass even if
    // they were still queued.
    WaitMilliseconds(100);
    EXPECT_TRUE(port.takeReceived().isEmpty());

    // Already read by the driver but not taken.
    ASSERT_TRUE(pty.writeMaster("later"));
    ASSERT_TRUE(WaitUntil([&] { return signalled; }, kPatienceMs));
    port.discardInput();
    EXPECT_TRUE(port.takeReceived().isEmpty());

    ASSERT_TRUE(pty.writeMaster("fresh"));
    QByteArray received;
    // The answer may come in pieces, so each pass adds what it takes until five bytes are there.
    // Remains of "late" or "later" would make the comparison fail.
    WaitUntil([&] { return (received += port.takeReceived()).size() >= 5; }, kPatienceMs);
    EXPECT_EQ(received, "fresh");
}

TEST_F(SerialTransportTest, MissingDeviceIsNamedWithTheSerialDevicesPresent)
{
    const QString missing = QStringLiteral("/dev/tdl-no-such-device");
    link.setPort(std::make_unique<SerialTransport>(missing));
    EXPECT_FALSE(SetPortOpen(link, true));
    EXPECT_FALSE(link.port()->isOpen());
    EXPECT_EQ(link.port()->openFailure(), Transport::OpenFailure::DeviceMissing);
    const QString text = link.port()->errorText();
    EXPECT_TRUE(text.contains(missing));
    // What is expected depends on the machine: each device detected must appear in the text, and
    // with none detected the text has to say so.
    const QStringList present = DetectedSerialDevices();
    for (const QString &device : present) {
        EXPECT_TRUE(text.contains(device)) << device.toStdString();
    }
    if (present.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("ありません"))) << text.toStdString();
    }
}

TEST_F(SerialTransportTest, DeviceHeldByAnotherPortIsBusyNotForbidden)
{
    // The fixture's port holds the device while the second transport tries it. Once the first is
    // closed, the same second object must open, so an earlier failure may not stick to it.
    ASSERT_TRUE(SetPortOpen(link, true));
    SerialTransport second(pty.slavePath());
    EXPECT_FALSE(second.open());
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.openFailure(), Transport::OpenFailure::DeviceBusy);
    EXPECT_TRUE(second.errorText().contains(QStringLiteral("使用中"))) << second.errorText().toStdString();

    ASSERT_TRUE(SetPortOpen(link, false));
    EXPECT_TRUE(second.open()) << second.errorText().toStdString();
}

TEST_F(SerialTransportTest, DeviceTheUserMayNotOpenSaysHowToFixIt)
{
    // Mode 0 takes access from the owner too. The guard made next lives until the end of the test,
    // so the open below runs under the plain permission bits.
    ASSERT_EQ(chmod(QFile::encodeName(pty.slavePath()).constData(), 0), 0);
    // Root opens anything while it holds the file-access override; without it
    // the permission bits stop root too.
    WithoutFileAccessOverride asOrdinaryUser;
    if (!asOrdinaryUser.active())
        GTEST_SKIP() << "the file-access override cannot be dropped: " << asOrdinaryUser.problem();
    SerialTransport port(pty.slavePath());
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.openFailure(), Transport::OpenFailure::PermissionDenied);
    EXPECT_TRUE(port.errorText().contains(pty.slavePath()));
    EXPECT_TRUE(port.errorText().contains(QStringLiteral("dialout")));
}

TEST_F(SerialTransportTest, PseudoTerminalRefusesLowLatencyModeAndWorksAsItIs)
{
    SerialTransport port(pty.slavePath());
    ASSERT_TRUE(port.open()) << port.errorText().toStdString();
    // RequestLowLatencyMode works on a raw descriptor, so the test opens its own. O_NOCTTY keeps
    // the terminal from becoming the controlling terminal of the test process.
    const int descriptor = ::open(QFile::encodeName(pty.slavePath()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(descriptor, 0);
    EXPECT_FALSE(RequestLowLatencyMode(descriptor));
    ::close(descriptor);
    // The refused request must leave the port, which is still open, able to send.
    ASSERT_TRUE(port.write("RS1"));
    EXPECT_TRUE(masterGets("RS1"));
}

TEST_F(SerialTransportTest, HangUpClosesThePortAndShowsTheLineError)
{
    ASSERT_TRUE(SetPortOpen(link, true));
    pty.closeMaster();
    // The box comes from a later pass of the event loop than the hang-up.
    EXPECT_TRUE(WaitUntil([&] { return !link.port()->isOpen() && !prompts.shown.isEmpty(); }, kPatienceMs));
    // Comparing the whole list also checks that one hang-up shows exactly one box.
    EXPECT_EQ(prompts.shownTexts(), QStringList { QStringLiteral("通信エラーが発生しました！") });
    EXPECT_FALSE(link.port()->write("RS1"));
}

TEST(SerialTransportOpenFailure, TellsTheOperatorWhatToDo)
{
    using Failure = Transport::OpenFailure;
    const QString device = QStringLiteral("/dev/ttyUSB3");
    const QStringList present
        = { QStringLiteral("/dev/serial/by-id/usb-Logger_A-if00-port0"), QStringLiteral("/dev/ttyACM0") };
    // One row per outcome: the driver's error, whether the user may access the device, the devices
    // present, and the text and failure expected from them.
    struct Case {
        QSerialPort::SerialPortError error;
        bool mayAccess;
        QStringList present;
        QStringList textParts;
        Failure failure;
    };
    // The first two rows differ in mayAccess alone: the same PermissionError means a forbidden
    // device when access is denied and a busy one when it is allowed. The third row expects both
    // present paths in the text, and the last expects the driver's own words.
    const Case cases[] = {
        { QSerialPort::PermissionError, false, {}, { QStringLiteral("dialout") }, Failure::PermissionDenied },
        { QSerialPort::PermissionError, true, {}, { QStringLiteral("使用中") }, Failure::DeviceBusy },
        { QSerialPort::DeviceNotFoundError, true, present, present, Failure::DeviceMissing },
        { QSerialPort::DeviceNotFoundError, true, {}, { QStringLiteral("ありません") },
            Failure::DeviceMissing },
        { QSerialPort::OpenError, true, {}, { QStringLiteral("driver says no") }, Failure::Other },
    };
    for (const Case &c : cases) {
        // Names the row in failure messages. It takes the first text part, so a row needs at least
        // one.
        SCOPED_TRACE(c.textParts.first().toStdString());
        const auto report = SerialTransport::describeOpenFailure(
            device, { c.error, c.mayAccess, QStringLiteral("driver says no"), c.present });
        for (const QString &part : c.textParts)
            EXPECT_TRUE(report.text.contains(part)) << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(device));
        EXPECT_EQ(report.failure, c.failure);
    }
}

TEST(PortDevices, ComesFromThePortsSectionWithAUsbDefault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedPrompts prompts;
    IniFile settings(dir.filePath(QStringLiteral("LX7000.ini")), SettingsKey::MainSection);

    // The settings file does not exist yet, so the default applies: the port number less one,
    // which makes port 16 /dev/ttyUSB15.
    EXPECT_EQ(DeviceForPort(settings, 1), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(DeviceForPort(settings, 16), QStringLiteral("/dev/ttyUSB15"));

    SetDeviceForPort(settings, 4, QStringLiteral("/dev/serial/by-id/usb-logger-if00"));
    EXPECT_EQ(DeviceForPort(settings, 4), QStringLiteral("/dev/serial/by-id/usb-logger-if00"));
    // Setting port 4 must leave its neighbour on the default.
    EXPECT_EQ(DeviceForPort(settings, 3), QStringLiteral("/dev/ttyUSB2"));
    // The lookups and the store must leave the caller's section selected, or its next read would
    // go to the wrong one.
    EXPECT_EQ(settings.section(), SettingsKey::MainSection);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST(PortDevices, DetectedDevicesPreferTheirStableNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString byId = dir.filePath(QStringLiteral("by-id"));
    ASSERT_TRUE(QDir().mkpath(byId));
    const QString usb0 = dir.filePath(QStringLiteral("ttyUSB0"));
    const QString usb1 = dir.filePath(QStringLiteral("ttyUSB1"));
    // Opening for writing creates the empty files, so the link made below points at something that
    // exists.
    for (const QString &device : { usb0, usb1 }) {
        QFile file(device);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString stable = byId + QStringLiteral("/usb-Logger_TDL-if00-port0");
    // A relative target is resolved from the folder of the link, so ../ttyUSB1 leads from by-id
    // back to usb1.
    ASSERT_TRUE(QFile::link(QStringLiteral("../ttyUSB1"), stable));

    // Only usb1 has a link, so it alone is replaced, and the order stays. The parentheses around
    // the list keep its comma from splitting the macro's arguments.
    EXPECT_EQ(PreferStableDeviceNames({ usb0, usb1 }, byId), (QStringList { usb0, stable }));
    EXPECT_EQ(
        PreferStableDeviceNames({ usb0 }, dir.filePath(QStringLiteral("absent"))), QStringList { usb0 });
}

} // namespace
