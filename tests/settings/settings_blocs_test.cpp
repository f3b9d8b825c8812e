// The settings pages' state machines over a real store file and the local
// service: what each change leaves in the stored record, what the cloud copy
// carries as the service received it, the STUN input, the ringtone copies with
// hostile names, the preview, the devices followed from the main window, and
// the debug page's masking and registration-server override.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/app_config.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/debug/debug_bloc.h"
#include "bloc/debug/debug_lines.h"
#include "bloc/notifications_and_sounds_settings/notifications_and_sounds_settings_bloc.h"
#include "bloc/power_dialer_settings/power_dialer_settings_bloc.h"
#include "bloc/voip_settings/voip_settings_bloc.h"
#include "data_providers/app_info_data_provider.h"
#include "data_providers/cloud_settings_data_provider.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "env/env.h"
#include "../signin/service_suite.h"
#include "recording_core.h"
#include "reporting/error_reporter.h"
#include "repositories/app_info_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "services/app_player.h"
#include "services/ringtone_files.h"
#include "test_support.h"

using testing_support::run;
using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

class SettingsBlocsTest : public ServiceSuite {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    home = std::make_unique<testing_support::TempHome>();
    settingsProvider = std::make_shared<SettingsDataProvider>(store);
    userProvider = std::make_shared<UserDataProvider>(store);
    repository = std::make_unique<SettingsRepository>(settingsProvider, userProvider,
                                                      std::make_shared<CloudSettingsAPIDataProvider>());
  }
  void TearDown() override {
    const QString folder = RingtoneFiles::folder();
    if (!folder.isEmpty() && folder.startsWith(home->path() + "/")) QDir(folder).removeRecursively();
  }

  Settings stored() const { return repository->getSettings(); }
  // A stored record with something in every section, so a change that loses a section shows.
  Settings seed() {
    Settings s;
    s.applicationSettings = {false, "uk", 512.5, 640};
    s.notificationsAndSoundsSettings.ringtoneVolumeLevel = 40;
    s.voIPSettings = {false, "stun.example.org:3478"};
    s.powerDialerSettings = {"120", "45", true};
    s.vantixSettings.sessionsLimit = "5";
    s.mediaSettings.allowCellular = false;
    repository->setSettings(s);
    return s;
  }
  // The record the service received in the last "saveSettings".
  Settings lastCloudCopy() {
    const json sent = service->requests("/rpc/backend", "saveSettings");
    EXPECT_FALSE(sent.empty());
    if (sent.empty()) return {};
    return Settings::fromBase64(QString::fromStdString(sent.back()["params"]["settings"].get<std::string>()));
  }
  template <class B>
  static void settle(B& bloc) {
    waitUntil([&] { return bloc.activeHandlers() == 0; }, 5000);
  }

  std::unique_ptr<testing_support::TempHome> home;
  std::shared_ptr<SettingsDataProvider> settingsProvider;
  std::shared_ptr<UserDataProvider> userProvider;
  std::unique_ptr<SettingsRepository> repository;
};

}  // namespace

