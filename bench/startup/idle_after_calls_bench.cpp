// The signed-in client as a process before and after its calls: idle on the
// Dialer for VOXLINE_BENCH_IDLE_S seconds (default 30), three echo calls to 900
// placed and hung up through the dial pad and the call screen (each
// VOXLINE_BENCH_CALL_S seconds long, default 5), then, VOXLINE_BENCH_SETTLE_S
// seconds (default 5) after the last, idle on the Dialer again for as long.
// Each idle spell gives the process's wake-ups a second (the context switches
// of every thread, from /proc/<pid>/task), its threads, the frames the scene
// graph drew a second and its CPU as % of one core, and the threads that wake
// most by name. A still Dialer should cost after the calls what it cost
// before them. The machine is shared: read the figures with the load average
// printed beside them. VOXLINE_BENCH_CLIENT runs another client binary (the
// release build's, for figures a user would see).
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

struct Spell {
  double cpuPercent = -1, wakeupsPerSecond = -1, framesPerSecond = -1;
  int threads = 0;
  std::map<QString, double> wakeupsByName;
  QString load;
};

// One idle spell of the running client: its figures from /proc and the frames logged meanwhile.
Spell measure(qint64 pid, int seconds, const std::vector<double>& frames) {
  Spell s;
  const size_t framesBefore = frames.size();
  const IdleUse u = measureIdle(pid, seconds * 1000 + 200);  // and the last frame lines still on their way
  s.wakeupsPerSecond = u.wakeupsPerSecond;
  s.wakeupsByName = u.wakeupsByName;
  s.cpuPercent = u.cpuPercent;
  s.threads = u.threads;
  const double elapsed = u.seconds;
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
  // The media library checks each network port of a call once, up to about a
  // minute after the call's connections went (its delayed "destroy if dead"
  // tasks): a few wake-ups of vx-rtc that end by themselves. A settle of 60 s
  // measures after them.
  const int settleSeconds = qEnvironmentVariableIsSet("VOXLINE_BENCH_SETTLE_S") ? qEnvironmentVariableIntValue("VOXLINE_BENCH_SETTLE_S") : 5;
  for (auto _ : state) {
    QTemporaryDir home(QStringLiteral("/tmp/vx-bench-XXXXXX"));  // short: the socket path must fit a sockaddr_un
    if (!prepareHome(home.path(), world->kamailio().address())) {
      state.SkipWithError("no home");
      return;
    }
    const QString socketPath = home.path() + QStringLiteral("/automation.sock");
    QProcessEnvironment env =
        clientEnvironment(home.path(), world->service().configFile(), qEnvironmentVariableIntValue("VOXLINE_BENCH_OFFSCREEN") != 0);
    addAutomationAndFrameLog(env, socketPath);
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
        idle(settleSeconds * 1000);  // the call's own end (BYE answered, the screen closed, the sound released)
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
  return runBenchmarks(argc, argv, VOXLINE_SOURCE_DIR_DEFAULT, VOXLINE_BINARY_DIR_DEFAULT, /*withMediaPeer=*/true, world);
}
