// The signed-in client as the user meets it, in this process (the client's
// own QML, repositories and machines over the local service and a Kamailio):
//  - the click on the SIP account of the real sign-in screen (the last step
//    of a sign-in) to the main window's first frame, and the "Sign in" click
//    to the same frame;
//  - the resident memory of the signed-in, registered client once it settled;
//  - its wake-ups per second while idle: the context switches of every
//    thread over 30 s, from /proc/self/task/*/status, with the threads that
//    wake most by name.
// The machine's load average is reported beside the figures (the machine is
// shared, so read them with it).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>

#include "app/app_config.h"
#include "app/app_internet_connection_checker.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/authentication/authentication_bloc.h"
#include "bloc/login/login_bloc.h"
#include "bloc/provider.h"
#include "bloc/voip/voip_bloc.h"
#include "data_providers/preferences_local_storage.h"
#include "headless_pulse.h"
#include "i18n/i18n.h"
#include "kamailio_fixture.h"
#include "local_service.h"
#include "repositories/repository_list.h"
#include "services/app_media_engine.h"
#include "test_support.h"
#include "ui_checks.h"
#include "ui/navigator.h"

namespace {

using testing_support::waitUntil;
// Waits in the event loop (the tests' spin polls every millisecond, which
// would be counted as the client's own wake-ups).
void idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

double loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// A field of /proc/self/status (or of one thread's), in its own unit.
long statusField(const QString& path, const QByteArray& name) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLong();
  return 0;
}

struct ThreadSwitches;
std::map<QString, ThreadSwitches> switchesByThread();

// Context switches per second over one window of `ms`, in total and by thread name.
struct Wakeups {
  double perSecond = 0;
  std::map<QString, double> byName;
};
Wakeups measureWakeups(int ms);

struct ThreadSwitches {
  QString name;
  long switches = 0;
};
// Voluntary and involuntary context switches of every thread, by thread id.
std::map<QString, ThreadSwitches> switchesByThread() {
  std::map<QString, ThreadSwitches> out;
  for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString dir = QStringLiteral("/proc/self/task/") + tid;
    QFile comm(dir + QStringLiteral("/comm"));
    ThreadSwitches t;
    if (comm.open(QIODevice::ReadOnly)) t.name = QString::fromUtf8(comm.readAll()).trimmed();
    t.switches = statusField(dir + QStringLiteral("/status"), "voluntary_ctxt_switches") +
                 statusField(dir + QStringLiteral("/status"), "nonvoluntary_ctxt_switches");
    out[tid] = t;
  }
  return out;
}

Wakeups measureWakeups(int ms) {
  const auto before = switchesByThread();
  QElapsedTimer t;
  t.start();
  idle(ms);
  const double seconds = t.elapsed() / 1000.0;
  const auto after = switchesByThread();
  Wakeups w;
  long sum = 0;
  for (const auto& [tid, a] : after) {
    const auto b = before.find(tid);
    const long d = a.switches - (b == before.end() ? 0 : b->second.switches);
    sum += d;
    w.byName[a.name] += d / seconds;
  }
  w.perSecond = sum / seconds;
  return w;
}

void printByThread(const char* title, const Wakeups& w) {
  std::vector<std::pair<double, QString>> top;
  for (const auto& [name, rate] : w.byName) top.emplace_back(rate, name);
  std::sort(top.rbegin(), top.rend());
  std::fprintf(stderr, "%s: %.2f wake-ups per second\n", title, w.perSecond);
  for (const auto& [rate, name] : top)
    if (rate >= 0.05) std::fprintf(stderr, "  %-24s %7.2f\n", qPrintable(name), rate);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

testing_support::KamailioFixture* kamailio = nullptr;

// The timers that fire in the main thread while it counts, by class, interval and owner.
class TimerCounter : public QObject {
 public:
  bool counting = false;
  std::map<QString, int> counts;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (counting && e->type() == QEvent::Timer) {
      QString key = QString::fromLatin1(o->metaObject()->className());
      if (auto* t = qobject_cast<QTimer*>(o)) key += QStringLiteral(" %1 ms").arg(t->interval());
      if (!o->objectName().isEmpty()) key += QStringLiteral(" \"%1\"").arg(o->objectName());
      if (o->parent()) key += QStringLiteral(" in ") + QString::fromLatin1(o->parent()->metaObject()->className());
      ++counts[key];
    }
    return false;
  }
};

