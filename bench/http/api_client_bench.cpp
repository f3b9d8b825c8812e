// ApiClient over real HTTPS to the local service, and the cost of masking
// secrets in logged data.
#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include "api/api_client.h"
#include "app/app_logs.h"
#include "api/log_mask.h"
#include "local_service.h"
#include "test_support.h"

using json = nlohmann::ordered_json;

static testing_support::LocalService* service = nullptr;

static void BM_RpcRoundTrip(benchmark::State& state) {
  ApiClient client;
  const QString url = service->url(QStringLiteral("/rpc/backend"));
  const json params = {{"login", "101"}, {"items", json::array({1, 2, 3, 4, 5})}};
  for (auto _ : state) {
    ApiResponse r = testing_support::run(client.rpc(QStringLiteral("service.echo"), url, params));
    benchmark::DoNotOptimize(r.data);
  }
}
BENCHMARK(BM_RpcRoundTrip)->Unit(benchmark::kMicrosecond);

static void BM_LogMaskSignInParams(benchmark::State& state) {
  const json data = {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", "zvxApplicationAuthSips"},
                     {"params", {{"timestamp", 1700000000}, {"sips", {"101", "102"}}, {"data", {{"login", "a@b.c"}, {"password", "secret"}}}}}};
  for (auto _ : state) benchmark::DoNotOptimize(log_mask::data(data));
}
BENCHMARK(BM_LogMaskSignInParams);

static void BM_LogMaskUrl(benchmark::State& state) {
  const QString url = QStringLiteral("https://127.0.0.1:18443/api/calls?auth-key=abcdef&date_from=2024-01-01&limit=50");
  for (auto _ : state) benchmark::DoNotOptimize(log_mask::url(url));
}
BENCHMARK(BM_LogMaskUrl);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR"))
    qputenv("VOXLINE_BINARY_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath().toUtf8());
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  // The logger as in a shipped build (outside debug mode it writes nothing),
  // so that the round trip measures the request and not printing.
  { auto logs = appLogs().ensureInitialized(); }
  testing_support::LocalService s;
  s.trustCa();
  service = &s;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  service = nullptr;
  return 0;
}
