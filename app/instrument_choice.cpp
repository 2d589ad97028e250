#include "app/instrument_choice.h"

#include "services/app_state.h"
#include "app/startup.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/port_devices.h"
#include "link/serial_transport.h"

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

QString TakeValue(QStringList &arguments, int at, const QString &option, QString *error)
{
    if (at + 1 >= arguments.size()) {
        *error = QStringLiteral("%1 expects a value.").arg(option);
        return {};
    }
    const QString value = arguments.takeAt(at + 1);
    arguments.removeAt(at);
    return value;
}

} // namespace

std::optional<InstrumentChoice> TakeInstrumentChoice(QStringList &arguments, QString *error)
{
    InstrumentChoice choice;
    int given = 0;
    QString problem;
    for (int i = 0; i < arguments.size() && problem.isEmpty();) {
        const QString option = arguments.at(i);
        if (option == QLatin1String("--demo")) {
            arguments.removeAt(i);
            choice.kind = InstrumentChoice::Kind::Demo;
        } else if (option == QLatin1String("--device")) {
            choice.devicePath = TakeValue(arguments, i, option, &problem);
            choice.kind = InstrumentChoice::Kind::Device;
        } else if (option == QLatin1String("--port")) {
            bool ok = false;
            choice.portNumber = TakeValue(arguments, i, option, &problem).toInt(&ok);
            if (problem.isEmpty()
                && (!ok || choice.portNumber < kFirstPortNumber || choice.portNumber > kLastPortNumber))
                problem = QStringLiteral("--port expects a number from %1 to %2.")
                              .arg(kFirstPortNumber)
                              .arg(kLastPortNumber);
            choice.kind = InstrumentChoice::Kind::Port;
        } else {
            ++i;
            continue;
        }
        ++given;
    }
    if (problem.isEmpty() && given > 1)
        problem = QStringLiteral("--demo, --port and --device exclude each other.");
    if (problem.isEmpty() && choice.kind == InstrumentChoice::Kind::Device && choice.devicePath.isEmpty())
        problem = QStringLiteral("--device expects a device path.");
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return choice;
}

QString DemoInstrumentDevice(QString *error)
{
    std::unique_ptr<DemoInstrument> &demo = RunningDemo();
    if (!demo) {
        const QString name
            = qEnvironmentVariable(kDemoScenarioVariable.toLatin1().constData(), kDefaultDemoScenario);
        QString problem;
        std::optional<Scenario> scenario = LoadScenario(name, &problem);
        if (scenario) {
            auto started = std::make_unique<DemoInstrument>(std::move(*scenario));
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
        qAddPostRoutine(StopDemoInstrument);
    }
    return demo->devicePath();
}

bool InstallInstrument(const InstrumentChoice &choice, QString *error)
{
    if (choice.kind == InstrumentChoice::Kind::Configured) {
        ConfigureInstrumentLink(choice, ReadCommPort(App().Settings));
        return true;
    }
    if (choice.kind != InstrumentChoice::Kind::Demo) {
        // A choice for this run alone leaves the settings file untouched.
        ConfigureInstrumentLink(choice, Link().portNumber());
        return true;
    }
    const QString device = DemoInstrumentDevice(error);
    if (device.isEmpty())
        return false;
    Link().setPort(std::make_unique<SerialTransport>(device));
    return true;
}
