// Five-second caches and the debouncer, on the real event loop with a clock
// moved by hand.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "bloc/bloc.h"
#include "services/callback_cache.h"
#include "services/debouncer.h"
#include "services/multi_callback_cache.h"
#include "test_support.h"

using testing_support::run;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

// A fetch the test completes by hand; counts its starts.
struct ManualFetch {
  // Counts started fetches, whether they end, fail or stay open; the tests use it to tell a cached
  // answer from a new fetch.
  int calls = 0;
  std::vector<vx::Promise<int>> pending;
  std::function<QCoro::Task<int>()> fn() {
    return [this] { return start(this); };
  }
  // Static, with the object as a parameter: the coroutine frame then holds the pointer itself and
  // does not depend on the closure from fn(), which may be gone by the time the fetch resumes.
  static QCoro::Task<int> start(ManualFetch* self) {
    ++self->calls;
    self->pending.emplace_back();
    // Waits on a copy because a later emplace_back() may move the vector's elements. The copy
    // shares its result with the stored promise, so complete() still reaches it.
    vx::Promise<int> p = self->pending.back();
    const int value = co_await p;
    co_return value;
  }
  // Settles the newest fetch. One must have started before, since back() on an empty vector is
  // undefined; that is why the tests spin the loop first.
  void complete(int v) { pending.back().resolve(v); }
  void fail() { pending.back().reject(std::make_exception_ptr(std::runtime_error("fetch failed"))); }
};

// Time in milliseconds that stands still until a test adds to it. The function reads the field at
// each call, so "now += 3000" ages a cached value by three seconds at once.
struct Clock {
  qint64 now = 1'000'000;
  std::function<qint64()> fn() {
    return [this] { return now; };
  }
};

// Runs one read as a coroutine and keeps its outcome, so a test can go on while the read waits.
// done is set after success and failure alike; otherwise a wait for a failing read would only time
// out.
template <class Cache>
struct Reader {
  std::optional<int> value;
  QString error;
  bool done = false;
  // The fetch and the callback are taken by value, since the coroutine may still be suspended when
  // the caller's temporaries are gone.
  QCoro::Task<> read(Cache& cache, std::function<QCoro::Task<int>()> fetch, UpdateCallback<int> cb = {}) {
    try {
      value = co_await cache.get(std::move(fetch), std::move(cb));
    } catch (...) {
      error = vx::currentExceptionText();
    }
    done = true;
  }
};

// Fills an empty cache with a first fetched value.
template <class Cache>
void prime(Cache& cache, ManualFetch& fetch, int value) {
  Reader<Cache> r;
  auto t = r.read(cache, fetch.fn());
  // Gives the cache time to start the fetch; complete() needs a promise to settle.
  spin(10);
  fetch.complete(value);
  ASSERT_TRUE(waitUntil([&] { return r.done; }));
}

// A state machine that only needs to be open or closed.
struct Idle : bloc::ValueOf<Idle, bloc::State> {};
// Serves as the owner of member callbacks, so the tests can close or delete it and see whether its
// callback is still called.
class OwnerBloc : public bloc::Bloc<bloc::Event, bloc::State> {
 public:
  OwnerBloc() : Bloc(std::make_shared<const Idle>()) {}
  void onValue(const int& v) { values.push_back(v); }
  std::vector<int> values;
};

}  // namespace

TEST(CallbackCache, OverlappingReadsShareOneFetch) {
  CallbackCache<int> cache;
  ManualFetch fetch;
  Reader<CallbackCache<int>> a, b;
  auto ta = a.read(cache, fetch.fn());
  // Issued while the first read still waits. One fetch must serve both, so a single complete()
  // ends both reads.
  auto tb = b.read(cache, fetch.fn());
  spin(20);
  EXPECT_EQ(fetch.calls, 1);
  EXPECT_FALSE(a.done);
  fetch.complete(7);
  ASSERT_TRUE(waitUntil([&] { return a.done && b.done; }));
  EXPECT_EQ(a.value, 7);
  EXPECT_EQ(b.value, 7);
  EXPECT_EQ(cache.value(), 7);
}

