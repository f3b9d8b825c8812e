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

#include "signed_in_client.h"
#include "test_support.h"

namespace {

using namespace bench_support;

SignedInWorld* world = nullptr;

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double pssMb(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return statusField(f.readAll(), "Pss") / 1024.0;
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
  if (!prepareHome(home.path(), world->kamailio().address())) return r;
  const QString socketPath = home.path() + QStringLiteral("/automation.sock");
  QProcessEnvironment env = clientEnvironment(home.path(), world->service().configFile(), /*offscreen=*/true);
  addAutomationAndFrameLog(env, socketPath);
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
    const IdleUse u = measureIdle(pid, idleSeconds * 1000);
    r.wakeupsPerSecond = u.wakeupsPerSecond;
    r.wakeupsByName = u.wakeupsByName;
    r.cpuByName = u.cpuByName;
    r.cpuPercent = u.cpuPercent;
    r.threads = u.threads;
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
  return runBenchmarks(argc, argv, VOXLINE_SOURCE_DIR_DEFAULT, VOXLINE_BINARY_DIR_DEFAULT, /*withMediaPeer=*/false, world);
}