// The client's root view in one window, driven as a user would.
class Client {
 public:
  Client() {
    QQmlComponent c(&_engine, QUrl(QStringLiteral("qrc:/Voxline/Root/ZvxApp.qml")));
    _window.reset(qobject_cast<QQuickWindow*>(c.create()));
    if (!_window) throw std::runtime_error(c.errorString().toStdString());
    _window->resize(400, 710);
    _window->show();
    if (!QTest::qWaitForWindowExposed(_window.get())) throw std::runtime_error("the window was not exposed");
    _window->setProperty("running", true);
    QObject::connect(_window.get(), &QQuickWindow::frameSwapped, _window.get(), [this] {
      if (_watchForCore && route() == QLatin1String("/core") && visible(QStringLiteral("coreHeader"))) {
        _watchForCore = false;
        _coreFrameAt = _clock.nsecsElapsed();
      }
    });
  }
  ~Client() {
    _window.reset();
    idle(300);
  }

  Navigator* nav() const { return qobject_cast<Navigator*>(_window->property("rootNavigator").value<QObject*>()); }
  QString route() const { return nav() ? nav()->currentRoute() : QString(); }
  QQuickItem* item(const QString& name) const { return testing_support::findVisible(*_window, name); }
  bool visible(const QString& name) const { return item(name) != nullptr; }
  bool click(const QString& name) {
    QQuickItem* i = item(name);
    if (!i) return false;
    QTest::mouseClick(_window.get(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    return true;
  }
  void type(const QString& field, const QString& value) {
    QQuickItem* input = item(field + QStringLiteral("Input"));
    if (!input) throw std::runtime_error("no field " + field.toStdString());
    input->forceActiveFocus();
    QTest::keyClick(_window.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(_window.get(), Qt::Key_Backspace);
    for (const QChar ch : value) QTest::keyClick(_window.get(), ch.toLatin1());
  }
  VoIPBloc* voip() const {
    QQuickItem* page = nav() && route() == QLatin1String("/core") ? nav()->currentItem() : nullptr;
    return page ? dynamic_cast<VoIPBloc*>(page->property("voipBloc").value<QObject*>()) : nullptr;
  }

  struct SignIn {
    double fromSignInClickMs = -1;
    double fromAccountClickMs = -1;
  };
  // From the sign-in screen to the main window's first frame.
  SignIn signIn() {
    SignIn out;
    if (!waitUntil([&] { return route() == QLatin1String("/login") && visible(QStringLiteral("loginButton")); }, 15000))
      throw std::runtime_error("no sign-in screen");
    type(QStringLiteral("usernameField"), QStringLiteral("olena.demo"));
    type(QStringLiteral("passwordField"), QStringLiteral("olena-demo-pw"));
    _clock.start();
    _coreFrameAt = -1;
    _watchForCore = true;
    click(QStringLiteral("loginButton"));
    const QString account = QStringLiteral("sip_1001_101");
    if (!waitUntil([&] { return visible(account) || _coreFrameAt >= 0; }, 20000)) throw std::runtime_error("no accounts");
    qint64 accountClickAt = -1;
    if (_coreFrameAt < 0) {
      accountClickAt = _clock.nsecsElapsed();
      click(account);
    }
    if (!waitUntil([&] { return _coreFrameAt >= 0; }, 20000)) throw std::runtime_error("no main window");
    out.fromSignInClickMs = _coreFrameAt / 1e6;
    if (accountClickAt >= 0) out.fromAccountClickMs = (_coreFrameAt - accountClickAt) / 1e6;
    return out;
  }
  bool waitRegistered(int timeoutMs) {
    return waitUntil([&] { return voip() && voip()->state()->kamailioRegistrationStatus == KamailioRegistrationStatus::registered; },
                     timeoutMs);
  }
  void signOut() {
    click(QStringLiteral("coreAvatar"));
    if (!waitUntil([&] { return visible(QStringLiteral("coreMenu_Logout")); }, 5000)) throw std::runtime_error("no menu");
    click(QStringLiteral("coreMenu_Logout"));
    if (!waitUntil([&] { return route() == QLatin1String("/login"); }, 15000)) throw std::runtime_error("no sign-out");
  }

 private:
  QQmlEngine _engine;
  std::unique_ptr<QQuickWindow> _window;
  QElapsedTimer _clock;
  qint64 _coreFrameAt = -1;
  bool _watchForCore = false;
};

std::unique_ptr<Client> client;

void BM_SignInClickToMainWindowFirstFrame(benchmark::State& state) {
  std::vector<double> total, fromAccount;
  for (auto _ : state) {
    const Client::SignIn s = client->signIn();
    state.SetIterationTime(s.fromSignInClickMs / 1000);
    total.push_back(s.fromSignInClickMs);
    if (s.fromAccountClickMs >= 0) fromAccount.push_back(s.fromAccountClickMs);
    state.PauseTiming();
    client->waitRegistered(20000);
    idle(1500);
    client->signOut();
    idle(1500);
    state.ResumeTiming();
  }
  // The first sign-in of the process also loads and compiles the main window's QML.
  state.counters["first_sign_in_click_ms"] = total.empty() ? 0 : total.front();
  state.counters["median_sign_in_click_ms"] = median(total);
  state.counters["median_account_click_ms"] = median(fromAccount);
  state.counters["load_avg_1min"] = loadAverage();
}

// Signed in, registered, settled: memory, then the wake-ups of each 30 s window.
void BM_SignedInIdle(benchmark::State& state) {
  client->signIn();
  if (!client->waitRegistered(20000)) {
    state.SkipWithError("not registered");
    return;
  }
  idle(20000);  // the warm-ups, the badge count and the first checks are over
  std::vector<double> perSecond;
  TimerCounter timers;
  qApp->installEventFilter(&timers);
  Wakeups shown;
  for (auto _ : state) {
    timers.counting = perSecond.empty();
    const Wakeups w = measureWakeups(30000);
    perSecond.push_back(w.perSecond);
    if (perSecond.size() == 1 || w.perSecond <= median(perSecond)) shown = w;
    state.SetIterationTime(30);
  }
  timers.counting = false;
  state.counters["rss_mb"] = statusField(QStringLiteral("/proc/self/status"), "VmRSS") / 1024.0;
  state.counters["rss_peak_mb"] = statusField(QStringLiteral("/proc/self/status"), "VmHWM") / 1024.0;
  state.counters["median_wakeups_per_s"] = median(perSecond);
  state.counters["load_avg_1min"] = loadAverage();
  printByThread("one 30 s window, by thread", shown);
  // What the media engine's offer gathered ahead (a peer connection kept
  // between calls, so that a call's INVITE leaves at once) costs while idle.
  AppMediaEngine::engine().dropPreparedOffer();
  idle(3000);
  const Wakeups without = measureWakeups(30000);
  state.counters["wakeups_per_s_without_prepared_offer"] = without.perSecond;
  printByThread("the same without the offer gathered ahead", without);
  std::fprintf(stderr, "main-thread timer events in the first 30 s window:\n");
  for (const auto& [key, n] : timers.counts) std::fprintf(stderr, "  %5d  %s\n", n, qPrintable(key));
  qApp->removeEventFilter(&timers);
  client->signOut();
}

BENCHMARK(BM_SignInClickToMainWindowFirstFrame)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignedInIdle)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR")) qputenv("VOXLINE_BINARY_DIR", VOXLINE_BINARY_DIR_DEFAULT);
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  testing_support::TempHome home;
  const QString sink = QStringLiteral("module-null-sink sink_name=speakers rate=48000");
  const QString mic = QStringLiteral("module-remap-source source_name=mic master=speakers.monitor");
  testing_support::HeadlessPulse pulse({sink, mic});
  const QString users = testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sip_users.json");
  testing_support::KamailioFixture k(users);
  if (!k.start()) {
    std::fprintf(stderr, "kamailio: %s\n", qPrintable(k.lastError()));
    return 1;
  }
  k.trustCa();
  kamailio = &k;
  // The demo project's fixtures with the SIP accounts on this Kamailio.
  QTemporaryDir fixtures;
  const QDir demo(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo"));
  for (const QString& name : demo.entryList(QDir::Files)) {
    QFile in(demo.filePath(name));
    if (!in.open(QIODevice::ReadOnly)) return 1;
    QByteArray text = in.readAll();
    if (name == QLatin1String("sign_in.json"))
      text.replace("\"registrationServer\": \"127.0.0.1\"", "\"registrationServer\": \"" + k.address().toUtf8() + "\"");
    QFile out(fixtures.filePath(name));
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(text);
  }
  testing_support::LocalService::Options o;
  o.runtimeDir = k.runtimeDir();
  o.fixturesDir = fixtures.path();
  testing_support::LocalService service(o);
  service.useAsConfig();
  service.trustCa();
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  testing_support::run(appInternetChecker().ensureInitialized());
  QTemporaryDir storeDir;
  auto store = std::make_shared<PreferencesLocalStorage>(storeDir.path() + QStringLiteral("/preferences.json"));
  testing_support::run(store->init());
  RepositoryList::build(store);
  AuthenticationBloc::registerFactory();
  LoginBloc::registerFactory();
  ApplicationSettingsBloc::registerFactory();
  i18n::registerQmlTypes();
  bloc::registerQmlTypes();
  client = std::make_unique<Client>();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  client.reset();
  kamailio = nullptr;
  return 0;
}
