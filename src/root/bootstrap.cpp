#include "root/bootstrap.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QPointer>
#include <QTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>

#include <stdexcept>

#include "app/app_debug.h"
#include "app/app_deep_linking.h"
#include "app/app_internet_connection_checker.h"
#include "app/qml_network_access.h"
#include "app/app_lifecycle.h"
#include "app/app_logs.h"
#include "app/app_version.h"
#include "app/app_window_manager.h"
#include "app/push_manager.h"
#include "app/storage_checker.h"
#include "api/api_client.h"
#include "app/app_notifications_manager.h"
#include "app/error_filter.h"
#include "desktop/link_channel.h"
#include "desktop/system_notices.h"
#include "bloc/provider.h"
#include "buildinfo.h"
#include "data_providers/app_info_data_provider.h"
#include "data_providers/encrypted_local_storage.h"
#include "data_providers/preferences_file.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "repositories/app_info_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "env/env.h"
#include "i18n/i18n.h"
#include "app/file_picker_look.h"
#include "reporting/error_reporter.h"

namespace {
const char* kBootstrapTag = "bootstrap";

// Coroutines get what they need as parameters, copied into their frame; the
// lambdas that start them may capture (a lambda coroutine's captures would
// live in its closure, which can be gone when it resumes).
QCoro::Task<> loadPreferencesFile(QString path) {
  PreferencesFile(path).load();
  co_return;
}

QCoro::Task<nlohmann::ordered_json> backendRpc(std::shared_ptr<ApiClient> client, QString method,
                                               nlohmann::ordered_json params) {
  ApiResponse response = co_await client->rpc(method, Env::zvxBackendApi(), params);
  co_return response.data;
}
}  // namespace

Bootstrap& Bootstrap::instance() {
  static Bootstrap* b = new Bootstrap();
  return *b;
}

QCoro::Task<> bootstrap() { co_await Bootstrap::instance().run(); }

std::shared_ptr<LocalStorage> Bootstrap::createStorage(bool encrypted) {
  if (encrypted) return std::make_shared<EncryptedLocalStorage>();
  return std::make_shared<PreferencesLocalStorage>();
}

bool Bootstrap::storeAppInfo(const std::shared_ptr<LocalStorage>& storage, const AppInfo& running) {
  return AppInfoRepository(std::make_shared<AppInfoDataProvider>(storage)).updateAppInfo(running);
}

void Bootstrap::setUpTlsTrust() {
  // Certificates are always verified; a deployment may add its own CA (the
  // local stage trusts the local service's CA this way).
  const QString caFile = appConfig().stage().has(QStringLiteral("caFile")) ? Env::caFile() : QString();
  if (caFile.isEmpty()) return;
  const auto certs = QSslCertificate::fromPath(caFile, QSsl::Pem);
  if (certs.isEmpty()) {
    AppLogs::w(kBootstrapTag, QStringLiteral("no CA certificate in ") + caFile);
    return;
  }
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.addCaCertificates(certs);
  QSslConfiguration::setDefaultConfiguration(conf);
}

StorageChecker::Probe Bootstrap::storeProbe() {
  StorageChecker::Probe probe;
  // Reading the file is what fails on a broken store; the probe only reads it,
  // so no second store instance ever writes beside the real one.
  const QString path = PreferencesFile::defaultPath();
  probe.fileName = QFileInfo(path).fileName();
  probe.open = [path] { return loadPreferencesFile(path); };
  probe.isFormatError = [](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const LocalStorageFormatError&) {
      return true;
    } catch (...) {
      return false;
    }
  };
  probe.folder = [path]() -> std::optional<QString> {
    if (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).isEmpty()) return std::nullopt;
    return QFileInfo(path).absolutePath();
  };
  return probe;
}

void Bootstrap::createWindow() {
  QQmlComponent component(_engine.get(), QUrl(QStringLiteral("qrc:/Voxline/Root/ZvxApp.qml")));
  QObject* root = component.create(_engine->rootContext());
  _window = qobject_cast<QQuickWindow*>(root);
  if (!_window) {
    delete root;
    throw std::runtime_error("the root view did not load: " + component.errorString().toStdString());
  }
}