TEST(CallbackCache, FreshValueThenBackgroundRefreshAfterFiveSeconds) {
  CallbackCache<int> cache;
  Clock clock;
  cache.setClock(clock.fn());
  ManualFetch fetch;
  // The value 1 is stored at clock time 1,000,000, and the ages below count from there.
  prime(cache, fetch, 1);

  // 3 s later: from the cache, no fetch, no callback.
  std::vector<int> updates;
  clock.now += 3000;
  EXPECT_EQ(run(cache.get(fetch.fn(), [&](const int& v) { updates.push_back(v); })), 1);
  EXPECT_EQ(fetch.calls, 1);
  // Exactly five seconds is not yet expired.
  clock.now += 2000;
  // The age is 3000 + 2000 = 5000 ms, right on the limit: the value expires only when it is older
  // than that.
  EXPECT_EQ(run(cache.get(fetch.fn(), [&](const int& v) { updates.push_back(v); })), 1);
  EXPECT_EQ(fetch.calls, 1);

  // 6 s after: the held value at once, one background fetch, then the callback.
  clock.now += 1000;
  EXPECT_EQ(run(cache.get(fetch.fn(), [&](const int& v) { updates.push_back(v); })), 1);
  // Records -v, so a wrongly called second callback would show as -2 in the list.
  EXPECT_EQ(run(cache.get(fetch.fn(), [&](const int& v) { updates.push_back(-v); })), 1);  // joins, no 2nd fetch
  EXPECT_EQ(fetch.calls, 2);
  fetch.complete(2);
  ASSERT_TRUE(waitUntil([&] { return !updates.empty(); }));
  // Leaves time for a second, unwanted callback to arrive before the list is compared.
  spin(10);
  EXPECT_EQ(updates, std::vector<int>{2});  // only the caller that started the refresh
  EXPECT_EQ(cache.value(), 2);
  // The age starts again.
  clock.now += 4000;
  // The refresh stored its value at 1,006,000, so the age is now 4000 ms. Counted from the first
  // fetch it would be 10,000 ms and a third fetch would start.
  EXPECT_EQ(run(cache.get(fetch.fn())), 2);
  EXPECT_EQ(fetch.calls, 2);
}

TEST(CallbackCache, FailedForegroundAndBackgroundFetches) {
  CallbackCache<int> cache;
  Clock clock;
  cache.setClock(clock.fn());
  ManualFetch fetch;
  Reader<CallbackCache<int>> r;
  auto t = r.read(cache, fetch.fn());
  spin(10);
  fetch.fail();
  ASSERT_TRUE(waitUntil([&] { return r.done; }));
  EXPECT_EQ(r.error, QStringLiteral("fetch failed"));  // reaches the caller
  EXPECT_FALSE(cache.value().has_value());

  prime(cache, fetch, 5);
  clock.now += 6000;
  bool called = false;
  EXPECT_EQ(run(cache.get(fetch.fn(), [&](const int&) { called = true; })), 5);
  // Fails the background refresh that the read above started. That read already has its answer of
  // 5, so the error has no caller to go to.
  fetch.fail();
  ASSERT_TRUE(waitUntil([&] { return !cache.value().has_value(); }));  // the old value is dropped
  EXPECT_FALSE(called);
  // The next read waits for a new fetch.
  Reader<CallbackCache<int>> r3;
  auto t3 = r3.read(cache, fetch.fn());
  spin(10);
  EXPECT_FALSE(r3.done);
  // The four fetches are the failed first one, the one from prime(), the failed refresh and the
  // one running now.
  EXPECT_EQ(fetch.calls, 4);
  fetch.complete(6);
  ASSERT_TRUE(waitUntil([&] { return r3.done; }));
  EXPECT_EQ(r3.value, 6);
}

TEST(CallbackCache, DisposeCancelsTheRunningFetchAndItsWaiters) {
  CallbackCache<int> cache;
  ManualFetch fetch;
  Reader<CallbackCache<int>> r;
  auto t = r.read(cache, fetch.fn());
  spin(10);
  cache.dispose();
  // The waiting read ends with an error at once; it does not hang until the fetch completes.
  ASSERT_TRUE(waitUntil([&] { return r.done; }));
  EXPECT_FALSE(r.value.has_value());
  EXPECT_FALSE(r.error.isEmpty());
  fetch.complete(9);  // the cancelled fetch ends later: nothing is stored
  spin(20);
  EXPECT_FALSE(cache.value().has_value());
  // After dispose the next read behaves like the first.
  Reader<CallbackCache<int>> r2;
  auto t2 = r2.read(cache, fetch.fn());
  spin(10);
  // The new read starts a fetch of its own and does not join the cancelled one.
  EXPECT_EQ(fetch.calls, 2);
  fetch.complete(3);
  ASSERT_TRUE(waitUntil([&] { return r2.done; }));
  EXPECT_EQ(r2.value, 3);
}

TEST(CallbackCache, CacheDroppedWhileItsFetchRuns) {
  // Declared outside the block, so the promise outlives the cache and can still be resolved after
  // it is gone.
  ManualFetch fetch;
  {
    auto cache = std::make_unique<CallbackCache<int>>();
    Reader<CallbackCache<int>> r;
    auto t = r.read(*cache, fetch.fn());
    spin(10);
    cache.reset();
    // Destroying the cache has to release its waiting reader just as dispose() does.
    ASSERT_TRUE(waitUntil([&] { return r.done; }));
  }
  fetch.complete(1);  // resolves into nothing; AddressSanitizer watches
  spin(20);
}

