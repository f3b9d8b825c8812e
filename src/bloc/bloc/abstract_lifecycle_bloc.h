/*
 * Links the application's lifecycle service to virtual hooks through one listener record. It is
 * the first layer that registers anything: connectivity and server events build on it, so its
 * record is added before theirs. On destruction the order is reversed, and this record goes last.
 */
#pragma once
// Adds the five lifecycle hooks, registered with the lifecycle service.
#include "app/app_lifecycle.h"
#include "bloc/bloc/abstract_listeners_bloc.h"

template <class EventT, class StateT>
class AbstractLifecycleBloc : public AbstractListenersBloc<EventT, StateT> {
  using Base = AbstractListenersBloc<EventT, StateT>;

 public:
  using typename Base::StatePtr;
  explicit AbstractLifecycleBloc(StatePtr initial, QObject* parent = nullptr) : Base(std::move(initial), parent) {
    // Runs before the constructors of the layers and features derived from this one, so until
    // those finish a notice reaches the logging defaults below.
    registerLifecycle();
  }
  ~AbstractLifecycleBloc() override { unregisterLifecycle(); }

  const std::shared_ptr<AppLifecycleListener>& lifecycleListener() const { return _lifecycleListener; }

 protected:
  void addListeners() override {
    Base::addListeners();
    registerLifecycle();
  }
  // Called from close() while the whole object still exists, so the call goes through the
  // overrides of every layer.
  void removeListeners() override {
    Base::removeListeners();
    unregisterLifecycle();
  }

  virtual void onDetachedLifecycle() { AppLogs::d(this, QStringLiteral("onDetachedLifecycle")); }
  virtual void onResumedLifecycle() { AppLogs::d(this, QStringLiteral("onResumedLifecycle")); }
  virtual void onInactiveLifecycle() { AppLogs::d(this, QStringLiteral("onInactiveLifecycle")); }
  virtual void onHiddenLifecycle() { AppLogs::d(this, QStringLiteral("onHiddenLifecycle")); }
  virtual void onPausedLifecycle() { AppLogs::d(this, QStringLiteral("onPausedLifecycle")); }

 private:
  void registerLifecycle() {
    // The record outlives a removal and is reused, so addListener and removeListener are given the
    // same pointer.
    if (!_lifecycleListener) {
      auto l = std::make_shared<AppLifecycleListener>();
      l->onDetached = [this] { onDetachedLifecycle(); };
      l->onResumed = [this] { onResumedLifecycle(); };
      l->onInactive = [this] { onInactiveLifecycle(); };
      l->onHidden = [this] { onHiddenLifecycle(); };
      l->onPaused = [this] { onPausedLifecycle(); };
      _lifecycleListener = std::move(l);
    }
    if (_lifecycleRegistered) return;
    _lifecycleRegistered = true;
    appLifecycle().addListener(_lifecycleListener);
  }
  void unregisterLifecycle() {
    // Once: a closed machine may outlive what it was registered with.
    if (!_lifecycleRegistered) return;
    _lifecycleRegistered = false;
    appLifecycle().removeListener(_lifecycleListener);
  }

  std::shared_ptr<AppLifecycleListener> _lifecycleListener;
  // True from addListener until removeListener; close() followed by the destructor thus removes
  // the record once.
  bool _lifecycleRegistered = false;
};
