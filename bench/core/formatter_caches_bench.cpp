// The phone-number formatter and the five-second caches on their hot paths.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "app/app_logs.h"
#include "phone_number_mask/phone_number_mask.h"
#include "services/callback_cache.h"
#include "services/multi_callback_cache.h"
#include "services/transformer_helper.h"

namespace {

const QStringList& sampleNumbers() {
  static const QStringList numbers = {
      QStringLiteral("+380501234567"), QStringLiteral("12125551234"),   QStringLiteral("89161234567"),
      QStringLiteral("447700123456"),  QStringLiteral("+49 30 1234567"), QStringLiteral("0123456789"),
      QStringLiteral("17671234567"),   QStringLiteral("+262269123456"), QStringLiteral("74951234567"),
      QStringLiteral("+359 2 123 4567")};
  return numbers;
}

void BM_PhoneNumberMaskApply(benchmark::State& state) {
  const PhoneNumberMask mask(QStringLiteral("+### ### #### ####"));
  qsizetype i = 0;
  for (auto _ : state) {
    auto r = mask.apply(sampleNumbers().at(i++ % sampleNumbers().size()));
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhoneNumberMaskApply);

void BM_PrettyDirection(benchmark::State& state) {
  qsizetype i = 0;
  for (auto _ : state) {
    auto r = TransformerHelper::prettyDirectionTransformer(sampleNumbers().at(i++ % sampleNumbers().size()));
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrettyDirection);

QCoro::Task<QList<int>> fetchList() { co_return QList<int>(500, 7); }

void onList(const QList<int>&) {}

// The same screen callback on every read, as a screen's state machine passes it.
template <class Cache>
QCoro::Task<> readInto(Cache& cache, qsizetype* size) {
  const QList<int> v = co_await cache.get(fetchList, UpdateCallback<QList<int>>(onList).setIdentity("screen"));
  *size = v.size();
}

// A read of a held, fresh value: answered without a fetch or a turn of the event loop.
template <class Cache>
void BM_CacheHit(benchmark::State& state) {
  Cache cache;
  qsizetype size = 0;
  { auto t = readInto(cache, &size); }
  while (size == 0) QCoreApplication::processEvents();
  for (auto _ : state) {
    size = 0;
    auto t = readInto(cache, &size);
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_CacheHit<CallbackCache<QList<int>>>);
BENCHMARK(BM_CacheHit<MultiCallbackCache<QList<int>>>);

// An empty cache: one fetch, its result handed to the reader through the event loop.
void BM_CallbackCacheColdRead(benchmark::State& state) {
  CallbackCache<QList<int>> cache;
  for (auto _ : state) {
    cache.dispose();
    qsizetype size = 0;
    auto t = readInto(cache, &size);
    while (size == 0) QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_CallbackCacheColdRead);

// What every read pays for its "get" line while debug mode keeps it from being written.
void BM_LogLineOutsideDebugMode(benchmark::State& state) {
  for (auto _ : state) AppLogs::d("CallbackCache", QStringLiteral("get"));
}
BENCHMARK(BM_LogLineOutsideDebugMode);

// The same with an object as its tag, the way state machines and services log.
void BM_LogLineObjectTagOutsideDebugMode(benchmark::State& state) {
  CallbackCache<QList<int>> cache;
  for (auto _ : state) AppLogs::d(&cache, QStringLiteral("get"));
}
BENCHMARK(BM_LogLineObjectTagOutsideDebugMode);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The logger as in a release start: outside debug mode no line is written.
  { auto t = appLogs().ensureInitialized(); }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
