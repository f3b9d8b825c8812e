// A call between two agents of ours through the local Kamailio on loopback,
// each with the media engine and a test device: from "place call" to the
// INVITE on the wire (the offer waits for ICE gathering), to the call
// confirmed, to media connected (ICE + DTLS-SRTP) and to the callee hearing
// the caller's tone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include "../../tests/webrtc/media_agent.h"

namespace {

testing_support::KamailioFixture* kamailio = nullptr;

void BM_SipCallSetup(benchmark::State& state) {
  MediaAgent caller(440), callee(660);
  if (!caller.startAndRegister(*kamailio, "101") || !callee.startAndRegister(*kamailio, "102")) {
    state.SkipWithError("registration failed");
    return;
  }
  callee.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, sip::CallState s) {
    if (s == sip::CallState::Progress) call->answer({});
  };
  QElapsedTimer t;
  double inviteMs = -1;
  QObject::connect(caller.ua.get(), &sip::UserAgent::messageSent, [&](const QByteArray& data) {
    if (inviteMs < 0 && data.startsWith("INVITE ")) inviteMs = t.nsecsElapsed() / 1e6;
  });
  double invite = 0, confirmed = 0, connected = 0, heard = 0;
  int n = 0;
  for (auto _ : state) {
    caller.recorder.reports.clear();
    callee.recorder.reports.clear();
    callee.audio->meter.reset();
    inviteMs = -1;
    t.start();
    auto call = caller.ua->call("102");
    if (!call || !caller.recorder.waitFor(siptest::Report::Call, "CONFIRMED")) {
      state.SkipWithError("no call");
      break;
    }
    confirmed += t.nsecsElapsed() / 1e6;
    auto in = callee.recorder.lastCall();
    testing_support::waitUntil([&] { return caller.session(call)->isConnected() && callee.session(in)->isConnected(); }, 10000);
    connected += t.nsecsElapsed() / 1e6;
    testing_support::waitUntil([&] { return std::abs(callee.audio->meter.dominantFrequency(100) - 440) <= 15; }, 10000);
    heard += t.nsecsElapsed() / 1e6;
    invite += inviteMs;
    state.SetIterationTime(t.nsecsElapsed() / 1e9);
    ++n;
    call->hangup();
    callee.recorder.waitFor(siptest::Report::Call, "ENDED");
  }
  if (n == 0) return;
  state.counters["invite_on_wire_ms"] = invite / n;
  state.counters["confirmed_ms"] = confirmed / n;
  state.counters["media_connected_ms"] = connected / n;
  state.counters["tone_heard_ms"] = heard / n;
}
BENCHMARK(BM_SipCallSetup)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  testing_support::KamailioFixture k(demoUsersFile());
  if (!k.start()) {
    std::fprintf(stderr, "kamailio: %s\n", qPrintable(k.lastError()));
    return 1;
  }
  k.trustCa();
  kamailio = &k;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kamailio = nullptr;
  return 0;
}
