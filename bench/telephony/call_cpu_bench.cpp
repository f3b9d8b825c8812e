// CPU of one established call on the client's side, as the client runs it:
// its SIP agent and media engine on a sound server (a headless PulseAudio
// with a null sink and a microphone made from its monitor), calling the
// media peer's echo (900, its own process) through the local Kamailio. The
// far end's CPU is not counted. Reported over 20 s of talk: the process's
// CPU (utime+stime of /proc/self/stat) as % of one core, its wake-ups (context
// switches) a second, and per thread name the CPU and wake-ups of the threads
// that cost most. The machine's load average is printed beside them: take
// the figure on an idle machine.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "../../tests/webrtc/media_agent.h"
#include "headless_pulse.h"
#include "local_service.h"
#include "media_peer_process.h"

namespace {

testing_support::KamailioFixture* kamailio = nullptr;

void idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct ThreadUse {
  long ticks = 0;     // utime + stime
  long wakeups = 0;   // voluntary + involuntary context switches
  int threads = 0;    // threads of this name
};

long statusField(const QByteArray& status, const char* name) {
  const int at = status.indexOf(name);
  if (at < 0) return 0;
  return status.mid(at + int(std::strlen(name))).trimmed().split('\n').first().trimmed().toLong();
}

// CPU ticks and wake-ups of every live thread of this process by its name.
std::map<QString, ThreadUse> threadUse() {
  std::map<QString, ThreadUse> out;
  for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString line = QString::fromLatin1(stat.readAll());
    const int open = line.indexOf(u'('), close = line.lastIndexOf(u')');
    if (open < 0 || close < 0) continue;
    const QStringList f = line.mid(close + 2).split(u' ');
    if (f.size() < 13) continue;
    QFile statusFile(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    const QByteArray status = statusFile.open(QIODevice::ReadOnly) ? statusFile.readAll() : QByteArray();
    ThreadUse& u = out[line.mid(open + 1, close - open - 1)];
    u.ticks += f[11].toLong() + f[12].toLong();  // utime + stime
    u.wakeups += statusField(status, "voluntary_ctxt_switches:") + statusField(status, "nonvoluntary_ctxt_switches:");
    ++u.threads;
  }
  return out;
}

// utime + stime of the whole process, threads that ended included.
long processTicks() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return f.size() > 12 ? f[11].toLong() + f[12].toLong() : 0;
}

QString loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

constexpr int kTalkMs = 20000;

void callCpu(benchmark::State& state, bool processing) {
  vxrtc::EngineOptions eo;
  eo.allowLoopback = true;
  eo.audioProcessing = processing;  // the client's default is on
  vxrtc::Engine engine(eo);
  if (!testing_support::waitUntil([&] { return engine.hasSoundServer(); }, 8000)) {
    state.SkipWithError("no sound server");
    return;
  }
  sip::UserAgent ua(&engine);
  siptest::Recorder recorder;
  ua.addListener(&recorder);
  auto s = siptest::settingsFor(*kamailio, QStringLiteral("101"), demoPassword(QStringLiteral("101")));
  s.iceServers.clear();
  ua.start(s);
  if (!recorder.waitFor(siptest::Report::Registration, QStringLiteral("REGISTERED"))) {
    state.SkipWithError("registration failed");
    return;
  }
  const long hz = sysconf(_SC_CLK_TCK);
  double percent = 0, wakeupsPerSecond = 0, seconds = 0;
  std::map<QString, ThreadUse> perThread;
  QString loadBefore, loadAfter;
  for (auto _ : state) {
    auto call = ua.call(QStringLiteral("900"), {}, {});
    if (!call || !recorder.waitFor(siptest::Report::Call, QStringLiteral("CONFIRMED"))) {
      state.SkipWithError("the echo did not answer");
      break;
    }
    idle(2000);  // settle: ICE, DTLS and the audio streams up
    if (!engine.isPlayingOnServer() || !engine.isRecordingOnServer()) {
      state.SkipWithError("call audio is not on the sound server");
      break;
    }
    loadBefore = loadAverage();
    const auto before = threadUse();
    const long ticksBefore = processTicks();
    QElapsedTimer wall;
    wall.start();
    idle(kTalkMs);
    const long ticksAfter = processTicks();
    const auto after = threadUse();
    seconds = wall.nsecsElapsed() / 1e9;
    loadAfter = loadAverage();
    long wakeups = 0;
    for (const auto& [name, u] : after) {
      const ThreadUse b = before.count(name) ? before.at(name) : ThreadUse{};
      ThreadUse& d = perThread[name];
      d.ticks += u.ticks - b.ticks;
      d.wakeups += u.wakeups - b.wakeups;
      d.threads = u.threads;
      wakeups += u.wakeups - b.wakeups;
    }
    percent = 100.0 * (ticksAfter - ticksBefore) / hz / seconds;
    wakeupsPerSecond = wakeups / seconds;
    state.SetIterationTime(seconds);
    call->hangup();
    recorder.waitFor(siptest::Report::Call, QStringLiteral("ENDED"));
  }
  state.counters["cpu_percent_of_a_core"] = percent;
  state.counters["wakeups_per_s"] = wakeupsPerSecond;
  if (seconds <= 0) return;
  std::vector<std::pair<long, QString>> top;
  for (const auto& [name, u] : perThread) top.emplace_back(u.ticks * 100000 + u.wakeups, name);
  std::sort(top.rbegin(), top.rend());
  std::fprintf(stderr, "processing %s, load average %s before, %s after; per thread name (count): cpu %%, wake-ups/s\n",
               processing ? "on" : "off", qPrintable(loadBefore), qPrintable(loadAfter));
  for (size_t i = 0; i < std::min<size_t>(top.size(), 14); ++i) {
    const ThreadUse& u = perThread[top[i].second];
    std::fprintf(stderr, "  %-22s (%d) %6.2f %7.1f\n", qPrintable(top[i].second), u.threads,
                 100.0 * u.ticks / hz / seconds, u.wakeups / seconds);
  }
  ua.removeListener(&recorder);
}

void BM_EstablishedCallCpu_ClientDefaults(benchmark::State& state) { callCpu(state, true); }
void BM_EstablishedCallCpu_NoAudioProcessing(benchmark::State& state) { callCpu(state, false); }

BENCHMARK(BM_EstablishedCallCpu_ClientDefaults)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EstablishedCallCpu_NoAudioProcessing)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR")) qputenv("VOXLINE_BINARY_DIR", VOXLINE_BINARY_DIR_DEFAULT);
  const QString sink = QStringLiteral("module-null-sink sink_name=speakers rate=48000");
  const QString mic = QStringLiteral("module-remap-source source_name=mic master=speakers.monitor");
  testing_support::HeadlessPulse pulse({sink, mic});
  if (!pulse.isRunning()) {
    std::fprintf(stderr, "no PulseAudio\n");
    return 1;
  }
  testing_support::KamailioFixture k(demoUsersFile());
  if (!k.start()) {
    std::fprintf(stderr, "kamailio: %s\n", qPrintable(k.lastError()));
    return 1;
  }
  k.trustCa();
  testing_support::LocalService::Options o;
  o.runtimeDir = k.runtimeDir();
  testing_support::LocalService service(o);
  testing_support::MediaPeerProcess peer(k, service, demoUsersFile());
  idle(3000);  // the peer registers its users
  kamailio = &k;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kamailio = nullptr;
  return 0;
}
