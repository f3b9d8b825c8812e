// The signed-in client as a process, started with a stored user against the
// local service and a Kamailio of its own (debug mode for its console log,
// a headless sound server, offscreen), each run in a fresh home:
//  - exec to the first frame of the window, and to the first frame that
//    shows the main page (its header; read through the test-automation
//    socket, then the scene graph's frame log);
//  - exec to its REGISTER answered 200 (the telephony machine's log line);
//  - settled and idle for VOXLINE_BENCH_IDLE_S seconds (default 20): the
//    process's CPU as % of one core, its wake-ups a second (the context
//    switches of every thread, from /proc/<pid>/task), its threads, its PSS,
//    and the threads that wake most by name;
//  - SIGTERM to the end of the process.
// Every figure is printed with the machine's load average beside it (the
// machine is shared: read them with it). VOXLINE_BENCH_RUNS sets the runs (3),
// VOXLINE_BENCH_CLIENT another client binary.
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
#include "models/account.h"
#include "models/user.h"
#include "test_support.h"

namespace {

testing_support::KamailioFixture* kamailio = nullptr;
testing_support::LocalService* service = nullptr;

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

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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
double pssMb(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return statusField(f.readAll(), "Pss") / 1024.0;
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

struct Run {
  double firstFrameMs = -1, mainPaintMs = -1, registeredMs = -1;
  double cpuPercent = -1, wakeupsPerSecond = -1, pss = -1, exitMs = -1;
  int threads = 0;
  std::map<QString, double> wakeupsByName, cpuByName;
  QString loadStart, loadIdle, loadExit;
};

Run runOnce(int idleSeconds, bool* ok) {
  Run r;
  *ok = false;
  QTemporaryDir home(QStringLiteral("/tmp/vx-bench-XXXXXX"));  // short: the socket path must fit a sockaddr_un
  if (!prepareHome(home.path())) return r;
  const QString socketPath = home.path() + QStringLiteral("/automation.sock");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_DOCUMENTS_DIR", home.path() + "/Documents");
  env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
  env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
  env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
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
  QByteArray out;
  QElapsedTimer t;
  std::vector<double> frames;  // ms since exec
  static const QRegularExpression frameLine(QStringLiteral("^\\s*([0-9.]+) qt\\.scenegraph\\.time\\.renderloop "));
  QByteArray partial;
  // VOXLINE_BENCH_SHOW_EXIT=1: the client's console lines after the SIGTERM, with the time since it.
  const bool showExit = qEnvironmentVariableIntValue("VOXLINE_BENCH_SHOW_EXIT") != 0;
  // VOXLINE_BENCH_SHOW_LOG=1: every console line up to then, with the time since the start.
  const bool showLog = qEnvironmentVariableIntValue("VOXLINE_BENCH_SHOW_LOG") != 0;
  qint64 exitAt = -1;
  QObject::connect(&client, &QProcess::readyRead, [&] {
    const QByteArray chunk = client.readAll();
    out += chunk;
    partial += chunk;
    const int last = partial.lastIndexOf('\n');
    if (last < 0) return;
    for (const QByteArray& line : partial.left(last).split('\n')) {
      if (showLog && exitAt < 0)
        std::fprintf(stderr, "%7.1f %s\n", t.nsecsElapsed() / 1e6, line.left(200).constData());
      if (showExit && exitAt >= 0 && !line.contains("renderloop"))
        std::fprintf(stderr, "  +%6.1f ms %s\n", (t.nsecsElapsed() - exitAt) / 1e6, line.left(200).constData());
      const auto m = frameLine.match(QString::fromUtf8(line));
      if (m.hasMatch()) frames.push_back(m.captured(1).toDouble() * 1000);
      if (r.registeredMs < 0 && line.contains("registrationStateChanged: state:REGISTERED")) r.registeredMs = t.nsecsElapsed() / 1e6;
    }
    partial = partial.mid(last + 1);
  });
  r.loadStart = loadAverage();
  t.start();
  // VOXLINE_BENCH_CLIENT: another build of the client (to compare two side by side).
  const QString bin = qEnvironmentVariableIsEmpty("VOXLINE_BENCH_CLIENT") ? QStringLiteral(VOXLINE_CLIENT_BIN)
                                                                          : qEnvironmentVariable("VOXLINE_BENCH_CLIENT");
  client.start(bin, {});
  if (!client.waitForStarted(10000)) return r;
  const qint64 pid = client.processId();
  // The main page's header shown, polled every 10 ms until then.
  QLocalSocket socket;
  double headerAt = -1;
  QElapsedTimer limit;
  limit.start();
  while (headerAt < 0 && limit.elapsed() < 30000 && client.state() == QProcess::Running) {
    if (ask(socket, socketPath, {{"op", "read"}, {"name", "coreHeader"}}).value("shown").toBool())
      headerAt = t.nsecsElapsed() / 1e6;
    else
      idle(10);
  }
  socket.abort();
  const bool registered = testing_support::waitUntil([&] { return r.registeredMs >= 0; }, 30000);
  idle(300);  // the frame log of the header's frame
  if (!frames.empty()) r.firstFrameMs = frames.front();
  for (double f : frames)
    if (headerAt >= 0 && f >= headerAt - 10) {  // the frame that drew it, within one poll
      r.mainPaintMs = f;
      break;
    }
  if (registered && headerAt >= 0) {
    idle(10000);  // the start's work, the first checks and the badge counts are over
    r.loadIdle = loadAverage();
    const auto before = threadsOf(pid);
    const long ticksBefore = processTicks(pid);
    QElapsedTimer wall;
    wall.start();
    idle(idleSeconds * 1000);
    const auto after = threadsOf(pid);
    const long ticksAfter = processTicks(pid);
    const double seconds = wall.nsecsElapsed() / 1e9;
    const long hz = sysconf(_SC_CLK_TCK);
    long switches = 0;
    for (const auto& [tid, a] : after) {
      const auto b = before.find(tid);
      const ThreadUse bu = b == before.end() ? ThreadUse{} : b->second.second;
      switches += a.second.switches - bu.switches;
      r.wakeupsByName[a.first] += (a.second.switches - bu.switches) / seconds;
      r.cpuByName[a.first] += 100.0 * (a.second.ticks - bu.ticks) / hz / seconds;
    }
    r.wakeupsPerSecond = switches / seconds;
    r.cpuPercent = 100.0 * (ticksAfter - ticksBefore) / hz / seconds;
    r.threads = int(after.size());
    r.pss = pssMb(pid);
  }
  r.loadExit = loadAverage();
  QElapsedTimer exitClock;
  exitClock.start();
  exitAt = t.nsecsElapsed();
  ::kill(static_cast<pid_t>(pid), SIGTERM);  // our own child, by its PID
  // VOXLINE_BENCH_EXIT_STACKS=<ms>: every thread's stack that long after the SIGTERM (what the end waits for).
  if (const int stacksAt = qEnvironmentVariableIntValue("VOXLINE_BENCH_EXIT_STACKS"); stacksAt > 0) {
    idle(stacksAt);
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"), QStringLiteral("-ex"),
                                      QStringLiteral("thread apply all bt 25")});
    gdb.waitForFinished(60000);
    std::fprintf(stderr, "%s\n", gdb.readAll().constData());
  }
  if (client.waitForFinished(20000)) r.exitMs = exitClock.nsecsElapsed() / 1e6;
  else client.kill();
  client.waitForFinished();
  if (!registered || headerAt < 0) {
    std::fprintf(stderr, "%s\n", out.right(3000).constData());
    return r;
  }
  *ok = true;
  return r;
}

