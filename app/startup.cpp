/*
 * Sets up the program-wide state, App() and Link(), for a windowed start or a headless verb.
 * InitializeApplication goes in order through catalog, settings file, port number and instrument,
 * and stops at a catalog or instrument that fails. PrepareHeadlessRun chooses the application
 * folder itself and leaves the link alone. ConfigureInstrumentLink replaces the link's transport
 * with a serial one.
 */
#include "app/startup.h"

#include "services/app_folder.h"
#include "services/app_state.h"
#include "services/message_catalog.h"
#include "app/instrument_choice.h"
#include "link/link_state.h"
#include "link/port_devices.h"
#include "link/serial_transport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

void openSettingsFile()
{
    App().Settings.setFilePath(App().settingsPath());
    App().Settings.setSection(SettingsKey::MainSection);
}

} // namespace

bool InstallQtTranslations()
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // The program speaks Japanese whatever the environment's locale is.
    QLocale::setDefault(japanese);
    // The application object is the translator's parent and keeps it alive after the return; a
    // translator that loaded nothing is deleted here instead.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(japanese, QStringLiteral("qt"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void CreateAutosaveFolder()
{
    (void)QDir().mkpath(App().autosaveDir());
}

int ReadCommPort(IniFile &settings)
{
    bool numeric = false;
    const int port = settings.getIniData(SettingsKey::CommPort).trimmed().toInt(&numeric);
    // " 7 " gives 7 after trimming; "COM7" and an empty value fail toInt, and 0 or 17 is out of
    // range, so the default is written back.
    if (numeric && port >= kFirstPortNumber && port <= kLastPortNumber)
        return port;
    settings.writeIniData(SettingsKey::CommPort, QString::number(SettingsDefault::CommPort));
    return SettingsDefault::CommPort;
}

bool InitializeApplication(const InstrumentChoice &choice, QString *instrumentError)
{
    if (!LoadMessageCatalog())
        return false;
    openSettingsFile();
    // Comes after openSettingsFile, since ReadCommPort reads whatever file and section are
    // current.
    Link().setPortNumber(ReadCommPort(App().Settings));
    return InstallInstrument(choice, instrumentError);
}

void ConfigureInstrumentLink(const InstrumentChoice &choice, int portNumber)
{
    LinkState &link = Link();
    QString device;
    switch (choice.kind) {
    case InstrumentChoice::Kind::Port:
        // The chosen port replaces the configured number, so the link's number and its device
        // agree. A device path leaves the configured number in place.
        portNumber = choice.portNumber;
        device = DeviceForPort(App().Settings, portNumber);
        break;
    case InstrumentChoice::Kind::Device:
        device = choice.devicePath;
        break;
    case InstrumentChoice::Kind::Demo: // InstallInstrument serves it; the configured port is the fallback
    case InstrumentChoice::Kind::Configured:
        device = DeviceForPort(App().Settings, portNumber);
        break;
    }
    link.setPortNumber(portNumber);
    link.setPort(std::make_unique<SerialTransport>(device));
}

void PrepareHeadlessRun(const QString &appDirOption)
{
    App().appDir = ChooseAppFolder(AppFolderCandidates::forThisRun(appDirOption));
    LoadMessageCatalogForVerbs();
    openSettingsFile();
}
