// CPU of one established call on the client's side, as the client runs it:
// its SIP agent and media engine on a sound server (a headless PulseAudio
// with a null sink and a microphone made from its monitor), calling the
// media peer's echo (900, its own process) through the local Kamailio. The
// far end's CPU is not counted. Reported as % of one core over 10 s of talk,
// with the threads that cost most.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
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

// CPU ticks of every thread of this process by its name.
std::map<QString, long> threadTicks() {
  std::map<QString, long> out;
  for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString line = QString::fromLatin1(stat.readAll());
    const int open = line.indexOf(u'('), close = line.lastIndexOf(u')');
    if (open < 0 || close < 0) continue;
    const QStringList f = line.mid(close + 2).split(u' ');
    if (f.size() < 13) continue;
    out[line.mid(open + 1, close - open - 1)] += f[11].toLong() + f[12].toLong();  // utime + stime
  }
  return out;
}

long processTicks() {
  long sum = 0;
  for (const auto& [name, t] : threadTicks()) sum += t;
  return sum;
}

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
  double percent = 0;
  std::map<QString, long> perThread;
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
    const auto before = threadTicks();
    QElapsedTimer wall;
    wall.start();
    idle(10000);
    const auto after = threadTicks();
    const double seconds = wall.nsecsElapsed() / 1e9;
    long ticks = 0;
    for (const auto& [name, t] : after) {
      const long d = t - (before.count(name) ? before.at(name) : 0);
      ticks += d;
      perThread[name] += d;
    }
    percent = 100.0 * ticks / hz / seconds;
    state.SetIterationTime(seconds);
    call->hangup();
    recorder.waitFor(siptest::Report::Call, QStringLiteral("ENDED"));
  }
  state.counters["cpu_percent_of_a_core"] = percent;
  std::vector<std::pair<long, QString>> top;
  for (const auto& [name, t] : perThread) top.emplace_back(t, name);
  std::sort(top.rbegin(), top.rend());
  QString line;
  for (size_t i = 0; i < std::min<size_t>(top.size(), 6); ++i)
    line += QStringLiteral("%1=%2%% ").arg(top[i].second).arg(100.0 * top[i].first / hz / 10.0, 0, 'f', 2);
  std::fprintf(stderr, "threads (processing %s): %s\n", processing ? "on" : "off", qPrintable(line));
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