TEST_F(SettingsBlocsTest, ApplicationSettingsEachChangeIsStoredAndTheCloudCopyCarriesIt) {
  const Settings before = seed();
  ApplicationSettingsBloc bloc(*repository);
  EXPECT_EQ(bloc.state()->lang, "uk");
  EXPECT_FALSE(bloc.state()->alwaysOnTop);

  bloc.add<ApplicationSettingsUpdateAlwaysOnTopEvent>(true);
  bloc.add<ApplicationSettingsUpdateLangEvent>(QStringLiteral("pl"));
  bloc.add<ApplicationSettingsUpdateAppSizeEvent>(455.0, 700.0);
  settle(bloc);
  const Settings after = stored();
  EXPECT_EQ(after.applicationSettings, (ApplicationSettings{true, "pl", 455, 700}));
  EXPECT_EQ(*bloc.state(), ApplicationSettingsState::fromSettings(after.applicationSettings));
  Settings expected = before;
  expected.applicationSettings = after.applicationSettings;
  EXPECT_EQ(after, expected) << "every other section is kept";

  // A second machine (the main window's) that was made before the change does not undo it.
  ApplicationSettingsBloc other(*repository);
  bloc.add<ApplicationSettingsUpdateLangEvent>(QStringLiteral("bg"));
  other.add<ApplicationSettingsUpdateAppSizeEvent>(320.0, 600.0);
  settle(bloc);
  settle(other);
  EXPECT_EQ(stored().applicationSettings, (ApplicationSettings{true, "bg", 320, 600}));

  userProvider->setUser(secretUser());
  EXPECT_EQ(run(repository->saveSettingsToCloud()), std::optional<bool>(true));
  const json params = service->requests("/rpc/backend", "saveSettings").back()["params"];
  EXPECT_EQ(params["login"], "olena.demo");
  EXPECT_EQ(params["lang"], "bg");
  EXPECT_EQ(params["platform"], "linux");
  EXPECT_EQ(lastCloudCopy(), stored());
}

TEST_F(SettingsBlocsTest, PowerDialerSettingsFromDefaultsAndEachChoiceStored) {
  PowerDialerSettingsBloc fresh(*repository);
  EXPECT_EQ(*fresh.state(), PowerDialerSettingsState::fromSettings({"60", "30", false}));

  const Settings before = seed();
  PowerDialerSettingsBloc bloc(*repository);
  EXPECT_EQ(bloc.state()->timeoutBetweenCalls, "120");
  bloc.add<PowerDialerSettingsUpdateTimeoutBetweenCallsEvent>(QStringLiteral("1"));
  bloc.add<PowerDialerSettingsUpdateDialingDurationEvent>(QStringLiteral("20"));
  bloc.add<PowerDialerSettingsUpdateIsPriorityEvent>(false);
  settle(bloc);
  Settings expected = before;
  expected.powerDialerSettings = {"1", "20", false};
  EXPECT_EQ(stored(), expected);
  EXPECT_EQ(*bloc.state(), PowerDialerSettingsState::fromSettings(expected.powerDialerSettings));
}

TEST_F(SettingsBlocsTest, VoIPSettingsStoreEveryValidKeystrokeAndKeepTheLastValidOne) {
  seed();
  VoIPSettingsBloc bloc(*repository);
  EXPECT_EQ(bloc.state()->formStatus, SettingsFormStatus::initial);
  EXPECT_EQ(bloc.state()->stunServerError(), "");

  struct Step {
    const char* text;
    SettingsFormStatus status;
    const char* storedAfter;
    const char* error;
  };
  const std::vector<Step> steps = {
      {"st", SettingsFormStatus::canceled, "stun.example.org:3478", "STUN server is too short"},
      {"stun.lan", SettingsFormStatus::success, "stun.lan", ""},
      {"stun.lan:", SettingsFormStatus::canceled, "stun.lan", "STUN server is wrong format"},
      {"stun.lan:70000", SettingsFormStatus::canceled, "stun.lan", "STUN server is wrong format"},
      {"stun:203.0.113.9:3478", SettingsFormStatus::success, "stun:203.0.113.9:3478", ""},
      {"999.1.1.1", SettingsFormStatus::canceled, "stun:203.0.113.9:3478", "STUN server is wrong format"},
      {"", SettingsFormStatus::success, "", ""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.text);
    bloc.add<VoIPSettingsUpdateUserSTUNServerEvent>(QString::fromUtf8(s.text));
    settle(bloc);
    EXPECT_EQ(bloc.state()->formStatus, s.status);
    EXPECT_EQ(bloc.state()->stunServerValue(), s.text);
    EXPECT_EQ(bloc.state()->stunServerError(), s.error);
    EXPECT_EQ(stored().voIPSettings.userSTUNServer, s.storedAfter);
  }
  bloc.add<VoIPSettingsUpdateDeclineInboundEvent>(true);
  settle(bloc);
  EXPECT_TRUE(stored().voIPSettings.declineInbound);
  EXPECT_EQ(stored().powerDialerSettings.timeoutBetweenCalls, "120") << "other sections kept";

  // "Apply changes now" resets the form to the stored section.
  bloc.add<ResetUserSTUNServerFormEvent>();
  settle(bloc);
  EXPECT_EQ(*bloc.state(), VoIPSettingsState::fromSettings(stored().voIPSettings));

  // A stored server written by another client version that is invalid here shows its error at once.
  Settings s = stored();
  s.voIPSettings.userSTUNServer = "not a server";
  repository->setSettings(s);
  VoIPSettingsBloc reopened(*repository);
  EXPECT_EQ(reopened.state()->stunServerError(), "STUN server is wrong format");

  // The note names exactly the servers the user agent starts with.
  QStringList agentList;
  for (const QString& e : Env::stunServers()) agentList << (e.startsWith("stun:") ? e.mid(5) : e);
  EXPECT_EQ(VoIPSettingsBloc::builtInStunServers(), agentList);
}

