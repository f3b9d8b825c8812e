// Parsing and serializing a typical INVITE as it arrives from the registrar
// (Record-Route, Via with rport/received, telephony headers, an SDP offer).
#include <benchmark/benchmark.h>

#include "sip/message.h"
#include "sip_samples.h"

namespace {

QByteArray typicalInvite() { return sipbench::samples().front().wire; }

void BM_ParseInvite(benchmark::State& state) {
  const QByteArray wire = typicalInvite();
  for (auto _ : state) benchmark::DoNotOptimize(sip::Message::parse(wire));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * wire.size());
}
BENCHMARK(BM_ParseInvite);

void BM_SerializeInvite(benchmark::State& state) {
  const sip::Message m = sip::Message::parse(typicalInvite());
  for (auto _ : state) benchmark::DoNotOptimize(m.serialize());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SerializeInvite);

void BM_ParseAndSerializeInvite(benchmark::State& state) {
  const QByteArray wire = typicalInvite();
  for (auto _ : state) benchmark::DoNotOptimize(sip::Message::parse(wire).serialize());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndSerializeInvite);

// What the agent reads of an incoming INVITE besides the raw parse.
void BM_ParseInviteWithViews(benchmark::State& state) {
  const QByteArray wire = typicalInvite();
  for (auto _ : state) {
    const sip::Message m = sip::Message::parse(wire);
    benchmark::DoNotOptimize(m.nameAddrs(u"Record-Route"));
    benchmark::DoNotOptimize(m.nameAddrs(u"Contact"));
    benchmark::DoNotOptimize(m.header(u"X-Uniqueid"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseInviteWithViews);

}  // namespace

BENCHMARK_MAIN();
