// The client's start with a stored user, as a process against the local
// service and the local Kamailio: from the process start to its REGISTER
// answered 200 (the telephony machine's report of the registration, read
// from the client's console in debug mode), with a headless sound server. Every start has a fresh home
// with the same stored user; the client is ended by SIGTERM after each.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "signed_in_client.h"
#include "test_support.h"

namespace {

using namespace bench_support;

SignedInWorld* world = nullptr;

void BM_StartWithStoredUserToRegistered(benchmark::State& state) {
  // VOXLINE_BENCH_SHOW_LOG=1: every console line of the client with its milliseconds since the start.
  const bool showLog = qEnvironmentVariableIntValue("VOXLINE_BENCH_SHOW_LOG") != 0;
  double total = 0, best = 1e9;
  int n = 0;
  for (auto _ : state) {
    QTemporaryDir home;
    if (!prepareHome(home.path(), world->kamailio().address())) {
      state.SkipWithError("no home");
      break;
    }
    const QProcessEnvironment env = clientEnvironment(home.path(), world->service().configFile(), /*offscreen=*/true);
    QProcess client;
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray out;
    double ms = -1;
    QElapsedTimer t;
    QObject::connect(&client, &QProcess::readyRead, [&] {
      const QByteArray chunk = client.readAll();
      if (showLog) {
        for (const QByteArray& line : chunk.split('\n'))
          if (!line.isEmpty()) std::fprintf(stderr, "%7.1f %s\n", t.nsecsElapsed() / 1e6, line.left(160).constData());
      }
      out += chunk;
      if (ms < 0 && out.contains("registrationStateChanged: state:REGISTERED")) ms = t.nsecsElapsed() / 1e6;
    });
    t.start();
    client.start(VOXLINE_CLIENT_BIN, {});
    const bool registered = testing_support::waitUntil([&] { return ms >= 0; }, 30000);
    ::kill(static_cast<pid_t>(client.processId()), SIGTERM);
    if (!client.waitForFinished(20000)) client.kill();
    client.waitForFinished();
    if (!registered) {
      std::fprintf(stderr, "%s\n", out.right(3000).constData());
      state.SkipWithError("the client did not register");
      break;
    }
    state.SetIterationTime(ms / 1e3);
    total += ms;
    best = std::min(best, ms);
    ++n;
  }
  if (n == 0) return;
  state.counters["start_to_register_200_ms"] = total / n;
  state.counters["best_ms"] = best;
}
BENCHMARK(BM_StartWithStoredUserToRegistered)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarks(argc, argv, VOXLINE_SOURCE_DIR_DEFAULT, VOXLINE_BINARY_DIR_DEFAULT, /*withMediaPeer=*/false, world);
}
