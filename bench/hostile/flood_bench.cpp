// Floods of calls from strangers at a real, signed-in client process (line
// 101 through a Kamailio of its own): 10 and 50 INVITEs a second for 10 s,
// each call ringing 2 s before its CANCEL. Reports how long the client's UI
// thread took to answer through the automation socket (median, 99th
// percentile, slowest), its resident memory before, at most and after, the
// calls answered 486, and how soon after the flood its CPU use was back at
// idle. The machine's load average stands beside the figures. The client
// draws on the display when there is one, else off screen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>

#include "flood_run.h"
#include "local_service.h"

namespace {

testing_support::KamailioFixture* kamailio = nullptr;
testing_support::ClientProcess* client = nullptr;
QTemporaryDir* work = nullptr;
int runs = 0;

double loadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void BM_CallFlood(benchmark::State& state) {
  const int rate = int(state.range(0));
  for (auto _ : state) {
    // Settled on the main page before each flood.
    testing_support::waitUntil([] { return !client->shown(QStringLiteral("callBarRinging")); }, 15000);
    testing_support::spin(3000);
    const hostile::FloodFigures f =
        hostile::flood(*client, *kamailio, work->path() + QStringLiteral("/run%1").arg(++runs), rate, 10, 2000);
    state.SetIterationTime(double(f.floodMs) / 1000.0);
    state.counters["calls"] = f.calls;
    state.counters["refused_486"] = f.refused;
    state.counters["answer_p50_ms"] = double(f.percentile(0.5));
    state.counters["answer_p99_ms"] = double(f.percentile(0.99));
    state.counters["answer_slowest_ms"] = double(f.slowest());
    state.counters["rss_idle_mb"] = f.idleMb;
    state.counters["rss_largest_mb"] = f.largestMb;
    state.counters["rss_after_mb"] = f.afterMb;
    state.counters["idle_after_ms"] = double(f.idleAfterMs);
    state.counters["load_average"] = loadAverage();
    if (f.exitCode != 0) std::fprintf(stderr, "sipp ended with %d:\n%s\n", f.exitCode, qPrintable(f.sippOutput));
  }
}

BENCHMARK(BM_CallFlood)->Arg(10)->Arg(50)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR")) qputenv("VOXLINE_BINARY_DIR", VOXLINE_BINARY_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Memory the client frees goes back at once: under AddressSanitizer its quarantine would
  // otherwise hold up to 256 MB of freed blocks, which reads as growth.
  qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":quarantine_size_mb=16");
  testing_support::KamailioFixture k(demoUsersFile());
  if (!k.start()) {
    std::fprintf(stderr, "kamailio: %s\n", qPrintable(k.lastError()));
    return 1;
  }
  kamailio = &k;
  testing_support::LocalService::Options o;
  o.runtimeDir = k.runtimeDir();
  testing_support::LocalService service(o);
  QTemporaryDir dir;
  work = &dir;
  testing_support::ClientProcess c({QStringLiteral("olena.demo"), QStringLiteral("olena-demo-pw"), QStringLiteral("101"), 523},
                                   k.address(), service.configFile(), QStringLiteral("hostile_flood"));
  client = &c;
  if (!testing_support::waitUntil([] { return client->route() == "/core" && client->shown(QStringLiteral("avatarRing")); }, 90000)) {
    std::fprintf(stderr, "the client did not sign in:\n%s\n", qPrintable(c.output()));
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