TEST_F(SettingsBlocsTest, RecordMissingSectionsKeepsTheOthers) {
  const Settings before = seed();
  for (const char* section : {"voIPSettings", "accountsSettings", "applicationSettings", "notificationsAndSoundsSettings",
                              "vantixSettings", "callHistorySettings", "powerDialerSettings", "debugSettings",
                              "mediaSettings"}) {
    SCOPED_TRACE(section);
    Json j = before.toJson();
    j.erase(section);
    store->set(SettingsDataProvider::kKey, j);
    const Settings read = stored();
    Json expected = before.toJson();
    expected[section] = Settings::defaultState().toJson()[section];
    EXPECT_EQ(read.toJson(), expected);
  }
}

TEST_F(SettingsBlocsTest, NotificationsFlagsAndVolumeAreStored) {
  const Settings before = seed();
  NotificationsAndSoundsSettingsBloc bloc(*repository, nullptr);
  EXPECT_EQ(bloc.state()->ringtoneVolumeLevel, 40);
  bloc.add<ChangeRingtoneVolumeLevelEvent>(70.0);
  bloc.add<ChangeMessengerPushNotificationEvent>(false);
  bloc.add<ChangeMessengerSoundNotificationOnDialogueEvent>();  // registered, changes nothing
  settle(bloc);
  Settings expected = before;
  auto& n = expected.notificationsAndSoundsSettings;
  n.ringtoneVolumeLevel = 70;
  n.isMessengerPushNotificationEnabled = n.isMessengerSoundNotificationOnDialogueEnabled =
      n.isMessengerSoundNotificationOnMessageEnabled = false;
  EXPECT_EQ(stored(), expected);
  EXPECT_FALSE(bloc.state()->isMessengerSoundNotificationOnMessageEnabled);
  EXPECT_TRUE(bloc.inputDevices().isEmpty()) << "no main window: no devices";
}

