#include "bloc/core/core_window_info.h"

#include "app/app_config.h"
#include "app/app_debug.h"
#include "app/app_window_manager.h"
#include "app/desktop_sleep_helper.h"
#include "env/env.h"

// Read as properties, where a thrown error has nowhere to go: without a stage
// (a view shown on its own) the links are empty.
QString CoreWindowInfo::support() { return AppConfig::instance().hasStage() ? Env::support() : QString(); }
QString CoreWindowInfo::downloadNewVersionUrl() {
  return AppConfig::instance().hasStage() ? Env::downloadNewVersionUrl() : QString();
}
bool CoreWindowInfo::debugMode() { return appDebug().debugMode(); }

void CoreWindowInfo::closeWindow() {
  appWindowManager().setPreventClose(false);
  DesktopSleepHelper::terminateWindow();
  appWindowManager().close();
}

#include "moc_core_window_info.cpp"
