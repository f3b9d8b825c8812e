#pragma once
// A state machine that registers with dispatchers while it exists: each layer
// below registers its listener record when it is constructed (so the feature's
// own constructor body already runs registered) and removes it in close().
// The records call the virtual hooks, so a feature's overrides are what the
// dispatchers reach.
#include "bloc/bloc/base_bloc.h"

template <class EventT, class StateT>
class AbstractListenersBloc : public BaseBloc<EventT, StateT> {
  using Base = BaseBloc<EventT, StateT>;

 public:
  using typename Base::StatePtr;
  explicit AbstractListenersBloc(StatePtr initial, QObject* parent = nullptr) : Base(std::move(initial), parent) {
    AppLogs::d(this, QStringLiteral("constructor"));
    AbstractListenersBloc::addListeners();
  }

  void close() override {
    if (this->isClosed()) return;
    AppLogs::d(this, QStringLiteral("close"));
    removeListeners();
    Base::close();
  }

 protected:
  // Each layer first calls the layer above, then (un)registers its own record.
  virtual void addListeners() { AppLogs::d(this, QStringLiteral("addListeners")); }
  virtual void removeListeners() { AppLogs::d(this, QStringLiteral("removeListeners")); }
};
