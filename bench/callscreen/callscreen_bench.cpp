// The call screen and the dial pad as the client runs them: the real
// telephony state machine registered as 101 on the local Kamailio (loopback),
// the real SIP agent and media engine (a test device instead of a sound
// server), the screens pushed on a navigator as the main window pushes them.
// The scene graph renders on the UI thread (basic render loop), so that one
// thread's CPU holds a whole rebuild and its frame.
//
//   CallScreenRebuild/<shown>: during a call with the echo (900) the page is
//     rebuilt at every tick of the state machine (once a second). Per tick:
//     the UI thread's CPU and the wall time from the state change to the
//     frame on screen, and the frame itself (synchronise, render, swap).
//     Also the UI thread's whole CPU per second of the call; shown=0 is the
//     same call with only the dial pad on screen (the difference is the
//     call screen's cost); shown=2 is a call from demo client 1's line with
//     its visitor id, answered, with the CRM and visitor-insight panels
//     loaded on the screen (the difference to shown=1 is the panels' cost).
//   DialPadCallKeyToInvite/<ready>: a click on the dial pad's call key (with
//     900 in the field) to the INVITE handed to the WebSocket by the agent.
//     ready=1: the offer the client gathers ahead is ready (a client that was
//     idle a while); ready=0: the next call placed a second after the last
//     one ended, before the next offer is gathered.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../../tests/webrtc/media_agent.h"
#include "app/app_config.h"
#include "bloc/inside_info_crm/inside_info_crm_bloc.h"
#include "bloc/inside_info_zvx/inside_info_zvx_bloc.h"
#include "bloc/provider.h"
#include "bloc/voip/voip_bloc.h"
#include "../../tests/callscreen/call_test_context.h"
#include "data_providers/preferences_local_storage.h"
#include "dialer_bloc.h"
#include "i18n/i18n.h"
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
#include "ui_checks.h"
#include "vxrtc/engine.h"
#include "vxrtc/test_audio.h"

using testing_support::spin;
using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

class SilentPlayer : public AppPlayer {
 public:
  SilentPlayer() : AppPlayer(1.0) {}
  QCoro::Task<> play(QString, bool) override { co_return; }
  QCoro::Task<> playAsset(QString) override { co_return; }
  void stop() override {}
  void dispose() override {}
};

double threadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}
double wallUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Stand {
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* nav = nullptr;
  CallTestContext context;
  std::unique_ptr<VoIPBloc> bloc;
  std::unique_ptr<DialerBloc> dialer;

  bool open() {
    auto& r = RepositoryList::instance();
    VoIPBloc::Repositories repos{r.sipuaRepository(), r.userRepository(), r.settingsRepository(), r.authenticationRepository(),
                                 r.telephonyDataStoreRepository(), nullptr, nullptr};
    bloc = std::make_unique<VoIPBloc>(repos, std::make_unique<SilentPlayer>());  // the client's own timings: a 1 s tick
    if (!waitUntil([&] { return bloc->state()->kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }, 15000))
      return false;
    dialer = std::make_unique<DialerBloc>();
    context.voipBloc = bloc.get();
    context.dialerBloc = dialer.get();
    i18n::Translations::instance().attach(&engine);
    window.resize(400, 710);
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.Ui\nNavigator { objectName: \"nav\" }", QUrl("qrc:/callscreen_bench.qml"));
    nav = qobject_cast<QQuickItem*>(c.create());
    if (!nav) return false;
    nav->setParentItem(window.contentItem());
    nav->setSize(window.size());
    nav->setProperty("routes", QVariantMap{{"CallView", QUrl("qrc:/Voxline/Call/CallView.qml")}});
    context.navigator = nav;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    push("/core", QUrl("qrc:/Voxline/Call/DialerView.qml"), {});
    std::fprintf(stderr, "platform %s, graphics API %d\n", qPrintable(QGuiApplication::platformName()), int(window.rendererInterface()->graphicsApi()));
    return true;
  }
  void push(const QString& route, const QUrl& url, QVariantMap args) {
    args.insert("context", QVariant::fromValue<QObject*>(&context));
    bool ok = false;
    QMetaObject::invokeMethod(nav, "pushPage", Q_RETURN_ARG(bool, ok), Q_ARG(QString, route), Q_ARG(QUrl, url),
                              Q_ARG(QVariantMap, args), Q_ARG(QJSValue, QJSValue()));
    spin(300);
  }
  void popToDialPad() {
    while (nav->property("depth").toInt() > 1) {
      QMetaObject::invokeMethod(nav, "pop");
      spin(300);
    }
  }
  bool click(const QString& name) {
    QQuickItem* i = testing_support::findVisible(window, name);
    if (!i) return false;
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    return true;
  }
  const VoIPState& state() const { return *bloc->state(); }
  bool talking() const {
    const auto& s = state();
    return s.activeCall && s.activeCall->extendedStatus == ExtendedCallStatuses::progress &&
           static_cast<vxrtc::Session*>(s.activeCall->call->media())->isConnected();
  }
  bool noCalls() const { return state().calls->isEmpty(); }
  void hangUpAll() {
    bloc->add<EndAllCallsVoIPEvent>();
    waitUntil([&] { return noCalls(); }, 10000);
    spin(500);
  }
};