TEST_F(SettingsBlocsTest, RingtonePickAndResetWithHostileNames) {
  seed();
  const QString docs = home->documents();
  QDir().mkpath(docs);
  // The user's own files, one of them under the built-in ringtone's name and one in the documents folder.
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
  };
  write(docs + "/ringtone.mp3", "users own ringtone.mp3");
  write(docs + "/mine.wav", "users own wav");
  const QString odd = home->path() + "/we\u202Eird\nname .MP3";
  write(odd, "odd");

  NotificationsAndSoundsSettingsBloc bloc(*repository, nullptr);
  bloc.add<UploadRingtoneEvent>(std::nullopt);
  settle(bloc);
  EXPECT_EQ(stored().notificationsAndSoundsSettings.ringtoneFileName, "ringtone.mp3") << "closed picker: nothing";

  struct Pick {
    QString path;
    QString shown;
    bool ok;
  };
  const std::vector<Pick> picks = {
      {docs + "/ringtone.mp3", "ringtone.mp3", true},  // same name as the built-in one, in the documents folder
      {docs + "/mine.wav", "mine.wav", true},          // replaces the previous copy
      {odd, "weirdname .MP3", true},                   // control and direction characters dropped from the shown name
      {home->path() + "/missing.mp3", "", false},
      {home->path(), "", false},  // a folder
      {QString(), "", false},
  };
  QString previousCopy;
  for (const auto& p : picks) {
    SCOPED_TRACE(p.path.toStdString());
    const auto before = stored().notificationsAndSoundsSettings;
    bloc.add<UploadRingtoneEvent>(QStringList{p.path});
    settle(bloc);
    const auto after = stored().notificationsAndSoundsSettings;
    if (!p.ok) {
      EXPECT_EQ(after, before) << "a failed copy leaves the previous ringtone in force";
      EXPECT_FALSE(bloc.state()->errorMessage.isEmpty());
      continue;
    }
    EXPECT_TRUE(RingtoneFiles::isOwnCopy(after.ringtoneFileName)) << after.ringtoneFileName.toStdString();
    EXPECT_EQ(AppPlayer::bareFileName(after.ringtoneFileName), after.ringtoneFileName);
    EXPECT_EQ(after.ringtoneDisplayName, p.shown);
    EXPECT_EQ(bloc.state()->ringtoneName(), p.shown);
    EXPECT_EQ(bloc.state()->errorMessage, "");
    QFile copy(RingtoneFiles::pathOf(after.ringtoneFileName));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QFile original(p.path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    if (!previousCopy.isEmpty()) {
      EXPECT_EQ(RingtoneFiles::pathOf(previousCopy), "") << "the previous copy is gone";
    }
    previousCopy = after.ringtoneFileName;
  }
  EXPECT_EQ(QDir(RingtoneFiles::folder()).entryList(QDir::Files).size(), 1);

  bloc.add<UseDefaultRingtoneEvent>();
  settle(bloc);
  EXPECT_EQ(stored().notificationsAndSoundsSettings.ringtoneFileName, "ringtone.mp3");
  EXPECT_EQ(stored().notificationsAndSoundsSettings.ringtoneDisplayName, "");
  EXPECT_TRUE(bloc.state()->isDefaultRingtone());
  EXPECT_TRUE(QDir(RingtoneFiles::folder()).entryList(QDir::Files).isEmpty());

  // A stored name that is no copy of ours (another client's, or a path) is never deleted by a reset.
  for (const QString& name : {QStringLiteral("mine.wav"), QStringLiteral("../Documents/mine.wav"), docs + "/mine.wav"}) {
    Settings s = stored();
    s.notificationsAndSoundsSettings.ringtoneFileName = name;
    repository->setSettings(s);
    NotificationsAndSoundsSettingsBloc reopened(*repository, nullptr);
    reopened.add<UseDefaultRingtoneEvent>();
    settle(reopened);
  }
  EXPECT_TRUE(QFile::exists(docs + "/mine.wav"));
  EXPECT_TRUE(QFile::exists(docs + "/ringtone.mp3"));
  EXPECT_TRUE(QFile::exists(odd));
}

TEST_F(SettingsBlocsTest, RingtonePreviewStopsAfterFiveSecondsAndARestartReplacesIt) {
  NotificationsAndSoundsSettingsBloc bloc(*repository, nullptr);
  QSignalSpy changes(&bloc, &NotificationsAndSoundsSettingsBloc::previewPlayingChanged);
  bloc.add<PlayRingtoneEvent>();
  settle(bloc);
  EXPECT_TRUE(bloc.previewPlaying());
  testing_support::spin(1000);
  bloc.add<PlayRingtoneEvent>();  // the first preview stops, a new one runs its own 5 s
  settle(bloc);
  EXPECT_TRUE(bloc.previewPlaying());
  testing_support::spin(4500);
  EXPECT_TRUE(bloc.previewPlaying()) << "the second preview's own 5 s";
  ASSERT_TRUE(waitUntil([&] { return !bloc.previewPlaying(); }, 3000));
  bloc.add<PlayRingtoneEvent>();
  settle(bloc);
  bloc.close();
  EXPECT_FALSE(bloc.previewPlaying()) << "closing releases the player";
}

