#pragma once
// The state-machine runtime: one handler per event type, four ways of
// handling events that arrive while a handler still runs, and emit rules that
// make a closed or superseded handler harmless.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "base/async.h"
#include "base/log.h"
#include "bloc/value.h"

namespace bloc {

// How a handler takes an event of its type while an earlier one still runs.
enum class Transformer {
  Concurrent,   // start at once, side by side
  Sequential,   // queue; one at a time in arrival order
  Droppable,    // ignore the new event
  Restartable,  // supersede the running one (its emits are ignored from then on)
};
inline constexpr Transformer concurrent() { return Transformer::Concurrent; }
inline constexpr Transformer sequential() { return Transformer::Sequential; }
inline constexpr Transformer droppable() { return Transformer::Droppable; }
inline constexpr Transformer restartable() { return Transformer::Restartable; }

// Heard when an event is added by a name that no handler of that machine
// hears: a fault of the code that added it. It is always logged; the tests
// make it a failure of the test that runs into it.
using UnheardEventHandler = std::function<void(const QString& machine, const QString& eventName)>;
void setUnheardEventHandler(UnheardEventHandler handler);

// The non-template half: what QML and the lifetime rules see.
class BlocBase : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant state READ stateVariant NOTIFY stateChanged)
  Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
  Q_PROPERTY(bool closed READ isClosed NOTIFY closedChanged)

 public:
  explicit BlocBase(QObject* parent = nullptr);
  ~BlocBase() override;

  bool isClosed() const { return _closed; }
  int activeHandlers() const { return _active; }

  // Adds an event by its registered name with named fields (the QML way).
  // False for bad fields, and for a name nobody hears (reported, see above).
  Q_INVOKABLE bool add(const QString& eventName, const QVariantMap& fields = {});
  // The names this machine takes by add(name), sorted.
  QStringList namedEvents() const;
  // No further events or emits; handlers still suspended finish quietly.
  Q_INVOKABLE virtual void close();
  // close(), then delete the object as soon as no handler runs any more. The
  // only correct way to drop a machine whose handlers may be suspended.
  Q_INVOKABLE void dispose();

  // A pause that ends early (answering false) when the machine is closed.
  QCoro::Task<bool> delay(int ms) { return vx::sleep(ms, _closeToken); }
  const vx::CancelToken& closeToken() const { return _closeToken; }

  virtual QVariant stateVariant() const = 0;
  virtual QString stateName() const = 0;

  QString logTag() const;

 signals:
  void stateChanged();
  void closedChanged();

 protected:
  void registerNamedEvent(const QString& name, std::function<void(const QVariantMap&)> make);
  void reportUnheard(const QString& eventName) const;
  void handlerStarted() { ++_active; }
  void handlerFinished();

 private:
  bool _closed = false;
  bool _disposeRequested = false;
  int _active = 0;
  vx::CancelToken _closeToken;
  QHash<QString, std::function<void(const QVariantMap&)>> _namedEvents;
};

template <class EventT, class StateT>
class Bloc : public BlocBase {
 public:
  using EventPtr = std::shared_ptr<const EventT>;
  using StatePtr = std::shared_ptr<const StateT>;

  // Handed to each handler run; emits only while that run is current and the
  // machine is open.
  class Emitter {
   public:
    Emitter(Bloc* bloc, std::shared_ptr<bool> done) : _bloc(bloc), _done(std::move(done)) {}
    bool isDone() const { return !_bloc || *_done || _bloc->isClosed(); }
    void operator()(StatePtr next) const {
      if (!isDone()) _bloc->emitState(std::move(next));
    }
    template <class S>
      requires std::is_base_of_v<StateT, S>
    void operator()(S next) const {
      (*this)(StatePtr(std::make_shared<const S>(std::move(next))));
    }

   private:
    QPointer<Bloc> _bloc;
    std::shared_ptr<bool> _done;
  };

  explicit Bloc(StatePtr initial, QObject* parent = nullptr) : BlocBase(parent), _state(std::move(initial)) {}

  const StatePtr& state() const { return _state; }
  // Run-time type test of the current state: exactly S, not a subclass.
  template <class S>
  bool stateIs() const {
    return _state && typeid(*_state) == typeid(S);
  }
  template <class S>
  std::shared_ptr<const S> stateAs() const {
    return std::dynamic_pointer_cast<const S>(_state);
  }

  using BlocBase::add;
  // False when no handler hears the event (a closed machine ignores it quietly).
  bool add(EventPtr event) {
    if (!event) return false;
    if (isClosed()) {
      vx::log(vx::LogLevel::Debug, logTag(), QStringLiteral("add: closed, ignored ") + event->typeName());
      return true;
    }
    bool handled = false;
    for (auto& entry : _entries) {
      if (entry->matches(*event)) {
        handled = true;
        dispatch(*entry, event);
      }
    }
    if (!handled)
      vx::log(vx::LogLevel::Warning, logTag(), QStringLiteral("add: no handler for ") + event->typeName());
    return handled;
  }
  template <class E, class... Args>
  void add(Args&&... args) {
    add(EventPtr(std::make_shared<const E>(std::forward<Args>(args)...)));
  }

