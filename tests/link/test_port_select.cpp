// The port selection dialog against the substitute instrument on a
// pseudo-terminal standing in for one of the COM ports.

#include "services/app_state.h"
#include "support/program_reset.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/port_devices.h"
#include "link/port_select_dialog.h"
#include "link/serial_transport.h"
#include "link/status_jobs.h"
#include "support/child.h"
#include "support/patience.h"
#include "support/run_job.h"
#include "support/scripted_prompts.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets QTest::addColumn and QFETCH carry this enum in the data table. The macro has to stand
// outside any namespace and before the first use.
Q_DECLARE_METATYPE(FaultRule::Kind)

namespace {

const QString kFound3 = QStringLiteral("ポート3に設定しました");
const QString kNotFound = QStringLiteral("通信エラーが発生しました！本体が接続されていない可能性があります。");
const QString kInvalidPort = QStringLiteral("ﾎﾟｰﾄ番号が不正です。");
constexpr int kInstrumentPort = 3;
// Differs from the instrument's port, so a test can tell a port that was found from one that was
// merely kept.
constexpr int kStoredPort = 5;

// Lets the dialog's probes run to their end.
void Settle(const PortSelectDialog &dialog)
{
    // Runs events while it waits, which the probes need to make progress. On a timeout the macro
    // returns from this helper alone; the test is marked failed but continues.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.probing(), int(kPatienceMs));
}

QComboBox *PortList(const PortSelectDialog &dialog)
{
    return Child<QComboBox>(dialog, "CommList");
}

QString DeviceShown(const PortSelectDialog &dialog)
{
    return Child<QLabel>(dialog, "lblDevice")->text();
}

QString RunningDevice()
{
    // Gives an empty text when there is no port or one of another kind, so a comparison fails
    // instead of crashing.
    const auto *serial = dynamic_cast<const SerialTransport *>(Link().port());
    return serial ? serial->devicePath() : QString();
}

} // namespace

// Each private slot is a test, apart from init(), cleanup() and the slot ending in _data, which
// supplies rows. QtTest runs init() before and cleanup() after each test, and for a test with rows
// around each row, so no row sees the port or settings left by another.
class PortSelectTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<DemoInstrument> m_instrument;

    // Names a path in the temporary folder that is never created, so opening it fails, and each
    // port has a path of its own to recognise in messages.
    QString missingDevice(int port) const { return m_folder->filePath(QStringLiteral("missing-tty%1").arg(port)); }

    QString stored(const QString &section, const QString &key) const
    {
        // Reads through an IniFile of its own, so the check is on what was stored and not on the
        // state of the program's settings object.
        IniFile file(App().Settings.filePath(), section);
        return file.getIniData(key);
    }

    // Every COM port leads nowhere except COM3, where the instrument is; the
    // program runs on COM5 as stored.
    void startInstrument(std::vector<FaultRule> faults = {})
    {
        Scenario scenario = *LoadScenario(QStringLiteral("normal"));
        scenario.faults = std::move(faults);
        // Tests that need faults call this a second time. The instrument from init() is then
        // replaced, and the ports are assigned again because the new one may have another device
        // path.
        m_instrument = std::make_unique<DemoInstrument>(std::move(scenario));
        QVERIFY(m_instrument->start());
        for (int port = kFirstPortNumber; port <= kLastPortNumber; ++port)
            SetDeviceForPort(App().Settings, port,
                             port == kInstrumentPort ? m_instrument->devicePath() : missingDevice(port));
    }