TEST_F(SettingsBlocsTest, DevicesFollowTheMainWindowAndRefreshOnlyOnRealChanges) {
  RecordingCore core;
  const QVariantMap mic{{"id", "m1"}, {"label", "Mic"}, {"type", 0}};
  const QVariantMap headset{{"id", "h1"}, {"label", "Headset"}, {"type", 0}};
  const QVariantMap speaker{{"id", "s1"}, {"label", "Speaker"}, {"type", 1}};
  RecordingCoreState s;
  s.listAudioInputDevices = {mic};
  s.listAudioOutputDevices = {speaker};
  s.selectedAudioInput = mic;
  core.publish(s);
  testing_support::spin(10);

  NotificationsAndSoundsSettingsBloc bloc(*repository, &core);
  EXPECT_EQ(bloc.inputDevices(), (QVariantList{mic})) << "the main window's devices as the page opens";
  EXPECT_EQ(bloc.selectedInput(), QVariant(mic));

  const auto hashAfter = [&](RecordingCoreState next) {
    core.publish(next);
    testing_support::spin(20);
    settle(bloc);
    return bloc.state()->coreStateHash;
  };
  s.serial = 1;
  const qint64 first = hashAfter(s);
  EXPECT_NE(first, 0) << "the first main-window state after opening refreshes";
  s.serial = 2;
  EXPECT_EQ(hashAfter(s), first) << "a state with the same devices changes nothing";
  s.listAudioInputDevices = {mic, headset};
  const qint64 plugged = hashAfter(s);
  EXPECT_NE(plugged, first) << "a device plugged in refreshes";
  EXPECT_EQ(bloc.inputDevices().size(), 2);
  s.selectedAudioInput = headset;
  EXPECT_NE(hashAfter(s), plugged) << "another selection refreshes";
  bloc.close();
  s.listAudioOutputDevices = {};
  core.publish(s);
  testing_support::spin(20);
  EXPECT_EQ(bloc.outputDevices().size(), 1) << "a closed page follows nothing";
}

