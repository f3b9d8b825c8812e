// The client's agent against the local Kamailio on loopback with a STUN
// server that never answers (a machine that cannot reach its STUN servers):
// from "place call" to the INVITE on the wire, with the offer gathered ahead
// (what the client does) and without it (the gathering cap); and from the
// agent's start to its REGISTER answered 200.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>

#include "../../tests/webrtc/media_agent.h"

namespace {

// Set by main once the server runs and cleared before it returns; the fixture stays owned by main,
// and the benchmarks use it without a null check.
testing_support::KamailioFixture* kamailio = nullptr;
QUdpSocket* silentStun = nullptr;

// Reads the port at call time because main binds the socket to port 0 and the system picks the
// number, so the socket must be bound before this runs.
sip::MediaOptions stunOptions() {
  sip::MediaOptions o;
  o.iceServers = {QStringLiteral("stun:127.0.0.1:%1").arg(silentStun->localPort())};
  return o;
}

// Times each call from ua->call() to the first INVITE seen in messageSent. Gathering ahead happens
// before the clock starts, so only what the call itself still has to wait for is counted.
void placeCalls(benchmark::State& state, bool gatheredAhead) {
  MediaAgent caller(440), callee(660);
  if (!caller.startAndRegister(*kamailio, "101") || !callee.startAndRegister(*kamailio, "102")) {
    state.SkipWithError("registration failed");
    return;
  }
  // The callee answers by itself as soon as a call reports Progress, so that the caller can reach
  // CONFIRMED.
  callee.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, sip::CallState s) {
    if (s == sip::CallState::Progress) call->answer({});
  };
  const sip::MediaOptions options = stunOptions();
  QElapsedTimer t;
  // -1 means no INVITE seen in this round. The check in the slot keeps the first time, so a
  // repeated INVITE does not replace it.
  double inviteMs = -1;
  QObject::connect(caller.ua.get(), &sip::UserAgent::messageSent, [&](const QByteArray& data) {
    if (inviteMs < 0 && data.startsWith("INVITE ")) inviteMs = t.nsecsElapsed() / 1e6;
  });
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    if (gatheredAhead) {
      caller.engine.prepareOffer(options);
      testing_support::waitUntil([&] { return caller.engine.hasPreparedOffer(); }, 10000);
    } else {
      // Without this, an offer left prepared could be used and the gathering wait would vanish
      // from the figure.
      caller.engine.dropPreparedOffer();
    }
    // Both recorders still hold the previous round's CONFIRMED and ENDED, which must not satisfy
    // this round's waits.
    caller.recorder.reports.clear();
    callee.recorder.reports.clear();
    inviteMs = -1;
    t.start();
    auto call = caller.ua->call("102", {}, options);
    if (!call || !testing_support::waitUntil([&] { return inviteMs >= 0; }, 10000)) {
      state.SkipWithError("no INVITE");
      break;
    }
    // Manual time is in seconds: an INVITE after 250 ms is reported as 0.25. Confirming and
    // hanging up stay outside it.
    state.SetIterationTime(inviteMs / 1e3);
    total += inviteMs;
    ++n;
    caller.recorder.waitFor(siptest::Report::Call, "CONFIRMED");
    call->hangup();
    // Lets the callee finish this call before the next round places another.
    callee.recorder.waitFor(siptest::Report::Call, "ENDED");
  }
  // Only rounds that reached the wire are counted; if none did, the counter is left out and
  // nothing is divided by zero.
  if (n > 0) state.counters["invite_on_wire_ms"] = total / n;
}

