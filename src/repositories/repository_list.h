#pragma once
// The repositories of the whole application, each made on its first lookup
// and kept until the process ends (they survive sign-out). One user and one
// settings data provider over the single store are shared by all of them;
// every API data provider belongs to its repository.
#include <memory>

class LocalStorage;
class UserDataProvider;
class SettingsDataProvider;
class UserRepository;
class AuthenticationRepository;
class SettingsRepository;
class AppInfoRepository;
class VersionRepository;
class NotificationTaskbarRepository;
class EventsRepository;
class MessengerAPIRepository;
class MediaRepository;
class AudioDeviceRepository;
class SIPUARepository;
class TelephonyDataStoreRepository;
class CallStatisticRepository;
class CallControlRepository;
class MiniCrmRepository;
class ContactBookRepository;
class InsideInfoRepository;
class CallHistoryRepository;
class ClientsOnSiteRepository;
class PowerDialerRepository;

class RepositoryList {
 public:
  // Built once by the start-up's runner over the store of the run.
  static void build(std::shared_ptr<LocalStorage> store);
  static bool isBuilt();
  static RepositoryList& instance();  // a programming error before build()

  UserRepository& userRepository();
  AuthenticationRepository& authenticationRepository();
  SettingsRepository& settingsRepository();
  AppInfoRepository& appInfoRepository();
  VersionRepository& versionRepository();
  NotificationTaskbarRepository& notificationTaskbarRepository();
  EventsRepository& eventsRepository();
  MessengerAPIRepository& messengerAPIRepository();
  MediaRepository& mediaRepository();
  AudioDeviceRepository& audioDeviceRepository();
  SIPUARepository& sipuaRepository();
  TelephonyDataStoreRepository& telephonyDataStoreRepository();
  CallStatisticRepository& callStatisticRepository();
  CallControlRepository& callControlRepository();
  // Contacts, CRM and call history (repository_list_contacts.cpp).
  MiniCrmRepository& miniCrmRepository();
  ContactBookRepository& contactBookRepository();
  InsideInfoRepository& insideInfoRepository();
  CallHistoryRepository& callHistoryRepository();
  ClientsOnSiteRepository& clientsOnSiteRepository();
  // The power dialer's campaign rows (repository_list_power_dialer.cpp).
  PowerDialerRepository& powerDialerRepository();

  std::shared_ptr<LocalStorage> store() const { return _store; }

 private:
  explicit RepositoryList(std::shared_ptr<LocalStorage> store);
  std::shared_ptr<LocalStorage> _store;
  std::shared_ptr<UserDataProvider> _user;
  std::shared_ptr<SettingsDataProvider> _settings;
  std::unique_ptr<UserRepository> _userRepository;
  std::unique_ptr<AuthenticationRepository> _authenticationRepository;
  std::unique_ptr<SettingsRepository> _settingsRepository;
  std::unique_ptr<AppInfoRepository> _appInfoRepository;
  std::unique_ptr<VersionRepository> _versionRepository;
  std::unique_ptr<NotificationTaskbarRepository> _notificationTaskbarRepository;
  std::unique_ptr<EventsRepository> _eventsRepository;
  std::unique_ptr<MessengerAPIRepository> _messengerAPIRepository;
  std::unique_ptr<MediaRepository> _mediaRepository;
  std::unique_ptr<AudioDeviceRepository> _audioDeviceRepository;
  std::unique_ptr<SIPUARepository> _sipuaRepository;
  std::unique_ptr<TelephonyDataStoreRepository> _telephonyDataStoreRepository;
  std::unique_ptr<CallStatisticRepository> _callStatisticRepository;
  std::unique_ptr<CallControlRepository> _callControlRepository;
  std::shared_ptr<PowerDialerRepository> _powerDialerRepository;
  struct ContactsRepositories;
  ContactsRepositories& contacts();
  std::shared_ptr<ContactsRepositories> _contacts;
};