TEST_F(SettingsBlocsTest, DebugPageMasksEverySecretAndTheOverrideAppliesOnlyWhenSaved) {
  seed();
  userProvider->setUser(secretUser());
  Settings withAccounts = stored();
  Account account = secretUser();
  withAccounts.accountsSettings.accounts = {account};
  repository->setSettings(withAccounts);
  AppInfoRepository appInfo(std::make_shared<AppInfoDataProvider>(store));
  appInfo.setAppInfo({"Zavotel Voxline", "1.0.0", "main", "abc123", "linux"});
  UserRepository users(userProvider);

  DebugBloc bloc(appInfo, DebugDeviceSource{}, *repository, users);
  settle(bloc);
  const DebugState& st = *bloc.state();
  const QString page = (st.appInfoLines() + QStringList{st.pushTokenLine()} + st.debugConfigLines() + st.accountLines() +
                        st.storageLines() + st.inputDeviceLines() + st.outputDeviceLines() + st.permissionLines())
                           .join('\n');
  EXPECT_FALSE(page.contains("SECRET")) << page.toStdString();
  EXPECT_TRUE(st.accountLines().contains("password: " + debug_lines::kMask));
  EXPECT_TRUE(st.accountLines().contains("userSocialNetworkId: " + debug_lines::kMask));
  EXPECT_TRUE(st.accountLines().contains("username: olena.demo"));
  EXPECT_TRUE(page.contains(R"("expired":"2030-01-01")"));
  EXPECT_TRUE(page.contains("sip.voxline.local"));
  EXPECT_TRUE(st.appInfoLines().contains("commit: abc123"));
  EXPECT_EQ(st.storageLines().size(), 9) << "one line per section";
  // A key nobody listed yet is masked too.
  Json u = secretUser().toJson();
  u["newSessionKey"] = "NEW-SECRET";
  EXPECT_EQ(debug_lines::maskUser(u)["newSessionKey"], debug_lines::kMask.toStdString());
  EXPECT_EQ(debug_lines::maskDebugConfig({{"DEBUG_PROXY", "http://me:pw-SECRET@proxy.lan:3128"}}).dump().find("SECRET"),
            std::string::npos);

  // Typing validates only; nothing reaches the stored record until "Save".
  for (const char* keystroke : {"s", "si", "sip", "sip.", "sip.l", "sip.lan"}) {
    bloc.add<UpdateRegistrationServerDebugEvent>(QString::fromLatin1(keystroke));
    settle(bloc);
    EXPECT_EQ(stored().debugSettings.registrationServer, "");
  }
  EXPECT_EQ(bloc.state()->formStatus, SettingsFormStatus::success);
  bloc.add<SaveRegistrationServerDebugEvent>();
  settle(bloc);
  EXPECT_EQ(stored().debugSettings.registrationServer, "sip.lan");
  bloc.add<ReloadStateDebugEvent>();
  settle(bloc);
  EXPECT_EQ(bloc.state()->formStatus, SettingsFormStatus::initial);
  EXPECT_EQ(bloc.state()->storedRegistrationServer(), "sip.lan");

  bloc.add<UpdateRegistrationServerDebugEvent>(QStringLiteral("ab"));
  settle(bloc);
  EXPECT_EQ(bloc.state()->registrationServerError(), "Registration server is too short");
  EXPECT_EQ(bloc.state()->formStatus, SettingsFormStatus::canceled);
  bloc.add<SaveRegistrationServerDebugEvent>();
  settle(bloc);
  EXPECT_EQ(stored().debugSettings.registrationServer, "sip.lan") << "an invalid value is never saved";

  // The override never travels in the cloud copy; everything else does.
  EXPECT_EQ(run(repository->saveSettingsToCloud()), std::optional<bool>(true));
  Settings expected = stored();
  expected.debugSettings = DebugSettings::defaultState();
  EXPECT_EQ(lastCloudCopy(), expected);

  // Clearing the field is valid and, saved, gives the account's own server back.
  bloc.add<UpdateRegistrationServerDebugEvent>(QString());
  bloc.add<SaveRegistrationServerDebugEvent>();
  settle(bloc);
  EXPECT_EQ(stored().debugSettings.registrationServer, "");
}

TEST_F(SettingsBlocsTest, DebugToolsWithoutALogFileAndTheTestExceptionReachesTheReporting) {
  UserRepository users(userProvider);
  AppInfoRepository appInfo(std::make_shared<AppInfoDataProvider>(store));
  DebugBloc bloc(appInfo, DebugDeviceSource{}, *repository, users);
  EXPECT_EQ(DebugBloc::logFilePath(), "Not set");
  const QString target = home->path() + "/export.logs.txt";
  bloc.add<ExportFileLogDebugEvent>(target);
  bloc.add<EraseFileLogDebugEvent>();
  settle(bloc);
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_TRUE(DebugBloc::suggestedLogFileName().endsWith(".logs.txt"));
  EXPECT_FALSE(bloc.state()->user) << "no stored user: no account lines";
  EXPECT_TRUE(bloc.state()->accountLines().isEmpty());

  reporting::ErrorReporter::instance().init({.dsn = Env::errorReportingDsn()});
  bloc.throwTestException();  // returns: the client goes on
  ASSERT_TRUE(waitUntil([&] { return !service->requests("/api/1/store/").empty(); }, 10000));
  EXPECT_NE(service->requests("/api/1/store/").dump().find("Test exception from debug"), std::string::npos);
  EXPECT_FALSE(bloc.isClosed());
}