private Q_SLOTS:
    void init()
    {
        ResetProgramForTesting();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        const QString ini = m_folder->filePath(QStringLiteral("LX7000.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[MAIN]\r\nCOMM_PORT=5\r\n");
        file.close();
        App().Settings.setFilePath(ini);
        App().Settings.setSection(SettingsKey::MainSection);
        // Comes after the settings have their file, because it stores a device for each port
        // through them.
        startInstrument();
        Link().setPortNumber(kStoredPort);
        Link().setPort(std::make_unique<SerialTransport>(missingDevice(kStoredPort)));
    }

    void cleanup()
    {
        // Resets the program while the instrument and the folder still exist, then removes both.
        ResetProgramForTesting();
        m_instrument.reset();
        m_folder.reset();
    }

    void listsTheSixteenPortsWithTheRunningOneSelected()
    {
        PortSelectDialog dialog;
        QComboBox *list = PortList(dialog);
        QCOMPARE(list->count(), 16);
        QCOMPARE(list->itemText(0), QStringLiteral("COMポート1"));
        QCOMPARE(list->itemText(15), QStringLiteral("COMポート16"));
        QCOMPARE(list->currentIndex(), kStoredPort - 1);
        QCOMPARE(DeviceShown(dialog), missingDevice(kStoredPort));
        // The list index is the port number less one. Choosing another entry updates the device
        // shown.
        list->setCurrentIndex(kInstrumentPort - 1);
        QCOMPARE(DeviceShown(dialog), m_instrument->devicePath());
    }

    void searchFindsTheInstrument_data()
    {
        QTest::addColumn<bool>("faulty");
        QTest::addColumn<FaultRule::Kind>("kind");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("found");
        // When faulty is false the kind is not used; Silence only fills the column.
        QTest::newRow("answers") << false << FaultRule::Kind::Silence << QByteArray() << true;
        // An answer with a damaged checksum still shows that the instrument is there, whereas a
        // bare A0000 carries no reading and doesn't count.
        QTest::newRow("bad checksum still counts") << true << FaultRule::Kind::BadChecksum << QByteArray() << true;
        QTest::newRow("bare acknowledgement does not") << true << FaultRule::Kind::ErrorCode << QByteArray("A0000")
                                                       << false;
        QTest::newRow("silent") << true << FaultRule::Kind::Silence << QByteArray() << false;
    }

    void searchFindsTheInstrument()
    {
        QFETCH(bool, faulty);
        QFETCH(FaultRule::Kind, kind);
        QFETCH(QByteArray, code);
        QFETCH(bool, found);
        if (faulty) {
            FaultRule rule;
            rule.kind = kind;
            // RS4 is the command the dialog probes with, so a fault on it alone decides whether
            // the port is found.
            rule.command = "RS4";
            rule.errorCode = code;
            startInstrument({rule});
        }
        ScriptedPrompts prompts;
        PortSelectDialog dialog;

        // Only starts the search; the probes run on events, so nothing can be checked before
        // Settle() returns.
        dialog.onAutoSearchClicked();
        Settle(dialog);

        QCOMPARE(prompts.shownTexts(), QStringList{found ? kFound3 : kNotFound});
        QCOMPARE(prompts.shown.first().style, MessageStyle::Ok);
        // The list starts on COM5. A search without success leaves it on the first entry, although
        // the program itself stays on COM5.
        QCOMPARE(PortList(dialog)->currentIndex(), found ? kInstrumentPort - 1 : 0);
        // Found: the running program uses it at once; else it keeps its port.
        QCOMPARE(Link().portNumber(), found ? kInstrumentPort : kStoredPort);
        QCOMPARE(RunningDevice(), found ? m_instrument->devicePath() : missingDevice(kStoredPort));
        QVERIFY(!Link().busy());
        QVERIFY(!Link().port()->isOpen());
        // A search never writes the settings, not even a successful one; storing is left to OK.
        QCOMPARE(stored(SettingsKey::MainSection, SettingsKey::CommPort), QStringLiteral("5"));
        QVERIFY(Child<QPushButton>(dialog, "AutoSetPort")->isEnabled());
    }

    void cancelAfterASearchKeepsThePortFoundButStoresNothing()
    {
        ScriptedPrompts prompts;
        PortSelectDialog dialog;
        dialog.onAutoSearchClicked();
        Settle(dialog);
        dialog.onCancelClicked();

        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Runs over the program's own link without retries, so result 0 shows that the port found
        // by the search is still in use after Cancel.
        ExchangesJob read({ { QStringLiteral("RS1"), QStringLiteral("---"), 0 } });
        QCOMPARE(RunJobToEnd(read), 0);
        QCOMPARE(stored(SettingsKey::MainSection, SettingsKey::CommPort), QStringLiteral("5"));
    }

    void okStoresThePortWhereTheInstrumentAnswers()
    {
        ScriptedPrompts prompts;
        PortSelectDialog dialog;
        PortList(dialog)->setCurrentIndex(kInstrumentPort - 1);

        // The chosen port is probed first and stored only after the instrument has answered, which
        // is why the result is checked after Settle().
        dialog.onOkClicked();
        Settle(dialog);

        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(stored(SettingsKey::MainSection, SettingsKey::CommPort), QStringLiteral("3"));
        QCOMPARE(Link().portNumber(), kInstrumentPort);
    }

    void okRefusesAPortWithoutTheInstrument()
    {
        FaultRule silence;
        silence.command = "RS4";
        startInstrument({silence});
        ScriptedPrompts prompts;
        PortSelectDialog dialog;
        PortList(dialog)->setCurrentIndex(kInstrumentPort - 1);

        dialog.onOkClicked();
        Settle(dialog);

        QCOMPARE(prompts.shownTexts(), QStringList{kInvalidPort});
        QCOMPARE(prompts.shown.first().title, QStringLiteral("TEMPVISTA"));
        const QStringList probes = m_instrument->withModel([](InstrumentModel &m) { return m.requestLog(); });
        // A silent port gets three probes in all before OK refuses it.
        QCOMPARE(probes, (QStringList{"RS4---", "RS4---", "RS4---"}));
        QVERIFY(dialog.result() != int(QDialog::Accepted));
        QCOMPARE(stored(SettingsKey::MainSection, SettingsKey::CommPort), QStringLiteral("5"));
        QCOMPARE(Link().portNumber(), kStoredPort);
        QVERIFY(!Link().busy());
    }

    void okOnADeviceThatCannotOpenSaysWhy()
    {
        ScriptedPrompts prompts;
        PortSelectDialog dialog;
        // Index 1 is COM2, which leads to a missing device. The one box must name that device, and
        // the stored port stays as it was.
        PortList(dialog)->setCurrentIndex(1);

        dialog.onOkClicked();
        Settle(dialog);

        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(prompts.shown.first().prompt.contains(missingDevice(2)));
        QCOMPARE(stored(SettingsKey::MainSection, SettingsKey::CommPort), QStringLiteral("5"));
    }

    // --demo and --device run on a device of their own, which no COM port names.
    void theInstrumentOfThisRunIsAChoiceThatSearchAndOkUse()
    {
        // Takes COM3 away from the instrument, so that the search can find it only through the
        // extra entry of this run.
        SetDeviceForPort(App().Settings, kInstrumentPort, missingDevice(kInstrumentPort));
        Link().setPort(std::make_unique<SerialTransport>(m_instrument->devicePath()));
        ScriptedPrompts prompts;
        PortSelectDialog dialog(nullptr, QStringLiteral("デモ用模擬機器"));
        QComboBox *list = PortList(dialog);
        QCOMPARE(list->count(), 17);
        QCOMPARE(list->currentText(), QStringLiteral("デモ用模擬機器"));
        QCOMPARE(DeviceShown(dialog), m_instrument->devicePath());
        QVERIFY(!Child<QPushButton>(dialog, "cmdAssignDevice")->isEnabled());

        // Moves off the preselected entry, so that the search has to bring the selection back to
        // index 16 by itself.
        list->setCurrentIndex(0);
        dialog.onAutoSearchClicked();
        Settle(dialog);
        QCOMPARE(prompts.shownTexts(), QStringList { QStringLiteral("デモ用模擬機器に設定しました") });
        QCOMPARE(list->currentIndex(), 16);
        QCOMPARE(RunningDevice(), m_instrument->devicePath());

        dialog.onOkClicked();
        Settle(dialog);
        // Still the one message of the search; a successful OK adds none.
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(RunningDevice(), m_instrument->devicePath());
        // The extra entry has no COM number, so the link's number and the stored port both stay at
        // 5.
        QCOMPARE(Link().portNumber(), kStoredPort);
        QCOMPARE(stored(SettingsKey::MainSection, SettingsKey::CommPort), QStringLiteral("5"));
    }

    void theBuiltInDemoIsOfferedForThisRunAlone()
    {
        ScriptedPrompts prompts;
        int starts = 0;
        QString startError;
        const QString demoDevice = m_instrument->devicePath();
        // Stands in for starting the demo: on failure it fills the error text and returns an empty
        // path. It captures by reference, so startError can still be changed after a dialog has
        // been created.
        const auto start = [&](QString *error) {
            ++starts;
            *error = startError;
            return startError.isEmpty() ? demoDevice : QString();
        };
        PortSelectDialog failing(nullptr, QString(), start);
        startError = QStringLiteral("no pseudo-terminal");
        PortList(failing)->setCurrentIndex(16);
        failing.onOkClicked();
        Settle(failing);
        // value(0) gives an empty text when no box was shown, so the check fails instead of
        // reading past the end of the list.
        QVERIFY(prompts.shownTexts().value(0).contains(startError));
        // Rejected is also what a dialog reports before it is closed, so this only says that OK
        // was not accepted.
        QCOMPARE(failing.result(), int(QDialog::Rejected));
        QCOMPARE(RunningDevice(), missingDevice(kStoredPort));

        startError.clear();
        PortSelectDialog dialog(nullptr, QString(), start);
        QComboBox *list = PortList(dialog);
        QCOMPARE(list->count(), 17);
        QCOMPARE(list->itemText(16), kDemoInstrumentName);
        // The demo is offered but not preselected, unlike the device of a run started with one.
        QCOMPARE(list->currentIndex(), kStoredPort - 1);
        list->setCurrentIndex(16);
        dialog.onOkClicked();
        Settle(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.demoChosen());
        // One start for each OK, the failed one and this one: opening a dialog or selecting the
        // entry starts nothing.
        QCOMPARE(starts, 2);
        QCOMPARE(RunningDevice(), demoDevice);
        QCOMPARE(Link().portNumber(), kStoredPort);
        QCOMPARE(stored(SettingsKey::MainSection, SettingsKey::CommPort), QStringLiteral("5"));
    }

    void assigningADeviceStoresItForTheListedPort()
    {
        ScriptedPrompts prompts;
        PortSelectDialog dialog;
        const QString device = QStringLiteral("/dev/serial/by-id/usb-logger-if00");
        PortList(dialog)->setCurrentIndex(6);
        // Typed into the editable box, so the device need not be among those listed or exist at
        // all.
        Child<QComboBox>(dialog, "cboDevice")->setEditText(device);

        dialog.onAssignDeviceClicked();

        QCOMPARE(stored(SettingsKey::PortsSection, QStringLiteral("COM7")), device);
        QCOMPARE(DeviceShown(dialog), device);
        // Assigning changes the table of devices only; the running program keeps its port and
        // device.
        QCOMPARE(Link().portNumber(), kStoredPort);
        QCOMPARE(RunningDevice(), missingDevice(kStoredPort));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PortSelectTest)
#include "test_port_select.moc"
