/*
 * Holds the one shared state, built on the first call of App().
 */
#include "services/app_state.h"

AppState::AppState()
{
    resetForTesting();
}

void AppState::resetForTesting()
{
    Settings = {};
    Catalog = {};
    appDir.clear();
}

AppState &App()
{
    static AppState state;
    return state;
}
