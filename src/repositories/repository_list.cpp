/*
 * Creates the application's repositories on demand and hands out references to them. build() must
 * run first, because instance() throws until then. Each lookup fills an empty pointer once and
 * returns the same object afterwards, so references stay valid and state kept inside a repository
 * is seen by all its callers. Repositories that need the user or the settings are given the same
 * two provider objects, made together with the list.
 */
#include "repositories/repository_list.h"

#include <stdexcept>

#include "data_providers/app_info_data_provider.h"
#include "data_providers/authentication_api_data_provider.h"
#include "data_providers/cloud_settings_data_provider.h"
#include "data_providers/google_sign_in_data_provider.h"
#include "data_providers/qmt_api_data_provider.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "data_providers/zvx_version_api_data_provider.h"
#include "repositories/app_info_repository.h"
#include "repositories/audio_device_repository.h"
#include "repositories/call_statistic_repository.h"
#include "repositories/sipua_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "services/app_media_engine.h"
#include "repositories/authentication_repository.h"
#include "repositories/events_repository.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "repositories/notification_taskbar_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "repositories/version_repository.h"

namespace {
// Returns a reference to the pointer itself so that build() can assign through it. The
// function-local static is set up no later than the first call, so it does not depend on the order
// in which files initialise their globals.
RepositoryList*& currentList() {
  static RepositoryList* list = nullptr;
  return list;
}
}  // namespace

// Members initialise in declaration order, _store first. Both providers therefore take the member
// _store, as the parameter `store` has been moved from by then.
RepositoryList::RepositoryList(std::shared_ptr<LocalStorage> store)
    : _store(std::move(store)),
      _user(std::make_shared<UserDataProvider>(_store)),
      _settings(std::make_shared<SettingsDataProvider>(_store)) {}

// With a list already there, the new store is dropped and the first one stays in use.
void RepositoryList::build(std::shared_ptr<LocalStorage> store) {
  if (currentList()) return;
  currentList() = new RepositoryList(std::move(store));  // lives until the process ends
}

bool RepositoryList::isBuilt() { return currentList() != nullptr; }

// Throws std::logic_error instead of building a list, since it has no store to build one over.
RepositoryList& RepositoryList::instance() {
  if (!currentList()) throw std::logic_error("RepositoryList: looked up before it was built");
  return *currentList();
}

UserRepository& RepositoryList::userRepository() {
  if (!_userRepository) _userRepository = std::make_unique<UserRepository>(_user, std::make_shared<QMTAPIRpcDataProvider>());
  return *_userRepository;
}

AuthenticationRepository& RepositoryList::authenticationRepository() {
  if (!_authenticationRepository)
    _authenticationRepository = std::make_unique<AuthenticationRepository>(
        std::make_shared<AuthenticationAPIDataProvider>(), _settings, _user, std::make_shared<GoogleSignInDataProvider>());
  return *_authenticationRepository;
}

// The repository counts unsent changes in its own fields, so writers must share this one object
// for hasUnsentChange() to see their writes.
SettingsRepository& RepositoryList::settingsRepository() {
  if (!_settingsRepository)
    _settingsRepository =
        std::make_unique<SettingsRepository>(_settings, _user, std::make_shared<CloudSettingsAPIDataProvider>());
  return *_settingsRepository;
}

AppInfoRepository& RepositoryList::appInfoRepository() {
  if (!_appInfoRepository) _appInfoRepository = std::make_unique<AppInfoRepository>(std::make_shared<AppInfoDataProvider>(_store));
  return *_appInfoRepository;
}

// Reads through an AppInfoDataProvider of its own, over the same _store as the one in
// appInfoRepository().
VersionRepository& RepositoryList::versionRepository() {
  if (!_versionRepository)
    _versionRepository = std::make_unique<VersionRepository>(std::make_shared<AppInfoDataProvider>(_store),
                                                             std::make_shared<ZVXVersionAPIDataProvider>());
  return *_versionRepository;
}

// Made without an argument, so the constructor's default creates the platform taskbar object on
// this first lookup.
NotificationTaskbarRepository& RepositoryList::notificationTaskbarRepository() {
  if (!_notificationTaskbarRepository) _notificationTaskbarRepository = std::make_unique<NotificationTaskbarRepository>();
  return *_notificationTaskbarRepository;
}

EventsRepository& RepositoryList::eventsRepository() {
  if (!_eventsRepository) _eventsRepository = std::make_unique<EventsRepository>(_user);
  return *_eventsRepository;
}

// Its mini-CRM provider is a separate object from the one in miniCrmRepository(), but both
// repositories work on the same _user.
MessengerAPIRepository& RepositoryList::messengerAPIRepository() {
  if (!_messengerAPIRepository)
    _messengerAPIRepository = std::make_unique<MessengerAPIRepository>(_user, std::make_shared<MessengerAPIDataProvider>(),
                                                                       std::make_shared<MiniCrmAPIDataProvider>());
  return *_messengerAPIRepository;
}

MediaRepository& RepositoryList::mediaRepository() {
  if (!_mediaRepository) _mediaRepository = std::make_unique<MediaRepository>(_user, MediaDataProvider::create());
  return *_mediaRepository;
}

// The first lookup calls AppMediaEngine::engine(), and the devices provider is tied to that engine
// from then on.
AudioDeviceRepository& RepositoryList::audioDeviceRepository() {
  if (!_audioDeviceRepository)
    _audioDeviceRepository = std::make_unique<AudioDeviceRepository>(
        std::make_shared<AudioDevicesDataProvider>(AppMediaEngine::engine()));
  return *_audioDeviceRepository;
}

// Creating the repository opens no connection; its SIP agent exists only after connect().
SIPUARepository& RepositoryList::sipuaRepository() {
  if (!_sipuaRepository) _sipuaRepository = std::make_unique<SIPUARepository>(_settings, _user);
  return *_sipuaRepository;
}

TelephonyDataStoreRepository& RepositoryList::telephonyDataStoreRepository() {
  if (!_telephonyDataStoreRepository) _telephonyDataStoreRepository = std::make_unique<TelephonyDataStoreRepository>();
  return *_telephonyDataStoreRepository;
}

CallStatisticRepository& RepositoryList::callStatisticRepository() {
  if (!_callStatisticRepository)
    _callStatisticRepository =
        std::make_unique<CallStatisticRepository>(std::make_shared<CallStatisticDataProvider>(), _user);
  return *_callStatisticRepository;
}

CallControlRepository& RepositoryList::callControlRepository() {
  if (!_callControlRepository)
    _callControlRepository = std::make_unique<CallControlRepository>(_user, std::make_shared<CallControlAPIDataProvider>());
  return *_callControlRepository;
}
