#include "app/desktop_sleep_helper.h"

#include "app/app_logs.h"
#include "desktop/system_notices.h"

DesktopSleepHelper::DesktopSleepHelper(Callbacks callbacks) : _callbacks(std::move(callbacks)) {
  auto& notices = desktop::SystemNotices::instance();
  notices.start();
  _token = notices.installHandler([this](const QString& notice) { onNotice(notice); });
}

DesktopSleepHelper::~DesktopSleepHelper() {
  // A receiver created later keeps its place; only our own handler is removed.
  desktop::SystemNotices::instance().removeHandler(_token);
}

void DesktopSleepHelper::onNotice(const QString& notice) {
  AppLogs::d(this, QStringLiteral("onNotice: ") + notice);
  if (notice == QLatin1String(desktop::SystemNotices::kWokeUp)) {
    if (_callbacks.wokeUp) _callbacks.wokeUp();
  } else if (notice == QLatin1String(desktop::SystemNotices::kTerminateApp)) {
    if (_callbacks.terminateApp) {
      _callbacks.terminateApp();
    } else {
      terminateWindow();
    }
  }
  // "sleep" and any other text: nothing happens.
}

void DesktopSleepHelper::terminateWindow() { desktop::SystemNotices::instance().endHostWindow(); }