QCoro::Task<> Bootstrap::run() {
  // 1. Debug configuration.
  co_await appDebug().ensureInitialized();
  // 2. Logging.
  co_await appLogs().ensureInitialized();
  AppLogs::d(kBootstrapTag, QStringLiteral("init"));

  // 3. The user-interface binding.
  _engine = std::make_unique<QQmlApplicationEngine>();
  QmlNetworkAccess::install(_engine.get());
  FilePickerLook::install(_engine.get());
  bloc::registerQmlTypes();
  i18n::registerQmlTypes();
  setUpTlsTrust();

  // 4. Lifecycle observer.
  co_await appLifecycle().ensureInitialized();
  // The receiver of SIGTERM, SIGINT, SIGHUP and logind's notices, on every
  // route: the receiver created last gets the notices; with none, a terminate
  // notice closes the window through its normal path (pending store writes
  // finish) instead of killing the process.
  desktop::SystemNotices::instance().start();
  // 5. Store probe: repairs a store file that cannot be parsed.
  if (!co_await StorageChecker::ensureInitialized(storeProbe()))
    AppLogs::w(kBootstrapTag, QStringLiteral("store probe: no application-support folder"));
  // 6. Local store: the one store of the run. Pending writes finish before the process ends.
  _storage = createStorage(appDebug().storageEncryption());
  co_await _storage->init();

  // 7. Translations.
  i18n::Translations::instance().setDirectory(QStringLiteral(":/i18n"));
  i18n::Translations::instance().attach(_engine.get());

  // 8. Application version.
  co_await appVersion().ensureInitialized();
  ApiClient::setApplicationFullName(appVersion().fullName());
  // 9. Internet checker; its public-address look-up asks the main backend.
  appInternetChecker().setRpc([client = std::make_shared<ApiClient>()](const QString& method,
                                                                      const nlohmann::ordered_json& params) {
    return backendRpc(client, method, params);
  });
  co_await appInternetChecker().ensureInitialized();
  // 10. Deep links: from here on links reach their handlers (the start's own link included).
  co_await appDeepLinking().ensureInitialized();
  // 11. Application information (its own repository, dropped after use).
  if (appVersion().info()) storeAppInfo(_storage, *appVersion().info());
  // 12. Settings (their application section gives the window and the start language); nothing is written back.
  _settings = SettingsRepository(std::make_shared<SettingsDataProvider>(_storage)).getSettings();
  _startLocale = _settings.applicationSettings.lang;
  _windowSetup = WindowSetup{qRound(_settings.applicationSettings.appWidth), qRound(_settings.applicationSettings.appHeight),
                             _settings.applicationSettings.alwaysOnTop};

  // 13. The window: sized before it shows; show and focus are not awaited.
  createWindow();
  appWindowManager().attach(_window);
  co_await appWindowManager().ensureInitialized();
  co_await appWindowManager().setupWindowSize(_windowSetup);
  // A click on a desktop notification brings the window to the front; an end
  // of the session that nobody handles closes it.
  appNotify().setOnClick([] { appWindowManager().show(); });
  // A later start without a link hands over to this one: its window comes to the front.
  desktop::LinkChannel::instance().setRaiseReceiver([] {
    AppLogs::d(kBootstrapTag, QStringLiteral("a second start: the window comes to the front"));
    appWindowManager().show();
  });
  desktop::SystemNotices::instance().setEndHostWindow([] {
    appWindowManager().setPreventClose(false);
    appWindowManager().close();
  });

  // 14. Push: not on the desktop (the facade logs a warning and answers no).
  appPushManager().isPlatformCompliant();

  // 15. Error reporting; once started it calls the runner.
  reporting::Options options;
  options.dsn = Env::errorReportingDsn();
  options.tracesSampleRate = 1.0;
  options.beforeSend = beforeSendErrorEvent;
  reporting::ErrorReporter::instance().init(std::move(options));
  runner();
}

void Bootstrap::runner() {
  // 1. The repository list, over the store of the run.
  RepositoryList::build(_storage);
  // 2. The scope context "version".
  reporting::ErrorReporter::instance().setContext(QStringLiteral("version"), appVersion().asJson());
  // 3. The translation root, then the root view with its shell.
  i18n::Translations::instance().init(_startLocale, _startLocale);
  _window->setProperty("supportUrl", Env::support());
  if (const auto encrypted = std::dynamic_pointer_cast<EncryptedLocalStorage>(_storage))
    _window->setProperty("storeKept", encrypted->persists());
  // The shell (and, with a stored user, the main page) takes longer to build
  // than a frame, and a window that has not drawn yet shows black meanwhile:
  // the window draws its background first, then the shell is built.
  QPointer<QQuickWindow> window = _window;
  auto start = std::make_shared<QMetaObject::Connection>();
  auto run = [window, start] {
    QObject::disconnect(*start);
    if (window && !window->property("running").toBool()) window->setProperty("running", true);
  };
  if (!_window->isVisible()) {
    run();
    return;
  }
  *start = QObject::connect(_window, &QQuickWindow::frameSwapped, _window, run, Qt::QueuedConnection);
  // A window that is never drawn (minimised at start, a platform without frames) still gets its shell.
  QTimer::singleShot(500, _window, run);
}
