// The runtime's transformers, emit rules and lifetime, driven through events.
#include <gtest/gtest.h>

#include <QPointer>

#include "base/async.h"
#include "bloc/bloc.h"
#include "qml_warnings.h"
#include "test_support.h"

using testing_support::waitUntil;

namespace {

// Small machines are driven by adding events and judged by their state and by what their handlers
// record. Each Step carries its own delay, so the order in which runs start and finish tells the
// four transformers apart. Later tests close or dispose of a machine while handlers are suspended,
// and check how handlers are registered, how they fail and how events reach them by name.
struct CounterEvent : bloc::Event {};
struct Step : bloc::ValueOf<Step, CounterEvent> {
  Step(int v, int ms) : value(v), delayMs(ms) {}
  int value;
  int delayMs;
  auto props() const { return std::tie(value, delayMs); }
};

struct CounterState : bloc::State {};
struct Value : bloc::ValueOf<Value, CounterState> {
  explicit Value(int v) : value(v) {}
  int value;
  auto props() const { return std::tie(value); }
};
struct Other : bloc::ValueOf<Other, CounterState> {};
struct Another : bloc::ValueOf<Another, CounterState> {};

// A machine whose one handler waits, then emits the event's value.
class StepBloc : public bloc::Bloc<CounterEvent, CounterState> {
 public:
  explicit StepBloc(bloc::Transformer t) : Bloc(std::make_shared<Value>(0)) {
    on<Step>(&StepBloc::_onStep, t);
  }
  // A value enters started before the pause and finished after the emit, so finished also lists
  // runs whose emit was ignored.
  std::vector<int> started, finished;
  int changes = 0;

 protected:
  // Counts only the emits that changed the state; ignored and equal ones leave it alone.
  void onChange(const StatePtr&, const StatePtr&) override { ++changes; }

 private:
  // The event comes as a shared pointer by value, so the coroutine's frame keeps it alive across
  // the pause.
  QCoro::Task<> _onStep(std::shared_ptr<const Step> e, Emitter emitter) {
    started.push_back(e->value);
    co_await delay(e->delayMs);
    emitter(Value(e->value));
    finished.push_back(e->value);
  }
};

int valueOf(const StepBloc& b) { return b.stateAs<Value>()->value; }

}  // namespace

TEST(BlocValues, EqualityByPropsAndType) {
  EXPECT_TRUE(Value(1).equals(Value(1)));
  EXPECT_FALSE(Value(1).equals(Value(2)));
  EXPECT_TRUE(Other().equals(Other()));
  EXPECT_FALSE(Other().equals(Another()));  // no fields, different classes
  EXPECT_TRUE(Step(1, 2).equals(Step(1, 2)));
  EXPECT_EQ(Value(1).typeName(), QStringLiteral("Value"));
}

TEST(BlocTransformers, ConcurrentRunsSideBySide) {
  StepBloc b(bloc::concurrent());
  b.add<Step>(1, 60);
  b.add<Step>(2, 10);
  ASSERT_TRUE(waitUntil([&] { return b.finished.size() == 2; }));
  EXPECT_EQ(b.started, (std::vector<int>{1, 2}));
  EXPECT_EQ(b.finished, (std::vector<int>{2, 1}));
  EXPECT_EQ(valueOf(b), 1);  // the slow one emitted last
}