Stand* stand = nullptr;
testing_support::LocalService* service = nullptr;

void BM_CallScreenRebuild(benchmark::State& st) {
  const bool shown = st.range(0) != 0;
  const bool panels = st.range(0) == 2;
  Stand& s = *stand;
  bool ok = false;
  if (panels) {
    // Demo client 1 calls from its own line with its visitor id; the call is answered.
    service->control("POST", "media/call", {{"to", "101"}, {"from", "380973759477"}, {"toneMs", 60000},
                                            {"headers", {{"X-Uniqueid", "bench.panels"}, {"X-G-Clientid", "GA1.2.1000001.1700000001"}}}});
    ok = waitUntil([&] { return s.state().calls->contains(QStringLiteral("bench.panels")); }, 15000);
    if (ok) s.bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("bench.panels"), false);
    ok = ok && waitUntil([&] { return s.talking(); }, 15000);
  } else {
    ok = s.click("dialerKey_nine") && s.click("dialerKey_zero") && s.click("dialerKey_zero");
    spin(100);
    ok = ok && s.click("dialerKey_call") && waitUntil([&] { return s.talking(); }, 15000);
  }
  if (!ok) {
    st.SkipWithError("the call did not start");
    return;
  }
  // Measures from the first state change after a frame to the next frame.
  double tickWall = -1, tickCpu = 0, syncWall = -1;
  std::vector<double> cpu, wall, frame;
  bool measuring = false;
  auto onState = QObject::connect(s.bloc.get(), &bloc::BlocBase::stateChanged, &s.window, [&] {
    if (measuring && tickWall < 0) {
      tickWall = wallUs();
      tickCpu = threadCpuUs();
    }
  });
  auto onSync = QObject::connect(&s.window, &QQuickWindow::beforeSynchronizing, &s.window, [&] { syncWall = wallUs(); },
                                 Qt::DirectConnection);
  auto onSwap = QObject::connect(&s.window, &QQuickWindow::frameSwapped, &s.window, [&] {
    if (tickWall >= 0) {
      cpu.push_back(threadCpuUs() - tickCpu);
      wall.push_back(wallUs() - tickWall);
      if (syncWall >= tickWall) frame.push_back(wallUs() - syncWall);
    }
    tickWall = -1;
  }, Qt::DirectConnection);
  if (shown) {
    QVariantMap args;
    args.insert("number", panels ? QStringLiteral("380973759477") : QStringLiteral("900"));
    s.push("CallView", QUrl("qrc:/Voxline/Call/CallView.qml"), args);
  }
  if (panels && !waitUntil([&] {
        return testing_support::findVisible(s.window, "crmLoaded") && testing_support::findVisible(s.window, "zvxGeneralInfo");
      }, 20000)) {
    st.SkipWithError("the panels did not load");
    s.hangUpAll();
    s.popToDialPad();
    return;
  }
  spin(2000);  // settled: the screen built, the call's media up
  double uiCpuPerSecondUs = 0;
  for (auto _ : st) {
    cpu.clear();
    wall.clear();
    frame.clear();
    measuring = true;
    const double t0 = wallUs();
    const double cpu0 = threadCpuUs();
    spin(10000);
    measuring = false;
    const double seconds = (wallUs() - t0) / 1e6;
    uiCpuPerSecondUs = (threadCpuUs() - cpu0) / seconds;
    st.SetIterationTime(seconds);
  }
  QObject::disconnect(onState);
  QObject::disconnect(onSync);
  QObject::disconnect(onSwap);
  // Everything the UI thread did, per second of the call.
  st.counters["ui_thread_cpu_us_per_s"] = uiCpuPerSecondUs;
  if (shown) {
    // Without the call screen a state change draws nothing: these pair it with an unrelated frame.
    st.counters["rebuilds"] = double(cpu.size());
    st.counters["rebuild_cpu_us"] = median(cpu);
    st.counters["rebuild_to_frame_us"] = median(wall);
    st.counters["frame_us"] = median(frame);
    st.counters["frame_us_max"] = frame.empty() ? 0 : *std::max_element(frame.begin(), frame.end());
  }
  s.hangUpAll();
  s.popToDialPad();
}

