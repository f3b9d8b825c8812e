#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/app_config.h"
#include "app/app_logs.h"
#include "root/bootstrap.h"
#include "root/test_automation.h"
#include "services/app_media_engine.h"
#include "base/async.h"
#include "desktop/file_chooser.h"
#include "desktop/link_channel.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/authentication/authentication_bloc.h"
#include "bloc/call_history/call_history_bloc.h"
#include "bloc/call_history_settings/call_history_settings_bloc.h"
#include "bloc/clients_on_site/clients_on_site_bloc.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/debug/debug_bloc.h"
#include "bloc/inside_info_crm/inside_info_crm_bloc.h"
#include "bloc/inside_info_zvx/inside_info_zvx_bloc.h"
#include "bloc/login/login_bloc.h"
#include "bloc/media_settings/media_settings_bloc.h"
#include "bloc/notifications_and_sounds_settings/notifications_and_sounds_settings_bloc.h"
#include "bloc/power_dialer_settings/power_dialer_settings_bloc.h"
#include "bloc/settings_vantix/vantix_settings_bloc.h"
#include "bloc/voip_settings/voip_settings_bloc.h"

namespace {
QCoro::Task<> start(QElapsedTimer* sinceStart) {
  try {
    co_await bootstrap();
  } catch (...) {
    const QString why = vx::currentExceptionText();
    AppLogs::e("main", QStringLiteral("start-up failed"), why);
    std::fprintf(stderr, "Voxline could not start: %s\n", qPrintable(why));
    // A step that fails before the event loop runs would lose a direct exit()
    // and leave an invisible process that swallows later links: the exit is
    // queued, and so reaches the loop once it runs.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    co_return;
  }
  test_automation::startIfAsked(Bootstrap::instance().window());
  // For the start-up benchmark: report the first frame of the splash (or, with
  // the value "/login", of that route) and leave.
  if (qEnvironmentVariableIsSet("VOXLINE_EXIT_AFTER_FIRST_FRAME")) {
    QQuickWindow* window = Bootstrap::instance().window();
    const QString route = qEnvironmentVariable("VOXLINE_EXIT_AFTER_FIRST_FRAME");
    // The very first frame: whether the shell was already built when it was
    // made (the window paints its background before building it). Read while
    // the scene is synchronised, when the UI thread waits for the render thread.
    auto first = std::make_shared<std::atomic<int>>(-1);
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [window, first] {
      int none = -1;
      first->compare_exchange_strong(none, window->property("running").toBool() ? 1 : 0);
    }, Qt::DirectConnection);
    auto reported = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, first, reported] {
      if (std::exchange(*reported, true)) return;
      std::printf("first-frame-shell %d colour %s\n", first->load(), qPrintable(window->color().name()));
      std::fflush(stdout);
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [sinceStart, window, route] {
      // The shell is on screen once the navigator shows its first route.
      auto* nav = window->property("rootNavigator").value<QObject*>();
      if (!nav || nav->property("depth").toInt() < 1) return;
      if (route.startsWith(u'/') && nav->property("currentRoute").toString() != route) return;
      std::printf("first-frame-ms %lld\n", static_cast<long long>(sinceStart->elapsed()));
      std::fflush(stdout);
      QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    });
  }
}
}  // namespace

int main(int argc, char** argv) {
  static QElapsedTimer sinceStart;
  sinceStart.start();
  // Before the application object, which reads the platform theme once.
  desktop::useDesktopFileChooser();
  QGuiApplication app(argc, argv);
  // Every line, the platform layers' included, goes through the one logger
  // from here on (before its start: to the platform's debug log).
  appLogs();
  // One client per user: a later start hands over to the running one (its
  // link, or without one a request to come to the front) and ends before any
  // window or service exists.
  auto& links = desktop::LinkChannel::instance();
  const QString link = desktop::LinkChannel::linkArgument(QCoreApplication::arguments());
  if (desktop::LinkChannel::forward(links.name(), link)) return 0;
  links.listen();
  links.post(link);
  QGuiApplication::setOrganizationName(QStringLiteral("Zavotel"));
  QGuiApplication::setApplicationName(QStringLiteral("Voxline"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Zavotel Voxline"));
  QGuiApplication::setDesktopFileName(QStringLiteral("voxline"));
  // Our logo in the title bar and the task switcher (the desktop entry names the same picture).
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/logo/logo_icon.svg")));
  QQuickStyle::setStyle(QStringLiteral("Material"));
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { appLogs().flush(); });

  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  // A client driven by a test talks to peers on the same machine, maybe with no
  // interface but loopback (an offline laptop, a network namespace): ICE may pair
  // loopback addresses there. Set before the media engine is first made.
  if (!qEnvironmentVariableIsEmpty("VOXLINE_TEST_AUTOMATION")) {
    vxrtc::EngineOptions media;
    media.allowLoopback = true;
    AppMediaEngine::setOptions(media);
  }
  // The state machines views create by name.
  AuthenticationBloc::registerFactory();
  LoginBloc::registerFactory();
  ApplicationSettingsBloc::registerFactory();
  NotificationsAndSoundsSettingsBloc::registerFactory();
  VoIPSettingsBloc::registerFactory();
  PowerDialerSettingsBloc::registerFactory();
  VantixSettingsBloc::registerFactory();
  CallHistorySettingsBloc::registerFactory();
  MediaSettingsBloc::registerFactory();
  InsideInfoCRMBloc::registerFactory();
  InsideInfoZVXBloc::registerFactory();
  CallHistoryBloc::registerFactory();
  ClientsOnSiteBloc::registerFactory();
  DebugBloc::registerFactory();
  ContactBookBloc::registerFactory();
  vx::detach(start(&sinceStart), QStringLiteral("main"));
  return app.exec();
}
