#pragma once
// The root of the feature state machines: the runtime's machine plus onIf, a
// handler that runs only while the state is of one exact type.
#include "app/app_logs.h"
#include "bloc/bloc.h"
#include "bloc/bloc/abstract_state.h"

template <class EventT, class StateT>
class BaseBloc : public bloc::Bloc<EventT, StateT> {
  using Base = bloc::Bloc<EventT, StateT>;

 public:
  using typename Base::Emitter;
  using typename Base::StatePtr;
  explicit BaseBloc(StatePtr initial, QObject* parent = nullptr) : Base(std::move(initial), parent) {}

 protected:
  template <class E>
  using HandlerOf = typename Base::template HandlerOf<E>;

  // Events of type E run `handler` only while the current state's run-time
  // type is exactly Required; otherwise one debug line and nothing else.
  template <class E, class Required>
  void onIf(HandlerOf<E> handler, bloc::Transformer transformer = bloc::Transformer::Concurrent) {
    AppLogs::d(this, QStringLiteral("onIf"));
    // The coroutine takes what it needs as parameters (its frame keeps them);
    // the capturing lambda around it only starts it.
    this->template on<E>(HandlerOf<E>([this, h = std::move(handler)](std::shared_ptr<const E> e, Emitter emitter) {
                           return _runIf<E, Required>(this, h, std::move(e), std::move(emitter));
                         }),
                         transformer);
  }
  template <class E, class Required, class D>
  void onIf(QCoro::Task<> (D::*fn)(std::shared_ptr<const E>, Emitter),
            bloc::Transformer transformer = bloc::Transformer::Concurrent) {
    D* self = static_cast<D*>(this);
    onIf<E, Required>(HandlerOf<E>([self, fn](std::shared_ptr<const E> e, Emitter em) {
                        return (self->*fn)(std::move(e), std::move(em));
                      }),
                      transformer);
  }

 private:
  template <class E, class Required>
  static QCoro::Task<> _runIf(BaseBloc* self, HandlerOf<E> handler, std::shared_ptr<const E> e, Emitter emitter) {
    if (!self->template stateIs<Required>()) {
      const auto& s = self->state();
      AppLogs::d(self, QStringLiteral("onIf: skip due to state need:") + vx::readableTypeName(typeid(Required)) +
                           QStringLiteral(" exist:") + (s ? s->typeName() : QStringLiteral("null")));
      co_return;
    }
    co_await handler(std::move(e), std::move(emitter));
  }
};
