// QML sees a machine as an object: its state's fields, its state's type
// name, and events added by name with named fields.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "bloc/bloc.h"
#include "bloc/provider.h"
#include "qml_warnings.h"
#include "test_support.h"

namespace {

// A small counter machine is registered under a type name, created by a BlocProvider in inline
// QML, and watched through properties bound to its state. A call such as tap(2) goes by name to
// add, has its fields read into an Increment, reaches the handler, and comes back as a new state
// that re-evaluates the bindings. The QML types and the factory have to be registered before the
// component is created.
struct CountEvent : bloc::Event {};
struct Increment : bloc::ValueOf<Increment, CountEvent> {
  explicit Increment(int b) : by(b) {}
  int by;
  auto props() const { return std::tie(by); }
  // Turns the named fields from QML into a typed event. Only a missing "by" is refused, by
  // throwing; a value that is no number becomes 0 through toInt().
  static std::shared_ptr<const Increment> fromVariant(const QVariantMap& m) {
    if (!m.contains(QStringLiteral("by"))) throw std::invalid_argument("by is required");
    return std::make_shared<Increment>(m.value(QStringLiteral("by")).toInt());
  }
};

struct CountState : bloc::State {};
struct CountingState : bloc::ValueOf<CountingState, CountState> {
  // Lets QML read count and label from a plain value that is no QObject. As the type lives in a
  // .cpp file, the moc output is included at the end.
  Q_GADGET
  Q_PROPERTY(int count MEMBER count)
  Q_PROPERTY(QString label MEMBER label)
 public:
  CountingState() = default;
  CountingState(int c, QString l) : count(c), label(std::move(l)) {}
  int count = 0;
  QString label;
  auto props() const { return std::tie(count, label); }
};

class CountBloc : public bloc::Bloc<CountEvent, CountState> {
 public:
  CountBloc() : Bloc(std::make_shared<CountingState>(0, QStringLiteral("zero"))) {
    // Two separate registrations: this one ties the event type to its handler, the next makes the
    // type reachable by a string.
    on<Increment>(&CountBloc::_onIncrement);
    namedEvent<Increment>(QStringLiteral("Increment"));
  }

 private:
  QCoro::Task<> _onIncrement(std::shared_ptr<const Increment> e, Emitter emitter) {
    // Built on the current state, so increments add up: 0 + 2 gives count 2 and label "n=2".
    const int next = stateAs<CountingState>()->count + e->by;
    emitter(CountingState(next, QStringLiteral("n=%1").arg(next)));
    co_return;
  }
};

}  // namespace

TEST(BlocQml, ItemReadsStateAndAddsEvents) {
  bloc::registerQmlTypes();
  bloc::registerFactory(QStringLiteral("CountBloc"), [](bloc::BlocProvider&) { return new CountBloc(); });
  QQmlEngine engine;
  QQmlComponent component(&engine);
  // The fallbacks serve bindings evaluated while there is no machine; -1 cannot be mistaken for
  // the starting count of 0.
  component.setData(R"(
    import QtQuick
    import Voxline.Bloc
    Item {
      property alias provider: p
      BlocProvider { id: p; type: "CountBloc" }
      property int count: p.bloc ? p.bloc.state.count : -1
      property string label: p.bloc ? p.bloc.state.label : ""
      property string name: p.bloc ? p.bloc.stateName : ""
      function tap(n) { return p.bloc.add("Increment", { by: n }) }
      function bad() { return p.bloc.add("Increment", {}) }
      function unknown() { return p.bloc.add("Nope", {}) }
    })",
                    QUrl());
  std::unique_ptr<QObject> item(component.create());
  ASSERT_TRUE(item) << component.errorString().toStdString();
  EXPECT_EQ(item->property("count").toInt(), 0);
  EXPECT_EQ(item->property("name").toString(), QStringLiteral("CountingState"));

  QVariant ok;
  // Functions written in QML take and return QVariant here; the result is what add() returned.
  QMetaObject::invokeMethod(item.get(), "tap", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, 2));
  EXPECT_TRUE(ok.toBool());
  ASSERT_TRUE(testing_support::waitUntil([&] { return item->property("count").toInt() == 2; }));
  EXPECT_EQ(item->property("label").toString(), QStringLiteral("n=2"));

  // Bad fields and unknown names are refused, and nothing changes; a name
  // nobody hears is a fault of the caller, which fails any test that meets it.
  QMetaObject::invokeMethod(item.get(), "bad", Q_RETURN_ARG(QVariant, ok));
  // The empty map makes fromVariant throw, and the caller sees that as false, not as an exception.
  EXPECT_FALSE(ok.toBool());
  testing_support::QmlWarnings::expect(QRegularExpression(QStringLiteral("^unheard event CountBloc\\.Nope$")));
  QMetaObject::invokeMethod(item.get(), "unknown", Q_RETURN_ARG(QVariant, ok));
  EXPECT_FALSE(ok.toBool());
  EXPECT_TRUE(testing_support::QmlWarnings::seen().contains(QStringLiteral("unheard event CountBloc.Nope")))
      << testing_support::QmlWarnings::seen().join(u'\n').toStdString();
  // Gives a wrongly accepted event time to show before the count is compared.
  testing_support::spin(10);
  EXPECT_EQ(item->property("count").toInt(), 2);

  // The view going away disposes of its machine.
  QPointer<bloc::BlocBase> machine = item->property("provider").value<QObject*>()->property("bloc").value<bloc::BlocBase*>();
  // Without this check the final isNull() would also pass if there had never been a machine.
  ASSERT_TRUE(machine);
  item.reset();
  ASSERT_TRUE(testing_support::waitUntil([&] { return machine.isNull(); }));
}

#include "bloc_qml_test.moc"
