#include "core/wait.h"
#include "link/link_state.h"
#include "link/port_devices.h"
#include "link/serial_transport.h"
#include "support/pty_pair.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SerialTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid()) << "no pseudo-terminal available";
        link.setPort(std::make_unique<SerialTransport>(pty.slavePath()));
    }

    bool masterGets(const QByteArray &expected)
    {
        WaitUntil([&] { return pty.masterReceived().size() >= expected.size(); }, 2000);
        return pty.masterReceived() == expected;
    }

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
    ASSERT_TRUE(pty.waitForSlaveInput(6));
    EXPECT_TRUE(link.ReceiveBuffer.isEmpty()) << "bytes arrived without the event loop running";
    EXPECT_TRUE(WaitUntil([&] { return link.ReceiveBuffer == "ANSWER"; }, 2000));

    ASSERT_TRUE(SetPortOpen(link, false));
    EXPECT_FALSE(link.port()->isOpen());
    EXPECT_FALSE(link.port()->write("X"));

    ASSERT_TRUE(SetPortOpen(link, true)) << link.port()->errorText().toStdString();
    pty.clearMasterReceived();
    ASSERT_TRUE(link.port()->write("RS4"));
    EXPECT_TRUE(masterGets("RS4"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << "a harmless driver report was shown as a line error";
}

TEST_F(SerialTransportTest, BytesLeftFromAnEarlierAnswerAreDiscarded)
{
    SerialTransport port(pty.slavePath());
    bool signalled = false;
    QObject::connect(&port, &Transport::bytesReceived, [&] { signalled = true; });
    ASSERT_TRUE(port.open());

    // Still in the system's queue: nothing ran the event loop since they came.
    ASSERT_TRUE(pty.writeMaster("late"));
    ASSERT_TRUE(pty.waitForSlaveInput(4));
    port.discardInput();
    WaitMilliseconds(100);
    EXPECT_TRUE(port.takeReceived().isEmpty());

    // Already read by the driver but not taken.
    ASSERT_TRUE(pty.writeMaster("later"));
    ASSERT_TRUE(WaitUntil([&] { return signalled; }, 2000));
    port.discardInput();
    EXPECT_TRUE(port.takeReceived().isEmpty());

    ASSERT_TRUE(pty.writeMaster("fresh"));
    QByteArray received;
    WaitUntil([&] { return (received += port.takeReceived()).size() >= 5; }, 2000);
    EXPECT_EQ(received, "fresh");
}

TEST_F(SerialTransportTest, DeviceThatDoesNotExistStaysClosed)
{
    const QString missing = QStringLiteral("/dev/tdl-no-such-device");
    link.setPort(std::make_unique<SerialTransport>(missing));
    EXPECT_FALSE(SetPortOpen(link, true));
    EXPECT_FALSE(link.port()->isOpen());
    EXPECT_TRUE(link.port()->errorText().contains(missing));
    EXPECT_FALSE(link.port()->permissionDenied());
}

TEST_F(SerialTransportTest, DeviceHeldByAnotherPortIsBusyNotForbidden)
{
    ASSERT_TRUE(SetPortOpen(link, true));
    SerialTransport second(pty.slavePath());
    EXPECT_FALSE(second.open());
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(second.permissionDenied());
    EXPECT_TRUE(second.errorText().contains(QStringLiteral("使用中"))) << second.errorText().toStdString();

    ASSERT_TRUE(SetPortOpen(link, false));
    EXPECT_TRUE(second.open()) << second.errorText().toStdString();
}

TEST_F(SerialTransportTest, DeviceTheUserMayNotOpenSaysHowToFixIt)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may open any device";
    ASSERT_EQ(chmod(QFile::encodeName(pty.slavePath()).constData(), 0), 0);
    SerialTransport port(pty.slavePath());
    EXPECT_FALSE(port.open());
    EXPECT_TRUE(port.permissionDenied());
    EXPECT_TRUE(port.errorText().contains(QStringLiteral("dialout")));
}

TEST_F(SerialTransportTest, HangUpClosesThePortAndShowsTheLineError)
{
    ASSERT_TRUE(SetPortOpen(link, true));
    pty.closeMaster();
    EXPECT_TRUE(WaitUntil([&] { return !link.port()->isOpen(); }, 2000));
    EXPECT_EQ(prompts.shownTexts(), QStringList { QStringLiteral("通信エラーが発生しました！") });
    EXPECT_FALSE(link.port()->write("RS1"));
}

TEST(SerialTransportOpenFailure, TellsTheOperatorWhatToDo)
{
    const QString device = QStringLiteral("/dev/ttyUSB3");
    struct Case {
        QSerialPort::SerialPortError error;
        bool mayAccess;
        const char *textPart;
        bool permissionDenied;
    };
    const Case cases[] = {
        { QSerialPort::PermissionError, false, "dialout", true },
        { QSerialPort::PermissionError, true, "使用中", false },
        { QSerialPort::DeviceNotFoundError, true, "見つかりません", false },
        { QSerialPort::OpenError, true, "driver says no", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textPart);
        const auto failure
            = SerialTransport::describeOpenFailure(c.error, device, c.mayAccess, "driver says no");
        EXPECT_TRUE(failure.text.contains(QString::fromUtf8(c.textPart))) << failure.text.toStdString();
        EXPECT_TRUE(failure.text.contains(device));
        EXPECT_EQ(failure.permissionDenied, c.permissionDenied);
    }
}

TEST(PortDevices, ComesFromThePortsSectionWithAUsbDefault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedPrompts prompts;
    clsINIFile settings;
    settings.pIniPathName = dir.filePath(QStringLiteral("LX7000.ini"));
    settings.pIniSectionName = SettingsKey::MainSection;

    EXPECT_EQ(DeviceForPort(settings, 1), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(DeviceForPort(settings, 16), QStringLiteral("/dev/ttyUSB15"));

    SetDeviceForPort(settings, 4, QStringLiteral("/dev/serial/by-id/usb-logger-if00"));
    EXPECT_EQ(DeviceForPort(settings, 4), QStringLiteral("/dev/serial/by-id/usb-logger-if00"));
    EXPECT_EQ(DeviceForPort(settings, 3), QStringLiteral("/dev/ttyUSB2"));
    EXPECT_EQ(settings.pIniSectionName, SettingsKey::MainSection);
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
    for (const QString &device : { usb0, usb1 }) {
        QFile file(device);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString stable = byId + QStringLiteral("/usb-Logger_TDL-if00-port0");
    ASSERT_TRUE(QFile::link(QStringLiteral("../ttyUSB1"), stable));

    EXPECT_EQ(PreferStableDeviceNames({ usb0, usb1 }, byId), (QStringList { usb0, stable }));
    EXPECT_EQ(
        PreferStableDeviceNames({ usb0 }, dir.filePath(QStringLiteral("absent"))), QStringList { usb0 });
}

} // namespace
