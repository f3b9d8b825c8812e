#pragma once
// One Kamailio, one local service and one media peer for a whole suite; the
// client's telephony state machine registers as demo user 101 with the real
// media engine (a test device behind it) and the real SIP agent.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "../webrtc/media_agent.h"
#include "app/app_config.h"
#include "bloc/voip/voip_bloc.h"
#include "data_providers/preferences_local_storage.h"
#include "local_service.h"
#include "media_peer_process.h"
#include "models/settings/settings.h"
#include "models/user.h"
#include "repositories/authentication_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "repositories/sipua_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "repositories/user_repository.h"
#include "services/app_media_engine.h"
#include "services/app_player.h"
#include "test_support.h"

// Records what the state machine asks of the sound player.
class RecordingPlayer : public AppPlayer {
 public:
  explicit RecordingPlayer(QStringList* log) : AppPlayer(1.0), _log(log) {}
  QCoro::Task<> play(QString fileName, bool isLoop) override {
    _log->append(QStringLiteral("play ") + fileName + (isLoop ? QStringLiteral(" loop") : QString()));
    co_return;
  }
  QCoro::Task<> playAsset(QString fileName) override {
    _log->append(QStringLiteral("asset ") + fileName);
    co_return;
  }
  void stop() override { _log->append(QStringLiteral("stop")); }
  void dispose() override { _log->append(QStringLiteral("dispose")); }

 private:
  QStringList* _log;
};

// The power dialer's side as the telephony machine sees it (its own machine comes later).
class FakePowerDialer : public VoIPPowerDialer {
 public:
  bool started = false;
  std::optional<Loaded> loaded;
  QStringList log;
  bool isPowerDialerStarted() const override { return started; }
  std::optional<Loaded> loadedState() const override { return loaded; }
  void setPause(bool p) override { log << (p ? QStringLiteral("pause") : QStringLiteral("resume")); }
  void callEnded(VoIPBloc&) override { log << QStringLiteral("callEnded"); }
  void startNext(VoIPBloc&) override { log << QStringLiteral("startNext"); }
  void sendCallStatus(VoIPBloc&, bool ok) override { log << (ok ? QStringLiteral("status ok") : QStringLiteral("status fail")); }
};

class TelephonySuite : public ::testing::Test {
 protected:
  using json = testing_support::LocalService::json;

