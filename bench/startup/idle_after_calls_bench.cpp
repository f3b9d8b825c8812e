// The signed-in client as a process before and after its calls: idle on the
// Dialer for VOXLINE_BENCH_IDLE_S seconds (default 30), three echo calls to 900
// placed and hung up through the dial pad and the call screen (each
// VOXLINE_BENCH_CALL_S seconds long, default 5), then idle on the Dialer again
// for as long. Each idle spell gives the process's wake-ups a second (the
// context switches of every thread, from /proc/<pid>/task), its threads, the
// frames the scene graph drew a second and its CPU as % of one core, and the
// threads that wake most by name. A still Dialer should cost after the calls
// what it cost before them. The machine is shared: read the figures with the
// load average printed beside them. VOXLINE_BENCH_CLIENT runs another client
// binary (the release build's, for figures a user would see).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <vector>

#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "headless_pulse.h"
#include "kamailio_fixture.h"
#include "local_service.h"
#include "media_peer_process.h"
#include "models/account.h"
#include "models/user.h"
#include "test_support.h"

namespace {

testing_support::KamailioFixture* kamailio = nullptr;
testing_support::LocalService* service = nullptr;
testing_support::MediaPeerProcess* peer = nullptr;

QString demoUsersFile() { return testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sip_users.json"); }

QString loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QString();
}

void idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A home with debug mode (console log, plain store) and the signed-in demo user 101.
bool prepareHome(const QString& home) {
  if (!QDir().mkpath(home + QStringLiteral("/run"))) return false;
  QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile f(home + QStringLiteral("/debug.env"));
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("ZVX_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=false\n");
  f.close();
  const std::string account = R"({"id": 1001, "kongAuthKey": "local-kong-1001", "employeeFio": "Olena Demo",
    "lumoId": null, "extensionNumber": "101", "staffId": 7001, "userId": 501, "server": "local",
    "registrationServer": ")" + kamailio->address().toStdString() + R"(", "host": "alpha.voxline.local",
    "departments": [], "sipForZvx": ["101"], "apiToken": null, "userSocialNetworkId": null})";
  auto store = std::make_shared<PreferencesLocalStorage>(home + QStringLiteral("/.local/share/Zavotel/Voxline/preferences.json"));
  testing_support::run(store->init());
  UserDataProvider(store).setUser(User::fromAccount(Account::fromJson(nlohmann::ordered_json::parse(account)),
                                                    AppStatus::online, "olena.demo", "olena-demo-pw", "demo-101-pw",
                                                    "101", std::nullopt, std::nullopt, LoginType::credentials));
  SettingsDataProvider(store).setDefaultSettings();
  store->waitForWrites();
  return true;
}

struct ThreadUse {
  long ticks = 0, switches = 0;
};
long statusField(const QByteArray& status, const QByteArray& name) {
  for (const QByteArray& line : status.split('\n'))
    if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLong();
  return 0;
}
// CPU ticks and context switches of every thread of the process, by thread id (with its name).
std::map<QString, std::pair<QString, ThreadUse>> threadsOf(qint64 pid) {
  std::map<QString, std::pair<QString, ThreadUse>> out;
  const QString base = QStringLiteral("/proc/%1/task").arg(pid);
  for (const QString& tid : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(base + u'/' + tid + QStringLiteral("/stat"));
    QFile status(base + u'/' + tid + QStringLiteral("/status"));
    if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const int open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < 0) continue;
    const QList<QByteArray> f = line.mid(close + 2).split(' ');
    if (f.size() < 13) continue;
    const QByteArray st = status.readAll();
    ThreadUse u;
    u.ticks = f[11].toLong() + f[12].toLong();
    u.switches = statusField(st, "voluntary_ctxt_switches") + statusField(st, "nonvoluntary_ctxt_switches");
    out[tid] = {QString::fromUtf8(line.mid(open + 1, close - open - 1)), u};
  }
  return out;
}
long processTicks(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return f.size() > 12 ? f[11].toLong() + f[12].toLong() : 0;
}
// One request through the client's automation socket; empty when it does not answer.
QJsonObject ask(QLocalSocket& socket, const QString& path, const QJsonObject& request) {
  if (socket.state() != QLocalSocket::ConnectedState) {
    socket.abort();
    socket.connectToServer(path);
    if (!socket.waitForConnected(200)) return {};
  }
  socket.readAll();
  socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
  socket.flush();
  QElapsedTimer t;
  t.start();
  while (!socket.canReadLine()) {
    if (t.elapsed() > 2000 || socket.state() != QLocalSocket::ConnectedState) return {};
    socket.waitForReadyRead(50);
  }
  return QJsonDocument::fromJson(socket.readLine()).object();
}


struct Spell {
  double cpuPercent = -1, wakeupsPerSecond = -1, framesPerSecond = -1;
  int threads = 0;
  std::map<QString, double> wakeupsByName;
  QString load;
};

