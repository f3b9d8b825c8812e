#include "bloc/core/core_scope.h"

#include <QQmlEngine>

#include "app/app_logs.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/core/core_bloc.h"
#include "bloc/core/core_voip_contacts.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/repository_list.h"
#include "services/app_player.h"

CoreScope::CoreScope(QObject* parent) : QObject(parent) {}

CoreScope::~CoreScope() {
  for (bloc::BlocBase* b : {_core.data(), _applicationSettings.data(), _voip.data()})
    if (b) b->dispose();
}

void CoreScope::setNavigator(QObject* navigator) {
  if (_navigator == navigator) return;
  _navigator = navigator;
  if (auto* core = qobject_cast<bloc::BlocBase*>(_core.data())) static_cast<CoreBloc*>(core)->followRoutes(navigator);
  emit navigatorChanged();
}

void CoreScope::componentComplete() {
  if (!RepositoryList::isBuilt()) {
    AppLogs::e(QStringLiteral("CoreScope"), QStringLiteral("no repositories: the main window cannot start"));
    return;
  }
  auto& r = RepositoryList::instance();
  auto contacts = std::make_unique<CoreVoIPContacts>(r.insideInfoRepository(), r.callHistoryRepository());
  VoIPBloc* voip = nullptr;
  try {
    voip = new VoIPBloc(VoIPBloc::Repositories{r.sipuaRepository(), r.userRepository(), r.settingsRepository(),
                                               r.authenticationRepository(), r.telephonyDataStoreRepository(),
                                               contacts.get(), nullptr});
    // The lookups live as long as the machine (a disposed one may still finish a handler).
    QObject::connect(voip, &QObject::destroyed, [c = contacts.release()] { delete c; });
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreScope"), QStringLiteral("VoIPBloc"));
  }
  _voip = voip;
  auto* applicationSettings = new ApplicationSettingsBloc(r.settingsRepository());
  _applicationSettings = applicationSettings;
  try {
    auto* core = new CoreBloc(CoreBloc::fromRepositoryList(voip, applicationSettings, nullptr), _navigator.data());
    _core = core;
    core->add<ApplyAppSettingsEvent>();
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreScope"), QStringLiteral("CoreBloc"));
  }
  for (bloc::BlocBase* b : {_voip.data(), _applicationSettings.data(), _core.data()})
    if (b) QQmlEngine::setObjectOwnership(b, QQmlEngine::CppOwnership);
  emit blocsChanged();
}
