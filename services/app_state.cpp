#include "services/app_state.h"

AppState::AppState()
{
    resetForTesting();
}

void AppState::resetForTesting()
{
    Status = {};
    Data.Manual.reset();
    Data.Logged.reset();
    Data.Monitor.reset();
    MonitorGraph = {};
    Flags = {};
    Settings = {};
    Catalog = {};
    appDir.clear();
}

AppState &App()
{
    static AppState state;
    return state;
}