  static void SetUpTestSuite() {
    kamailio = new testing_support::KamailioFixture(demoUsersFile());
    ASSERT_TRUE(kamailio->start()) << kamailio->lastError().toStdString();
    kamailio->trustCa();
    testing_support::LocalService::Options o;
    o.runtimeDir = kamailio->runtimeDir();
    service = new testing_support::LocalService(o);
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    peer = new testing_support::MediaPeerProcess(*kamailio, *service, demoUsersFile());
    storeDir = new QTemporaryDir();
    auto store = std::make_shared<PreferencesLocalStorage>(storeDir->path() + "/preferences.json");
    testing_support::run(store->init());
    RepositoryList::build(store);
    clientAudio = std::make_shared<vxrtc::TestAudio>(440);
    vxrtc::EngineOptions e;
    e.testAudio = clientAudio;
    e.allowLoopback = true;
    e.audioProcessing = false;  // the echo test must hear our own tone back
    // The stage's STUN server does not run here: answers go out with host candidates soon.
    e.iceGatheringTimeoutMs = 300;
    AppMediaEngine::setOptions(e);
    ASSERT_TRUE(testing_support::waitUntil([] { return peerRegistered("900") && peerRegistered("800"); },
                                           testing_support::MediaPeerProcess::kRegistrationLimitMs))
        << peer->output().toStdString();
  }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
    delete service;
    service = nullptr;
    delete kamailio;
    kamailio = nullptr;
  }

  void SetUp() override {
    User u;
    u.id = 7001;
    u.zvxSip = QStringLiteral("101");
    u.zvxPassword = demoPassword(QStringLiteral("101"));
    u.registrationServer = kamailio->address();
    u.appStatus = AppStatus::online;
    RepositoryList::instance().userRepository().setUser(u);
    settings = Settings::defaultState();
    applySettings();
  }
  void TearDown() override {
    closeBloc();
    if (HasFailure()) std::cerr << peer->output().right(4000).toStdString();
  }

  void applySettings() { RepositoryList::instance().settingsRepository().setSettings(settings); }

  // Signs in with an account of the sign-in fixture, picked by its project and
  // its user (a project lists one entry per employee), keeping the SIP line this
  // suite registers: the screens then read the account's staff, host and mini-CRM token.
  static void signInAccount(qint64 projectId, qint64 userId) {
    QFile f(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sign_in.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const json fixture = json::parse(f.readAll().toStdString());
    auto& users = RepositoryList::instance().userRepository();
    const User registered = *users.getUser();
    for (const json& a : fixture["accounts"]) {
      if (a["id"] != projectId || a["userId"] != userId) continue;
      User u = User::fromAccount(Account::fromJson(a), AppStatus::online, QString(), QString(), registered.zvxPassword,
                                 registered.zvxSip, std::nullopt, std::nullopt, LoginType::credentials);
      u.registrationServer = registered.registrationServer;
      users.setUser(u);
      return;
    }
    FAIL() << "no account of project " << projectId << " for user " << userId << " in the fixture";
  }

  VoIPBloc::Repositories repositories() {
    auto& r = RepositoryList::instance();
    return VoIPBloc::Repositories{r.sipuaRepository(), r.userRepository(), r.settingsRepository(),
                                  r.authenticationRepository(), r.telephonyDataStoreRepository(), nullptr, &powerDialer};
  }
  // A machine that registered; the player records into `sounds`.
  void makeBloc(VoIPBloc::Timings t = fastTimings()) {
    errors.clear();
    bloc = std::make_unique<VoIPBloc>(repositories(), std::make_unique<RecordingPlayer>(&sounds), t);
    // One-shot notices last one state: every one published is kept here.
    QObject::connect(bloc.get(), &bloc::BlocBase::stateChanged, bloc.get(), [this] {
      if (bloc->state()->voIPError) errors << *bloc->state()->voIPError;
    });
  }
  bool sawError(VoIPError e, int timeoutMs = 10000) {
    return testing_support::waitUntil([&] { return errors.contains(e); }, timeoutMs);
  }
  void openBloc(VoIPBloc::Timings t = fastTimings()) {
    makeBloc(t);
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }, 15000));
  }
  void closeBloc() {
    if (!bloc) return;
    bloc->close();
    // Let the agent's unregistration and the handlers' last steps run.
    testing_support::spin(300);
    bloc.reset();
  }
  static VoIPBloc::Timings fastTimings() {
    VoIPBloc::Timings t;
    t.tickMs = 200;
    t.closeCallViewMs = 600;
    t.ringtoneStopMs = 500;
    t.registrationRetryMs = 1500;
    t.powerDialerRestartMs = 300;
    return t;
  }

  const VoIPState& state() const { return *bloc->state(); }
  bool waitFor(const std::function<bool(const VoIPState&)>& pred, int timeoutMs = 10000) {
    return testing_support::waitUntil([&] { return bloc && pred(*bloc->state()); }, timeoutMs);
  }
  bool waitActive(ExtendedCallStatuses status, int timeoutMs = 10000) {
    return waitFor([&](const VoIPState& s) { return s.activeCall && s.activeCall->extendedStatus == status && s.calls->contains(s.activeCall->id); }, timeoutMs);
  }
  bool waitNoCalls(int timeoutMs = 10000) {
    return waitFor([](const VoIPState& s) { return s.calls->isEmpty(); }, timeoutMs);
  }
  ExtendedCallPtr callOf(const QString& number) const { return state().getCallByNumber(number); }

  // The media peer calls 101 from 800 with these headers, plays a tone for toneMs and hangs up.
  static int order(const json& headers = json::object(), int toneMs = 3000, const QString& to = QStringLiteral("101")) {
    const json answer = service->control("POST", "media/call", {{"to", to.toStdString()}, {"headers", headers}, {"toneMs", toneMs}});
    return answer.value("id", 0);
  }
  static json events() { return service->control("GET", "media/events"); }
  // What the media peer reported of one kind for one of its users, in order.
  static std::vector<json> peerEvents(const std::string& kind, const std::string& login) {
    std::vector<json> out;
    for (const json& e : events())
      if (e.value("event", std::string()) == kind && e.value("login", std::string()) == login) out.push_back(e);
    return out;
  }
  static bool peerRegistered(const std::string& login) {
    for (const json& e : events())
      if (e.value("event", std::string()) == "registered" && e.value("login", std::string()) == login) return true;
    return false;
  }
  static QStringList orderStates(int id) {
    QStringList out;
    for (const json& e : events())
      if (e.value("event", std::string()) == "call" && e.value("id", 0) == id)
        out << QString::fromStdString(e.value("state", std::string()));
    return out;
  }
  static int orderCause(int id, const std::string& state) {
    for (const json& e : events())
      if (e.value("event", std::string()) == "call" && e.value("id", 0) == id && e.value("state", std::string()) == state)
        return e.value("status", 0);
    return -1;
  }

  static inline testing_support::KamailioFixture* kamailio = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  static inline testing_support::MediaPeerProcess* peer = nullptr;
  static inline QTemporaryDir* storeDir = nullptr;
  static inline std::shared_ptr<vxrtc::TestAudio> clientAudio;

  Settings settings;
  FakePowerDialer powerDialer;
  QStringList sounds;
  QList<VoIPError> errors;
  std::unique_ptr<VoIPBloc> bloc;
};
