/*
 * Installs the link's transport for the instrument chosen for this run. A configured, numbered or
 * named device goes through ConfigureInstrumentLink(); the demo choice first starts a simulated
 * instrument and then opens the way to it with a SerialTransport on its device path. A single
 * DemoInstrument is shared by later calls and is destroyed by a Qt post routine.
 */
#include "app/instrument_choice.h"

#include "app/startup.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "services/app_state.h"

#include <QCoreApplication>

#include <memory>

namespace {

const QString kDemoScenarioVariable = QStringLiteral("TDL6810_DEMO_SCENARIO");
const QString kDefaultDemoScenario = QStringLiteral("demo");

std::unique_ptr<DemoInstrument> &RunningDemo()
{
    static std::unique_ptr<DemoInstrument> demo;
    return demo;
}

// Its thread and pseudo-terminal end with the Qt application, not after it.
void StopDemoInstrument()
{
    RunningDemo().reset();
}

} // namespace

QString DemoInstrumentDevice(QString *error)
{
    std::unique_ptr<DemoInstrument> &demo = RunningDemo();
    if (!demo) {
        // The default applies when the variable is not set at all.
        const QString name
            = qEnvironmentVariable(kDemoScenarioVariable.toLatin1().constData(), kDefaultDemoScenario);
        QString problem;
        std::optional<Scenario> scenario = LoadScenario(name, &problem);
        if (scenario) {
            auto started = std::make_unique<DemoInstrument>(std::move(*scenario));
            // The shared pointer is filled only after a successful start, so a failed attempt
            // leaves it empty and a later call tries again.
            if (started->start())
                demo = std::move(started);
            else
                problem = started->errorText();
        }
        if (!demo) {
            if (error)
                *error = QStringLiteral("The substitute instrument cannot start: %1").arg(problem);
            return {};
        }
        // Reached once per started instrument, since later calls find it running and skip this
        // block.
        qAddPostRoutine(StopDemoInstrument);
    }
    return demo->devicePath();
}

bool InstallInstrument(const InstrumentChoice &choice, QString *error)
{
    if (choice.kind == InstrumentChoice::Kind::Configured) {
        // Reads the port from App().Settings, so the settings have to be loaded before this call.
        ConfigureInstrumentLink(choice, ReadCommPort(App().Settings));
        return true;
    }
    if (choice.kind != InstrumentChoice::Kind::Demo) {
        // A choice for this run alone leaves the settings file untouched.
        ConfigureInstrumentLink(choice, Link().portNumber());
        return true;
    }
    // Fetched before the link is touched: if the start fails, the link keeps the port it had.
    const QString device = DemoInstrumentDevice(error);
    if (device.isEmpty())
        return false;
    Link().setPort(std::make_unique<SerialTransport>(device));
    return true;
}