void BM_DialPadCallKeyToInvite(benchmark::State& st) {
  const bool offerReady = st.range(0) != 0;
  Stand& s = *stand;
  double t0 = -1, inviteUs = -1;
  sip::UserAgent* agent = RepositoryList::instance().sipuaRepository().agent();
  if (!agent) {
    st.SkipWithError("no agent");
    return;
  }
  auto onSent = QObject::connect(agent, &sip::UserAgent::messageSent, &s.window, [&](const QByteArray& data) {
    if (t0 >= 0 && inviteUs < 0 && data.startsWith("INVITE ")) inviteUs = wallUs() - t0;
  });
  std::vector<double> all, offerWaits;
  for (auto _ : st) {
    st.PauseTiming();
    const double sinceLast = wallUs();
    s.click("dialerKey_nine");
    s.click("dialerKey_zero");
    s.click("dialerKey_zero");
    spin(200);
    if (offerReady && !waitUntil([] { return AppMediaEngine::engine().hasPreparedOffer(); }, 20000)) {
      st.SkipWithError("no offer gathered ahead");
      break;
    }
    // From the last call's end (and the dial-pad keys) to the next offer gathered.
    if (offerReady && !all.empty()) offerWaits.push_back(wallUs() - sinceLast);
    inviteUs = -1;
    t0 = wallUs();
    st.ResumeTiming();
    s.click("dialerKey_call");
    if (!waitUntil([&] { return inviteUs >= 0; }, 10000)) {
      st.SkipWithError("no INVITE");
      break;
    }
    st.SetIterationTime(inviteUs / 1e6);
    all.push_back(inviteUs);
    t0 = -1;
    waitUntil([&] { return s.talking(); }, 10000);
    s.hangUpAll();
  }
  QObject::disconnect(onSent);
  st.counters["invite_ms_median"] = median(all) / 1e3;
  st.counters["invite_ms_max"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end()) / 1e3;
  if (offerReady) st.counters["next_offer_ready_after_hangup_ms"] = median(offerWaits) / 1e3;
}

BENCHMARK(BM_CallScreenRebuild)->Arg(1)->Arg(0)->Arg(2)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_DialPadCallKeyToInvite)->Arg(1)->Arg(0)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR")) qputenv("VOXLINE_BINARY_DIR", VOXLINE_BINARY_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QSG_RENDER_LOOP", "basic");
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle("Material");

  testing_support::KamailioFixture kamailio(demoUsersFile());
  if (!kamailio.start()) {
    std::fprintf(stderr, "kamailio: %s\n", qPrintable(kamailio.lastError()));
    return 1;
  }
  kamailio.trustCa();
  testing_support::LocalService::Options o;
  o.runtimeDir = kamailio.runtimeDir();
  testing_support::LocalService local(o);
  service = &local;
  local.useAsConfig();
  local.trustCa();
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  testing_support::MediaPeerProcess peer(kamailio, local, demoUsersFile());
  QTemporaryDir storeDir;
  auto store = std::make_shared<PreferencesLocalStorage>(storeDir.path() + "/preferences.json");
  testing_support::run(store->init());
  RepositoryList::build(store);
  vxrtc::EngineOptions e;
  e.testAudio = std::make_shared<vxrtc::TestAudio>(440);
  e.allowLoopback = true;
  AppMediaEngine::setOptions(e);
  // Olena's own account of project 1001 (staff 7001, line 101): the panels' lookups read its keys.
  User u;
  {
    QFile f(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sign_in.json"));
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const json fixture = json::parse(f.readAll().toStdString());
    for (const json& a : fixture["accounts"])
      if (a["id"] == 1001 && a["userId"] == 501)
        u = User::fromAccount(Account::fromJson(a), AppStatus::online, QString(), QString(), demoPassword(QStringLiteral("101")),
                              QStringLiteral("101"), std::nullopt, std::nullopt, LoginType::credentials);
  }
  u.registrationServer = kamailio.address();
  RepositoryList::instance().userRepository().setUser(u);
  RepositoryList::instance().settingsRepository().setSettings(Settings::defaultState());
  InsideInfoCRMBloc::registerFactory();
  InsideInfoZVXBloc::registerFactory();
  bloc::registerQmlTypes();
  i18n::registerQmlTypes();
  i18n::Translations::instance().init("en", "en");
  spin(3000);  // the media peer registers its users

  {
    Stand s;
    if (!s.open()) {
      std::fprintf(stderr, "the stand did not come up\n%s\n", qPrintable(peer.output()));
      return 1;
    }
    stand = &s;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stand = nullptr;
    delete s.nav;
    s.nav = nullptr;
    s.dialer->close();
    s.bloc->close();
    spin(300);
  }
  return 0;
}