void BM_SignedInClientProcess(benchmark::State& state) {
  const int runs = std::max(1, qEnvironmentVariableIntValue("VOXLINE_BENCH_RUNS") ? qEnvironmentVariableIntValue("VOXLINE_BENCH_RUNS") : 3);
  const int idleSeconds = qEnvironmentVariableIntValue("VOXLINE_BENCH_IDLE_S") ? qEnvironmentVariableIntValue("VOXLINE_BENCH_IDLE_S") : 20;
  std::vector<double> first, paint, reg, cpu, wake, pss, threads, exitMs;
  std::map<QString, std::vector<double>> wakeByName, cpuByName;
  for (auto _ : state) {
    for (int i = 0; i < runs; ++i) {
      bool ok = false;
      const Run r = runOnce(idleSeconds, &ok);
      if (!ok) {
        state.SkipWithError("the client did not reach its registered main page");
        return;
      }
      std::fprintf(stderr,
                   "run %d: first frame %.0f ms, main page painted %.0f ms, REGISTER 200 %.0f ms (load %s); "
                   "idle %.3f %% CPU, %.2f wake-ups/s, %d threads, PSS %.1f MB (load %s); SIGTERM to exit %.0f ms (load %s)\n",
                   i + 1, r.firstFrameMs, r.mainPaintMs, r.registeredMs, qPrintable(r.loadStart), r.cpuPercent,
                   r.wakeupsPerSecond, r.threads, r.pss, qPrintable(r.loadIdle), r.exitMs, qPrintable(r.loadExit));
      first.push_back(r.firstFrameMs);
      paint.push_back(r.mainPaintMs);
      reg.push_back(r.registeredMs);
      cpu.push_back(r.cpuPercent);
      wake.push_back(r.wakeupsPerSecond);
      pss.push_back(r.pss);
      threads.push_back(r.threads);
      exitMs.push_back(r.exitMs);
      for (const auto& [name, v] : r.wakeupsByName) wakeByName[name].push_back(v);
      for (const auto& [name, v] : r.cpuByName) cpuByName[name].push_back(v);
    }
    state.SetIterationTime(1);
  }
  std::vector<std::pair<double, QString>> top;
  for (const auto& [name, v] : wakeByName) top.emplace_back(median(v), name);
  std::sort(top.rbegin(), top.rend());
  std::fprintf(stderr, "idle, median by thread name: wake-ups/s, %% CPU\n");
  for (const auto& [rate, name] : top)
    if (rate >= 0.05) std::fprintf(stderr, "  %-24s %7.2f %7.3f\n", qPrintable(name), rate, median(cpuByName[name]));
  state.counters["exec_to_first_frame_ms"] = median(first);
  state.counters["exec_to_main_page_painted_ms"] = median(paint);
  state.counters["exec_to_register_200_ms"] = median(reg);
  state.counters["idle_cpu_percent"] = median(cpu);
  state.counters["idle_wakeups_per_s"] = median(wake);
  state.counters["threads"] = median(threads);
  state.counters["pss_mb"] = median(pss);
  state.counters["sigterm_to_exit_ms"] = median(exitMs);
  QFile f(QStringLiteral("/proc/loadavg"));
  state.counters["load_avg_1min"] = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}
BENCHMARK(BM_SignedInClientProcess)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
  o.runtimeDir = k.runtimeDir();  // one CA for the service and the registrar
  testing_support::LocalService s(o);
  kamailio = &k;
  service = &s;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  service = nullptr;
  kamailio = nullptr;
  return 0;
}
