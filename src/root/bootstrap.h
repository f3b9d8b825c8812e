#pragma once
// Start-up: the process-wide services in their fixed order, then the root view.
#include <QCoroTask>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

#include "app/app_window_manager.h"
#include "app/storage_checker.h"
#include "models/app_info.h"
#include "models/settings/settings.h"

class LocalStorage;

class Bootstrap {
 public:
  static Bootstrap& instance();

  // Runs every step, each awaited; throws when a step fails.
  QCoro::Task<> run();

  QQmlApplicationEngine* engine() const { return _engine.get(); }
  QQuickWindow* window() const { return _window; }
  // The language the root view starts with (from the stored settings).
  QString startLocale() const { return _startLocale; }
  // The window's size and always-on-top flag from the stored application settings (step 12).
  void setWindowSetup(WindowSetup setup) { _windowSetup = setup; }
  // What the store probe of step 5 opens and where the store file lives.
  static StorageChecker::Probe storeProbe();
  // The one local store of the run (step 6); every store data provider is built over it.
  std::shared_ptr<LocalStorage> storage() const { return _storage; }
  // The settings read at start (step 12).
  const Settings& settings() const { return _settings; }

  // Step 6: the encrypted store unless the debug configuration turns encryption off.
  static std::shared_ptr<LocalStorage> createStorage(bool encrypted);
  // Step 11: writes `running` under "app_info" when nothing is stored or the
  // stored record differs; answers whether it wrote. The write is not awaited.
  static bool storeAppInfo(const std::shared_ptr<LocalStorage>& storage, const AppInfo& running);

 private:
  Bootstrap() = default;
  void setUpTlsTrust();
  void createWindow();
  void runner();

  std::unique_ptr<QQmlApplicationEngine> _engine;
  QPointer<QQuickWindow> _window;
  QString _startLocale = QStringLiteral("en");
  WindowSetup _windowSetup;
  std::shared_ptr<LocalStorage> _storage;
  Settings _settings;
};

QCoro::Task<> bootstrap();
