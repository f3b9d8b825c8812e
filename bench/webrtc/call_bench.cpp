// Call set-up times and the CPU cost of one call, both sides in one process
// on loopback with test devices (tone in, meter out).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cmath>
#include <exception>
#include <functional>
#include <optional>

#include "vxrtc/engine.h"
#include "vxrtc/test_audio.h"

namespace {

// Runs the event loop idle for ms (no busy spinning: its CPU is measured).
void idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

template <class T>
T run(QCoro::Task<T> task) {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  auto wrapper = [](QCoro::Task<T> t, std::optional<T>& v, std::exception_ptr& e, bool& d) -> QCoro::Task<> {
    try {
      v.emplace(co_await std::move(t));
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
  };
  auto w = wrapper(std::move(task), value, error, done);
  waitUntil([&] { return done; }, 30000);
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

void runVoid(QCoro::Task<> task) {
  auto wrap = [](QCoro::Task<> t) -> QCoro::Task<bool> {
    co_await std::move(t);
    co_return true;
  };
  run(wrap(std::move(task)));
}

vxrtc::EngineOptions testOptions(std::shared_ptr<vxrtc::TestAudio> audio) {
  vxrtc::EngineOptions o;
  o.testAudio = std::move(audio);
  o.allowLoopback = true;
  return o;
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// "Place call" to the SDP offer ready for the INVITE (ICE gathering complete),
// to both sides connected (ICE + DTLS-SRTP), and to the callee hearing the caller's tone.
void BM_CallSetup(benchmark::State& state) {
  auto audioA = std::make_shared<vxrtc::TestAudio>(440);
  auto audioB = std::make_shared<vxrtc::TestAudio>(660);
  vxrtc::Engine engineA(testOptions(audioA)), engineB(testOptions(audioB));
  double offerMs = 0, connectedMs = 0, heardMs = 0;
  for (auto _ : state) {
    audioB->meter.reset();
    QElapsedTimer t;
    t.start();
    auto a = engineA.createCallSession({});
    auto b = engineB.createCallSession({});
    const QString offer = run(a->createOffer());
    offerMs += t.nsecsElapsed() / 1e6;
    const QString answer = run(b->createAnswer(offer));
    runVoid(a->setRemoteAnswer(answer));
    if (!waitUntil([&] { return a->isConnected() && b->isConnected(); }, 10000)) state.SkipWithError("no connection");
    connectedMs += t.nsecsElapsed() / 1e6;
    if (!waitUntil([&] { return std::abs(audioB->meter.dominantFrequency(100) - 440) <= 15; }, 10000))
      state.SkipWithError("no audio");
    heardMs += t.nsecsElapsed() / 1e6;
    state.SetIterationTime(t.nsecsElapsed() / 1e9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["offer_ms"] = offerMs / n;
  state.counters["connected_ms"] = connectedMs / n;
  state.counters["audio_heard_ms"] = heardMs / n;
}
BENCHMARK(BM_CallSetup)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// CPU of one established call over 10 s (both engines, both directions,
// Opus); the argument switches echo cancellation, noise suppression and gain control.
void BM_CallCpu10s(benchmark::State& state) {
  auto audioA = std::make_shared<vxrtc::TestAudio>(440);
  auto audioB = std::make_shared<vxrtc::TestAudio>(660);
  auto optionsA = testOptions(audioA), optionsB = testOptions(audioB);
  optionsA.audioProcessing = optionsB.audioProcessing = state.range(0) != 0;
  vxrtc::Engine engineA(optionsA), engineB(optionsB);
  auto a = engineA.createCallSession({});
  auto b = engineB.createCallSession({});
  runVoid(a->setRemoteAnswer(run(b->createAnswer(run(a->createOffer())))));
  waitUntil([&] { return a->isConnected() && b->isConnected(); }, 10000);
  idle(1000);  // settle
  for (auto _ : state) {
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    idle(10000);
    const double wall = t.nsecsElapsed() / 1e9;
    state.SetIterationTime(wall);
    state.counters["cpu_percent_of_one_core"] = 100.0 * (cpuSeconds() - cpu0) / wall;
  }
}
BENCHMARK(BM_CallCpu10s)->ArgName("processing")->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