  QVariant stateVariant() const override { return _state ? _state->toVariant() : QVariant(); }
  QString stateName() const override { return _state ? _state->typeName() : QString(); }

 protected:
  template <class E>
  using HandlerOf = std::function<QCoro::Task<>(std::shared_ptr<const E>, Emitter)>;

  // Registers the one handler of events of type E (and of its subtypes).
  template <class E>
  void on(HandlerOf<E> handler, Transformer transformer = Transformer::Concurrent) {
    for (auto& entry : _entries) {
      if (*entry->type == typeid(E))
        throw std::logic_error("on<" + vx::readableTypeName(typeid(E)).toStdString() + "> registered twice");
    }
    auto entry = std::make_unique<Entry>();
    entry->type = &typeid(E);
    entry->name = vx::readableTypeName(typeid(E));
    entry->transformer = transformer;
    entry->matches = [](const EventT& e) { return dynamic_cast<const E*>(&e) != nullptr; };
    entry->handler = [h = std::move(handler)](EventPtr e, Emitter em) {
      return h(std::static_pointer_cast<const E>(std::move(e)), std::move(em));
    };
    _entries.push_back(std::move(entry));
  }
  template <class E, class D>
  void on(QCoro::Task<> (D::*fn)(std::shared_ptr<const E>, Emitter), Transformer transformer = Transformer::Concurrent) {
    D* self = static_cast<D*>(this);
    on<E>(HandlerOf<E>([self, fn](std::shared_ptr<const E> e, Emitter em) { return (self->*fn)(std::move(e), std::move(em)); }),
          transformer);
  }

  // Makes E addable by name (from QML, or from code that does not know the
  // machine's type); E::fromVariant(const QVariantMap&) builds it, or, for an
  // event without fields, its default constructor.
  template <class E>
  void namedEvent(const QString& name) {
    registerNamedEvent(name, [this, name](const QVariantMap& fields) {
      EventPtr event;
      if constexpr (requires { E::fromVariant(fields); })
        event = EventPtr(E::fromVariant(fields));
      else
        event = EventPtr(std::make_shared<const E>());
      if (!add(std::move(event))) reportUnheard(name);
    });
  }

  // Called before each state change takes effect.
  virtual void onChange(const StatePtr& current, const StatePtr& next) {}

 private:
  struct Entry {
    const std::type_info* type = nullptr;
    QString name;
    Transformer transformer = Transformer::Concurrent;
    std::function<bool(const EventT&)> matches;
    std::function<QCoro::Task<>(EventPtr, Emitter)> handler;
    int running = 0;
    std::deque<EventPtr> queue;
    std::shared_ptr<bool> current;  // the latest run's done flag (restartable)
  };

  void emitState(StatePtr next) {
    if (isClosed() || !next || equal(_state, next)) return;
    onChange(_state, next);
    _state = std::move(next);
    emit stateChanged();
  }

  void dispatch(Entry& entry, EventPtr event) {
    switch (entry.transformer) {
      case Transformer::Concurrent:
        break;
      case Transformer::Sequential:
        if (entry.running > 0) {
          entry.queue.push_back(std::move(event));
          return;
        }
        break;
      case Transformer::Droppable:
        if (entry.running > 0) {
          vx::log(vx::LogLevel::Debug, logTag(), QStringLiteral("dropped ") + event->typeName());
          return;
        }
        break;
      case Transformer::Restartable:
        if (entry.current) *entry.current = true;
        break;
    }
    start(entry, std::move(event));
  }

  void start(Entry& entry, EventPtr event) {
    auto done = std::make_shared<bool>(false);
    entry.current = done;
    vx::detach(run(&entry, std::move(event), std::move(done)), logTag());
  }

  QCoro::Task<> run(Entry* entry, EventPtr event, std::shared_ptr<bool> done) {
    handlerStarted();
    ++entry->running;
    try {
      co_await entry->handler(event, Emitter(this, done));
    } catch (...) {
      vx::log(vx::LogLevel::Error, logTag(), entry->name + QStringLiteral(": handler failed"),
              vx::currentExceptionText());
    }
    *done = true;
    --entry->running;
    if (entry->transformer == Transformer::Sequential) {
      if (isClosed()) {
        entry->queue.clear();
      } else if (!entry->queue.empty()) {
        EventPtr next = std::move(entry->queue.front());
        entry->queue.pop_front();
        start(*entry, std::move(next));
      }
    }
    handlerFinished();
  }

  StatePtr _state;
  std::vector<std::unique_ptr<Entry>> _entries;
};

}  // namespace bloc