TEST(MultiCallbackCache, EveryWaitingCallerGetsTheFreshValueLastFirst) {
  MultiCallbackCache<int> cache;
  Clock clock;
  cache.setClock(clock.fn());
  ManualFetch fetch;
  prime(cache, fetch, 1);

  OwnerBloc screenA, screenB, screenC;
  auto cbA = UpdateCallback<int>::of(&screenA, &OwnerBloc::onValue);
  auto cbB = UpdateCallback<int>::of(&screenB, &OwnerBloc::onValue);
  auto cbC = UpdateCallback<int>::of(&screenC, &OwnerBloc::onValue);
  std::vector<char> order;
  // Each call builds a new function object, so two wrappers for the same screen could not be
  // recognised as equal. The identity made from the letter lets the cache hold the second 'a' only
  // once.
  auto tagged = [&](char who, UpdateCallback<int> inner) {
    return UpdateCallback<int>([&order, who, inner](const int& v) {
             order.push_back(who);
             inner(v);
           })
        .setIdentity(QByteArray(1, who));
  };
  EXPECT_EQ(run(cache.get(fetch.fn(), tagged('a', cbA))), 1);
  EXPECT_EQ(run(cache.get(fetch.fn(), tagged('b', cbB))), 1);
  EXPECT_EQ(run(cache.get(fetch.fn(), tagged('a', cbA))), 1);  // the same callback again: held once
  // These reads were answered from a fresh value, yet their callbacks are kept for the next
  // refresh, unlike in CallbackCache.
  EXPECT_EQ(cache.pendingCallbacks(), 2);
  clock.now += 6000;
  // This read finds the value 6 s old and starts the refresh. Its own callback joins the two
  // waiting ones and, being the newest, is called first.
  EXPECT_EQ(run(cache.get(fetch.fn(), tagged('c', cbC))), 1);
  EXPECT_EQ(fetch.calls, 2);
  fetch.complete(2);
  ASSERT_TRUE(waitUntil([&] { return cache.pendingCallbacks() == 0; }));
  EXPECT_EQ(order, (std::vector<char>{'c', 'b', 'a'}));
  EXPECT_EQ(screenA.values, std::vector<int>{2});
  EXPECT_EQ(screenC.values, std::vector<int>{2});
}

TEST(MultiCallbackCache, ClosedOwnersAndFailingCallbacks) {
  MultiCallbackCache<int> cache;
  Clock clock;
  cache.setClock(clock.fn());
  ManualFetch fetch;
  prime(cache, fetch, 1);

  OwnerBloc open, closed;
  auto deleted = std::make_unique<OwnerBloc>();
  std::vector<int> afterFailure;
  run(cache.get(fetch.fn(), UpdateCallback<int>::of(&open, &OwnerBloc::onValue)));
  run(cache.get(fetch.fn(), [&](const int& v) { afterFailure.push_back(v); }));
  // Callbacks run last first, so this one throws before the two registered above it get their
  // turn. That makes their values proof that the loop went on.
  run(cache.get(fetch.fn(), [](const int&) { throw std::runtime_error("screen failed"); }));
  run(cache.get(fetch.fn(), UpdateCallback<int>::of(&closed, &OwnerBloc::onValue)));
  run(cache.get(fetch.fn(), UpdateCallback<int>::of(deleted.get(), &OwnerBloc::onValue)));
  // Both owners go away after registering and before the refresh, so the cache has to check each
  // owner at the time of the call.
  closed.close();
  deleted.reset();
  clock.now += 6000;
  run(cache.get(fetch.fn()));
  fetch.complete(2);
  ASSERT_TRUE(waitUntil([&] { return cache.pendingCallbacks() == 0; }));
  EXPECT_EQ(open.values, std::vector<int>{2});
  EXPECT_EQ(afterFailure, std::vector<int>{2});  // the loop went on past the failing one
  EXPECT_TRUE(closed.values.empty());

  // dispose keeps the callback stack.
  run(cache.get(fetch.fn(), UpdateCallback<int>::of(&open, &OwnerBloc::onValue)));
  cache.dispose();
  // The clock has not moved since the refresh, so the read above was answered from the cache and
  // only left its callback. dispose() drops the value but not this one entry.
  EXPECT_EQ(cache.pendingCallbacks(), 1);
}

TEST(Debouncer, OnlyTheLastActionRunsOnceAfterTheDelay) {
  Debouncer debouncer(150);
  std::vector<int> ran;
  QElapsedTimer sinceThird;
  // The three calls come at about 0, 50 and 100 ms, each within the 150 ms delay of the one
  // before. The third is therefore due at about 250 ms and the first two are replaced.
  debouncer.run([&] { ran.push_back(1); });
  spin(50);
  debouncer.run([&] { ran.push_back(2); });
  spin(50);
  debouncer.run([&] { ran.push_back(3); });
  sinceThird.start();
  ASSERT_TRUE(waitUntil([&] { return !ran.empty(); }, 2000));
  // Asks for 140 ms, not 150, to leave room for the timer's accuracy. A run counted from the first
  // call would come after about 50 ms and fail.
  EXPECT_GE(sinceThird.elapsed(), 140);
  // Waits longer than a full delay, so an action that was replaced but still pending would show
  // up.
  spin(250);
  EXPECT_EQ(ran, std::vector<int>{3});

  debouncer.run([&] { ran.push_back(4); });
  debouncer.cancel();
  spin(250);
  EXPECT_EQ(ran, std::vector<int>{3});
  {
    // Destroyed long before its 20 ms are over; the action must go with it, and the wait of 60 ms
    // below would reveal a late run.
    Debouncer dropped(20);
    dropped.run([&] { ran.push_back(5); });
  }
  spin(60);
  EXPECT_EQ(ran, std::vector<int>{3});
}