// One idle spell of the running client: its figures from /proc and the frames logged meanwhile.
Spell measure(qint64 pid, int seconds, const std::vector<double>& frames) {
  Spell s;
  const auto before = threadsOf(pid);
  const long ticksBefore = processTicks(pid);
  const size_t framesBefore = frames.size();
  QElapsedTimer wall;
  wall.start();
  idle(seconds * 1000);
  idle(200);  // the last frame lines still on their way
  const auto after = threadsOf(pid);
  const long ticksAfter = processTicks(pid);
  const double elapsed = wall.nsecsElapsed() / 1e9;
  const long hz = sysconf(_SC_CLK_TCK);
  long switches = 0;
  for (const auto& [tid, a] : after) {
    const auto b = before.find(tid);
    const ThreadUse bu = b == before.end() ? ThreadUse{} : b->second.second;
    switches += a.second.switches - bu.switches;
    s.wakeupsByName[a.first] += (a.second.switches - bu.switches) / elapsed;
  }
  s.wakeupsPerSecond = switches / elapsed;
  s.cpuPercent = 100.0 * (ticksAfter - ticksBefore) / hz / elapsed;
  s.threads = int(after.size());
  s.framesPerSecond = double(frames.size() - framesBefore) / elapsed;
  s.load = loadAverage();
  return s;
}

void print(const char* title, const Spell& s) {
  std::fprintf(stderr, "%s: %.2f wake-ups/s, %d threads, %.2f frames/s, %.3f %% CPU (load %s)\n", title,
               s.wakeupsPerSecond, s.threads, s.framesPerSecond, s.cpuPercent, qPrintable(s.load));
  std::vector<std::pair<double, QString>> top;
  for (const auto& [name, v] : s.wakeupsByName) top.emplace_back(v, name);
  std::sort(top.rbegin(), top.rend());
  for (const auto& [rate, name] : top)
    if (rate >= 0.1) std::fprintf(stderr, "  %-24s %7.2f\n", qPrintable(name), rate);
}

bool shown(QLocalSocket& socket, const QString& path, const QString& name) {
  return ask(socket, path, {{"op", "read"}, {"name", name}}).value("shown").toBool();
}
bool click(QLocalSocket& socket, const QString& path, const QString& name) {
  return ask(socket, path, {{"op", "click"}, {"name", name}}).value("ok").toBool();
}

// One echo call the way a user makes it: 9, 0, 0 and the call key on the
// Dialer, a few seconds connected, the hang-up key, back on the Dialer.
bool echoCall(QLocalSocket& socket, const QString& path, int seconds) {
  // Answered once the call screen counts the call's time.
  const auto answered = [&] {
    const QString d = ask(socket, path, {{"op", "read"}, {"name", "callDuration"}}).value("value").toString();
    return !d.isEmpty() && d != QStringLiteral("00:00");
  };
  for (const char* key : {"dialerKey_nine", "dialerKey_zero", "dialerKey_zero", "dialerKey_call"})
    if (!click(socket, path, QString::fromLatin1(key))) {
      std::fprintf(stderr, "could not press %s\n", key);
      return false;
    }
  if (!testing_support::waitUntil([&] { return answered(); }, 15000)) {
    std::fprintf(stderr, "the echo call was not answered\n");
    return false;
  }
  idle(seconds * 1000);
  if (!testing_support::waitUntil([&] { return click(socket, path, QStringLiteral("hangUpButton")); }, 5000)) {
    std::fprintf(stderr, "no hang-up key\n");
    return false;
  }
  // Back on the Dialer once the call screen has closed itself.
  if (!testing_support::waitUntil([&] { return !shown(socket, path, QStringLiteral("CallView")) &&
                                               shown(socket, path, QStringLiteral("dialerKey_call")); }, 15000)) {
    std::fprintf(stderr, "the call screen did not close\n");
    return false;
  }
  return true;
}