// An incoming INVITE to our 200 OK with the STUN server in the answering
// options: before the engine learned that it never answers (the gathering
// cap) and after the gathering made ahead learned it (host candidates only).
void answerCalls(benchmark::State& state, bool learned) {
  MediaAgent caller(440), callee(660);
  if (!caller.startAndRegister(*kamailio, "101") || !callee.startAndRegister(*kamailio, "102")) {
    state.SkipWithError("registration failed");
    return;
  }
  const sip::MediaOptions options = stunOptions();
  // Only the callee's answer carries the silent STUN server; the options are copied into the
  // handler, which runs later from the event loop.
  callee.recorder.onCall = [options](const std::shared_ptr<sip::Call>& call, sip::CallState s) {
    if (s == sip::CallState::Progress && call->direction() == sip::CallDirection::Incoming) call->answer(options);
  };
  QElapsedTimer t;
  double answerMs = -1;
  QObject::connect(callee.ua.get(), &sip::UserAgent::messageReceived, [&](const QByteArray& data) {
    // The clock starts when the INVITE reaches the callee, so the caller's own gathering is not
    // part of the figure.
    if (data.startsWith("INVITE ")) t.start();
  });
  QObject::connect(callee.ua.get(), &sip::UserAgent::messageSent, [&](const QByteArray& data) {
    // A 200 also answers other requests such as REGISTER. The CSeq header of this one ends in the
    // method, as in "CSeq: 1 INVITE", which tells them apart.
    if (answerMs < 0 && data.startsWith("SIP/2.0 200") && data.contains(" INVITE\r\n")) answerMs = t.nsecsElapsed() / 1e6;
  });
  if (learned) {
    callee.engine.prepareOffer(options);  // waits the whole cap once: that is how it learns
    testing_support::waitUntil([&] { return callee.engine.hasPreparedOffer(); }, 10000);
  }
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    if (!learned) callee.engine.dropPreparedOffer();
    answerMs = -1;
    caller.recorder.reports.clear();
    auto call = caller.ua->call("102", {}, {});
    if (!call || !testing_support::waitUntil([&] { return answerMs >= 0; }, 10000)) {
      state.SkipWithError("no answer");
      break;
    }
    state.SetIterationTime(answerMs / 1e3);
    total += answerMs;
    ++n;
    caller.recorder.waitFor(siptest::Report::Call, "CONFIRMED");
    call->hangup();
    callee.recorder.waitFor(siptest::Report::Call, "ENDED");
  }
  if (n > 0) state.counters["answer_on_wire_ms"] = total / n;
}

void BM_InviteOnTheWire_GatheredAhead(benchmark::State& state) { placeCalls(state, true); }
void BM_InviteOnTheWire_GatheringCap(benchmark::State& state) { placeCalls(state, false); }
void BM_AnswerOnTheWire_Learned(benchmark::State& state) { answerCalls(state, true); }
void BM_AnswerOnTheWire_NotLearned(benchmark::State& state) { answerCalls(state, false); }

// Every round builds a fresh agent, since registering is what is measured; its construction comes
// before the clock starts.
void BM_StartToRegistered(benchmark::State& state) {
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    MediaAgent agent(440);
    QElapsedTimer t;
    t.start();
    if (!agent.startAndRegister(*kamailio, "103")) {
      state.SkipWithError("registration failed");
      break;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    state.SetIterationTime(ms / 1e3);
    total += ms;
    ++n;
    agent.ua->stop();
    testing_support::spin(200);
  }
  if (n > 0) state.counters["register_200_ms"] = total / n;
}

BENCHMARK(BM_InviteOnTheWire_GatheredAhead)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InviteOnTheWire_GatheringCap)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerOnTheWire_Learned)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
// One round only: answering makes the engine wait on the silent server, so a second round would no
// longer start unlearned.
BENCHMARK(BM_AnswerOnTheWire_NotLearned)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToRegistered)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  QUdpSocket stun;  // takes the requests, answers nothing
  if (!stun.bind(QHostAddress::LocalHost, 0)) return 1;
  silentStun = &stun;
  testing_support::KamailioFixture k(demoUsersFile());
  if (!k.start()) {
    std::fprintf(stderr, "kamailio: %s\n", qPrintable(k.lastError()));
    return 1;
  }
  k.trustCa();
  // Must be set before the benchmarks run, as they dereference it.
  kamailio = &k;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kamailio = nullptr;
  return 0;
}