TEST(BlocTransformers, SequentialKeepsArrivalOrder) {
  StepBloc b(bloc::sequential());
  // Run side by side, delays of 40, 5 and 20 would finish as 2, 3, 1; only queueing gives 1, 2, 3.
  b.add<Step>(1, 40);
  b.add<Step>(2, 5);
  b.add<Step>(3, 20);
  // Checked with no turn of the event loop in between: the first handler starts within add()
  // itself.
  EXPECT_EQ(b.started, (std::vector<int>{1}));  // the others wait their turn
  ASSERT_TRUE(waitUntil([&] { return b.finished.size() == 3; }));
  EXPECT_EQ(b.started, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b.finished, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(valueOf(b), 3);
}

TEST(BlocTransformers, DroppableDropsWhileOneRuns) {
  StepBloc b(bloc::droppable());
  b.add<Step>(1, 40);
  b.add<Step>(2, 5);
  // The finished entry is written just before the handler returns. Waiting for activeHandlers() as
  // well makes sure the machine is idle, or event 3 below could be dropped too.
  ASSERT_TRUE(waitUntil([&] { return b.finished.size() == 1 && b.activeHandlers() == 0; }));
  // Far longer than event 2's delay of 5 ms, so had it been queued instead of dropped it would
  // have run by now.
  testing_support::spin(30);
  EXPECT_EQ(b.started, (std::vector<int>{1}));
  EXPECT_EQ(valueOf(b), 1);
  b.add<Step>(3, 1);  // idle again: taken
  ASSERT_TRUE(waitUntil([&] { return b.finished.size() == 2; }));
  EXPECT_EQ(valueOf(b), 3);
}

TEST(BlocTransformers, RestartableDropsTheStaleEmit) {
  StepBloc b(bloc::restartable());
  b.add<Step>(1, 60);  // superseded while it waits
  b.add<Step>(2, 10);
  // Both runs reach their end: the superseded one is not cancelled, it only loses its right to
  // emit. Run 2 emits after about 10 ms, and run 1 comes too late at about 60.
  ASSERT_TRUE(waitUntil([&] { return b.finished.size() == 2; }));
  EXPECT_EQ(b.finished, (std::vector<int>{2, 1}));
  EXPECT_EQ(valueOf(b), 2);  // the stale run's emit of 1 was ignored
  EXPECT_EQ(b.changes, 1);
}

TEST(BlocEmit, EqualStateIsNotEmitted) {
  StepBloc b(bloc::sequential());
  int changed = 0;
  QObject::connect(&b, &bloc::BlocBase::stateChanged, [&] { ++changed; });
  b.add<Step>(0, 0);  // equals the initial state
  b.add<Step>(5, 0);
  b.add<Step>(5, 0);
  ASSERT_TRUE(waitUntil([&] { return b.finished.size() == 3; }));
  // All three handlers ran, but only 0 to 5 is a change: the first emit equals the initial 0 and
  // the last equals the 5 before it.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(b.stateName(), QStringLiteral("Value"));
}

TEST(BlocLifetime, ClosedMachineEmitsNothingAndTakesNoEvents) {
  StepBloc b(bloc::concurrent());
  b.add<Step>(7, 200);
  b.close();  // the pause ends early; the emit after it is ignored
  ASSERT_TRUE(waitUntil([&] { return b.activeHandlers() == 0; }, 1000));
  EXPECT_EQ(valueOf(b), 0);
  EXPECT_EQ(b.changes, 0);
  b.add<Step>(8, 0);
  testing_support::spin(20);
  // 7 had started before the close; 8 came after it and never reached the handler.
  EXPECT_EQ(b.started, (std::vector<int>{7}));
}

TEST(BlocLifetime, DisposeWithSuspendedHandlersIsSafe) {
  // A QPointer and not an owning pointer, because dispose() leads to the machine deleting itself;
  // an owner would delete it a second time.
  QPointer<StepBloc> b = new StepBloc(bloc::concurrent());
  b->add<Step>(1, 100);
  b->add<Step>(2, 150);
  b->dispose();
  ASSERT_TRUE(waitUntil([&] { return b.isNull(); }, 2000));  // deleted once idle
}

TEST(BlocLifetime, HandlerWaitingOnOutsideWorkOutlivesClose) {
  // A handler suspended on something the machine does not own finishes after
  // dispose() without touching freed memory (the sanitizer watches).
  vx::Promise<int> outside;
  struct WaitEvent : bloc::ValueOf<WaitEvent, CounterEvent> {};
  class WaitBloc : public bloc::Bloc<CounterEvent, CounterState> {
   public:
    explicit WaitBloc(vx::Promise<int> p) : Bloc(std::make_shared<Value>(0)), _p(p) {
      // The lambda is no coroutine itself; it passes the machine to a static one as an argument,
      // which is copied into the coroutine's frame. Captures of a coroutine lambda would live only
      // as long as the lambda object.
      on<WaitEvent>(HandlerOf<WaitEvent>([this](auto, Emitter emitter) { return wait(this, std::move(emitter)); }));
    }
    static QCoro::Task<> wait(WaitBloc* self, Emitter emitter) {
      const int v = co_await self->_p;
      emitter(Value(v));
      // This write after the resumption matters more than its value: it touches the machine's
      // memory, so a machine freed too early would be caught here.
      self->reached = true;
    }
    vx::Promise<int> _p;
    bool reached = false;
  };
  QPointer<WaitBloc> b = new WaitBloc(outside);
  b->add<WaitEvent>();
  b->dispose();
  // Time for a premature deletion to happen before the check that the machine still stands.
  testing_support::spin(20);
  ASSERT_FALSE(b.isNull());  // kept alive while the handler is suspended
  outside.resolve(3);
  ASSERT_TRUE(waitUntil([&] { return b.isNull(); }, 2000));
}

TEST(BlocHandlers, OneHandlerPerEventType) {
  class Twice : public bloc::Bloc<CounterEvent, CounterState> {
   public:
    Twice() : Bloc(std::make_shared<Value>(0)) {
      on<Step>(HandlerOf<Step>([](auto, Emitter) -> QCoro::Task<> { co_return; }));
      // The second registration for Step throws out of the constructor, so no machine with two
      // handlers can come to exist.
      on<Step>(HandlerOf<Step>([](auto, Emitter) -> QCoro::Task<> { co_return; }));
    }
  };
  EXPECT_THROW(Twice(), std::logic_error);
}

TEST(BlocHandlers, FailingHandlerIsLoggedAndTheMachineGoesOn) {
  class Failing : public bloc::Bloc<CounterEvent, CounterState> {
   public:
    Failing() : Bloc(std::make_shared<Value>(0)) {
      on<Step>(HandlerOf<Step>([](auto e, Emitter emitter) -> QCoro::Task<> {
        // Thrown inside a coroutine, the exception is held by its task and does not come out of
        // add().
        if (e->value < 0) throw std::runtime_error("boom");
        emitter(Value(e->value));
        co_return;
      }));
    }
  };
  Failing f;
  f.add<Step>(-1, 0);
  f.add<Step>(4, 0);
  // The count has to return to 0 after the throw too, so a failed run is not left marked as
  // active.
  ASSERT_TRUE(waitUntil([&] { return f.activeHandlers() == 0; }));
  EXPECT_EQ(f.stateAs<Value>()->value, 4);
}

// By name: an event without fields needs no reader of fields; a name whose
// event type has no handler is reported like a name nobody registered.
TEST(BlocHandlers, NamedEventsReachTheirHandlerOrAreReported) {
  struct Reset : bloc::ValueOf<Reset, CounterEvent> {};
  struct Orphan : bloc::ValueOf<Orphan, CounterEvent> {};
  class Named : public bloc::Bloc<CounterEvent, CounterState> {
   public:
    // Starts at 7 so that Reset's 0 is a real change; from an initial 0 the wait below would pass
    // without any event.
    Named() : Bloc(std::make_shared<Value>(7)) {
      on<Reset>(HandlerOf<Reset>([](auto, Emitter emitter) -> QCoro::Task<> {
        emitter(Value(0));
        co_return;
      }));
      namedEvent<Reset>(QStringLiteral("Reset"));
      namedEvent<Orphan>(QStringLiteral("Orphan"));
    }
  };
  Named n;
  // The names come back in alphabetical order, though Reset was registered first.
  EXPECT_EQ(n.namedEvents(), (QStringList{"Orphan", "Reset"}));
  EXPECT_TRUE(n.add(QStringLiteral("Reset")));
  ASSERT_TRUE(waitUntil([&] { return n.stateAs<Value>()->value == 0; }));
  testing_support::QmlWarnings::expect(QRegularExpression(QStringLiteral("^unheard event Named\\.(Orphan|Missing)$")));
  n.add(QStringLiteral("Orphan"));
  EXPECT_FALSE(n.add(QStringLiteral("Missing")));
  // Comparing the whole list shows that the two unheard names gave one warning each, in the order
  // they were added.
  EXPECT_EQ(testing_support::QmlWarnings::seen(), (QStringList{"unheard event Named.Orphan", "unheard event Named.Missing"}));
}