void BM_IdleBeforeAndAfterCalls(benchmark::State& state) {
  const int idleSeconds = qEnvironmentVariableIntValue("VOXLINE_BENCH_IDLE_S") ? qEnvironmentVariableIntValue("VOXLINE_BENCH_IDLE_S") : 30;
  const int callSeconds = qEnvironmentVariableIntValue("VOXLINE_BENCH_CALL_S") ? qEnvironmentVariableIntValue("VOXLINE_BENCH_CALL_S") : 5;
  for (auto _ : state) {
    QTemporaryDir home(QStringLiteral("/tmp/vx-bench-XXXXXX"));  // short: the socket path must fit a sockaddr_un
    if (!prepareHome(home.path())) {
      state.SkipWithError("no home");
      return;
    }
    const QString socketPath = home.path() + QStringLiteral("/automation.sock");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DOCUMENTS_DIR", home.path() + "/Documents");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIntValue("VOXLINE_BENCH_OFFSCREEN"))
      env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VOXLINE_DEBUG_ENV", home.path() + "/debug.env");
    env.insert("VOXLINE_CONFIG", service->configFile());
    env.insert("VOXLINE_TEST_AUTOMATION", socketPath);
    // Every frame on the console with the process's own clock.
    env.insert("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop=true");
    env.insert("QT_MESSAGE_PATTERN", "%{time process} %{category} %{message}");
    env.remove("VOXLINE_EXIT_AFTER_FIRST_FRAME");
    QProcess client;
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray out, partial;
    QElapsedTimer t;
    std::vector<double> frames;
    bool registered = false;
    static const QRegularExpression frameLine(QStringLiteral("^\\s*([0-9.]+) qt\\.scenegraph\\.time\\.renderloop "));
    QObject::connect(&client, &QProcess::readyRead, [&] {
      const QByteArray chunk = client.readAll();
      out += chunk;
      partial += chunk;
      const int last = partial.lastIndexOf('\n');
      if (last < 0) return;
      for (const QByteArray& line : partial.left(last).split('\n')) {
        if (frameLine.match(QString::fromUtf8(line)).hasMatch()) frames.push_back(t.nsecsElapsed() / 1e6);
        if (line.contains("registrationStateChanged: state:REGISTERED")) registered = true;
      }
      partial = partial.mid(last + 1);
    });
    const QString bin = qEnvironmentVariableIsEmpty("VOXLINE_BENCH_CLIENT") ? QStringLiteral(VOXLINE_CLIENT_BIN)
                                                                            : qEnvironmentVariable("VOXLINE_BENCH_CLIENT");
    t.start();
    client.start(bin, {});
    if (!client.waitForStarted(10000)) {
      state.SkipWithError("the client did not start");
      return;
    }
    const qint64 pid = client.processId();
    QLocalSocket socket;
    const bool ready = testing_support::waitUntil(
        [&] { return registered && shown(socket, socketPath, QStringLiteral("dialerKey_call")); }, 40000);
    bool ok = ready;
    Spell before, after;
    if (ready) {
      idle(10000);  // the start's work, the first checks and the badge counts are over
      before = measure(pid, idleSeconds, frames);
      for (int i = 0; ok && i < 3; ++i) ok = echoCall(socket, socketPath, callSeconds);
      if (ok) {
        idle(5000);  // the call's own end (BYE answered, the screen closed, the sound released)
        after = measure(pid, idleSeconds, frames);
      }
    }
    socket.abort();
    ::kill(static_cast<pid_t>(pid), SIGTERM);  // our own child, by its PID
    if (!client.waitForFinished(20000)) client.kill();
    client.waitForFinished();
    if (!ok) {
      std::fprintf(stderr, "%s\n", out.right(4000).constData());
      state.SkipWithError(ready ? "the echo calls did not complete" : "the client did not reach its registered Dialer");
      return;
    }
    print("idle before the calls", before);
    print("idle after three echo calls", after);
    std::fprintf(stderr, "frames logged in the whole run: %zu\n", frames.size());
    state.counters["before_wakeups_per_s"] = before.wakeupsPerSecond;
    state.counters["after_wakeups_per_s"] = after.wakeupsPerSecond;
    state.counters["before_threads"] = before.threads;
    state.counters["after_threads"] = after.threads;
    state.counters["before_frames_per_s"] = before.framesPerSecond;
    state.counters["after_frames_per_s"] = after.framesPerSecond;
    state.counters["before_cpu_percent"] = before.cpuPercent;
    state.counters["after_cpu_percent"] = after.cpuPercent;
    state.SetIterationTime(1);
  }
}
BENCHMARK(BM_IdleBeforeAndAfterCalls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR")) qputenv("VOXLINE_BINARY_DIR", VOXLINE_BINARY_DIR_DEFAULT);
  testing_support::HeadlessPulse pulse({QStringLiteral("module-null-sink sink_name=speakers rate=48000"),
                                        QStringLiteral("module-remap-source source_name=mic master=speakers.monitor")});
  if (!pulse.isRunning()) {
    std::fprintf(stderr, "no PulseAudio\n");
    return 1;
  }
  testing_support::KamailioFixture k(demoUsersFile());
  if (!k.start()) {
    std::fprintf(stderr, "kamailio: %s\n", qPrintable(k.lastError()));
    return 1;
  }
  testing_support::LocalService::Options o;
  o.runtimeDir = k.runtimeDir();  // one CA for the service, the registrar and the media peer
  testing_support::LocalService s(o);
  kamailio = &k;
  service = &s;
  testing_support::MediaPeerProcess p(k, s, demoUsersFile());
  peer = &p;
  const bool peerReady = testing_support::waitUntil([&] {
    for (const auto& e : s.control("GET", "media/events"))
      if (e.value("event", std::string()) == "registered" && e.value("login", std::string()) == "900") return true;
    return false;
  }, testing_support::MediaPeerProcess::kRegistrationLimitMs);
  if (!peerReady) {
    std::fprintf(stderr, "the media peer did not register: %s\n", qPrintable(p.output()));
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  peer = nullptr;
  service = nullptr;
  kamailio = nullptr;
  return 0;
}
