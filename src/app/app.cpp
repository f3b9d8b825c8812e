/*
 * Starts a service through its initialization, guarded by two flags, and names the current
 * platform.
 */
#include "app/app.h"

#include <QSysInfo>

#include "app/app_logs.h"

QString App::currentPlatform() {
#if defined(Q_OS_WIN)
  return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
  return QStringLiteral("linux");
#else
  return QSysInfo::productType();
#endif
}

QCoro::Task<> App::ensureInitialized() {
  if (!isPlatformCompliant()) {
    AppLogs::w(this, QStringLiteral("ensureInitialized: is not current platform (") + currentPlatform() +
                         QStringLiteral(") compliant"));
    co_return;
  }
  // A caller that comes during a running start does not wait for it, so isInitialized() may still
  // be false afterwards.
  if (_initialized || _initializing) co_return;
  _initializing = true;
  try {
    const bool ok = co_await initialization();
    // A result of false leaves the service not started, so the next call tries again.
    _initialized = ok;
    _initializing = false;
  } catch (...) {
    _initializing = false;
    throw;
  }
}

QCoro::Task<> App::dispose() {
  _initialized = false;
  co_return;
}
