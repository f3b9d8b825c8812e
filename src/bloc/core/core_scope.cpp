/*
 * Builds the route's state machines once QML has set the scope's properties, hands the earlier
 * ones to the later ones, and disposes them when the scope is destroyed. The order follows the
 * dependencies: the power dialer goes into the telephony machine, and both go with the settings
 * into the main window's. A constructor that throws is logged and leaves a null in its place, and
 * the next machines are still attempted.
 */
#include "bloc/core/core_scope.h"

#include <QQmlEngine>

#include "app/app_logs.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/call/dialer_bloc.h"
#include "bloc/core/core_bloc.h"
#include "bloc/core/core_voip_contacts.h"
#include "bloc/power_dialer/power_dialer_bloc.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/repository_list.h"
#include "services/app_player.h"

CoreScope::CoreScope(QObject* parent) : QObject(parent) {}

CoreScope::~CoreScope() {
  // The power dialer goes with the telephony machine that calls it (see below).
  for (bloc::BlocBase* b : {_core.data(), _applicationSettings.data(), _voip.data(), _dialer.data()})
    if (b) b->dispose();
  // Covers the case where VoIPBloc could not be built: no destroyed handler was connected then, so
  // nothing else would dispose the power dialer.
  if (!_voip && _powerDialer) _powerDialer->dispose();
}

void CoreScope::setNavigator(QObject* navigator) {
  if (_navigator == navigator) return;
  _navigator = navigator;
  // Before componentComplete there is no core yet, and the navigator reaches it through its
  // constructor instead; this forwards a later change. The cast holds because _core is only ever
  // assigned a CoreBloc.
  if (auto* core = qobject_cast<bloc::BlocBase*>(_core.data())) static_cast<CoreBloc*>(core)->followRoutes(navigator);
  emit navigatorChanged();
}

void CoreScope::componentComplete() {
  // On this early return no machine exists and blocsChanged is not emitted, so the machine
  // properties stay null.
  if (!RepositoryList::isBuilt()) {
    AppLogs::e(QStringLiteral("CoreScope"), QStringLiteral("no repositories: the main window cannot start"));
    return;
  }
  auto& r = RepositoryList::instance();
  _dialer = new DialerBloc();
  PowerDialerBloc* powerDialer = nullptr;
  try {
    powerDialer = new PowerDialerBloc(r.powerDialerRepository(), r.userRepository(), r.telephonyDataStoreRepository(),
                                      r.settingsRepository(), r.eventsRepository());
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreScope"), QStringLiteral("PowerDialerBloc"));
  }
  _powerDialer = powerDialer;
  auto contacts = std::make_unique<CoreVoIPContacts>(r.insideInfoRepository(), r.callHistoryRepository());
  VoIPBloc* voip = nullptr;
  try {
    // The contacts are only lent here. If the constructor throws, the unique_ptr still frees them;
    // release() below runs only once the machine exists.
    voip = new VoIPBloc(VoIPBloc::Repositories{r.sipuaRepository(), r.userRepository(), r.settingsRepository(),
                                               r.authenticationRepository(), r.telephonyDataStoreRepository(),
                                               contacts.get(), powerDialer});
    // The lookups and the power dialer live as long as the machine (a disposed
    // one may still finish a handler that reaches them).
    QPointer<bloc::BlocBase> dialer = powerDialer;
    // The connection has no context object, so it works even after this scope is gone.
    QObject::connect(voip, &QObject::destroyed, [c = contacts.release(), dialer] {
      delete c;
      if (dialer) dialer->dispose();
    });
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreScope"), QStringLiteral("VoIPBloc"));
  }
  _voip = voip;
  auto* applicationSettings = new ApplicationSettingsBloc(r.settingsRepository());
  _applicationSettings = applicationSettings;
  try {
    auto* core = new CoreBloc(CoreBloc::fromRepositoryList(voip, applicationSettings, powerDialer), _navigator.data());
    _core = core;
    core->add<ApplyAppSettingsEvent>();
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreScope"), QStringLiteral("CoreBloc"));
  }
  // Explicit C++ ownership keeps the JavaScript garbage collector from deleting a machine. It is
  // set before blocsChanged lets bindings read them.
  for (bloc::BlocBase* b : {_dialer.data(), _powerDialer.data(), _voip.data(), _applicationSettings.data(), _core.data()})
    if (b) QQmlEngine::setObjectOwnership(b, QQmlEngine::CppOwnership);
  emit blocsChanged();
}

#include "moc_core_scope.cpp"
