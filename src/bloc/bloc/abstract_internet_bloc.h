/*
 * Links the internet checker to virtual hooks through one listener record, on top of the lifecycle
 * layer. The constructor registers the record, and close(), by way of removeListeners(), or else
 * the destructor removes it.
 */
#pragma once
// Adds the four connectivity hooks, registered with the internet checker.
#include "app/app_internet_connection_checker.h"
#include "bloc/bloc/abstract_lifecycle_bloc.h"

template <class EventT, class StateT>
class AbstractInternetBloc : public AbstractLifecycleBloc<EventT, StateT> {
  using Base = AbstractLifecycleBloc<EventT, StateT>;

 public:
  using typename Base::StatePtr;
  explicit AbstractInternetBloc(StatePtr initial, QObject* parent = nullptr) : Base(std::move(initial), parent) {
    registerInternet();
  }
  // The feature's part is already destroyed here, so a notice arriving now would reach this
  // layer's hooks, not the overrides.
  ~AbstractInternetBloc() override { unregisterInternet(); }

  const std::shared_ptr<InternetConnectionListener>& internetListener() const { return _internetListener; }

 protected:
  void addListeners() override {
    Base::addListeners();
    registerInternet();
  }
  void removeListeners() override {
    Base::removeListeners();
    unregisterInternet();
  }

  // An override that calls this version first keeps the debug line, as AuthenticationBloc does.
  virtual void onInternetOnline() { AppLogs::d(this, QStringLiteral("onInternetOnline")); }
  virtual void onInternetOffline() { AppLogs::d(this, QStringLiteral("onInternetOffline")); }
  virtual void onIPAddressChanged() { AppLogs::d(this, QStringLiteral("onIPAddressChanged")); }
  virtual void onNetworkChanged() { AppLogs::d(this, QStringLiteral("onNetworkChanged")); }

 private:
  void registerInternet() {
    if (!_internetListener) {
      auto l = std::make_shared<InternetConnectionListener>();
      // Captures a bare `this`: the record must be unregistered before the machine is destroyed.
      l->onOnline = [this] { onInternetOnline(); };
      l->onOffline = [this] { onInternetOffline(); };
      l->onIPAddressChanged = [this] { onIPAddressChanged(); };
      l->onNetworkChanged = [this] { onNetworkChanged(); };
      _internetListener = std::move(l);
    }
    // Keeps a repeated addListeners() from adding the record twice, which could deliver one change
    // as two calls.
    if (_internetRegistered) return;
    _internetRegistered = true;
    appInternetChecker().addListener(_internetListener);
  }
  void unregisterInternet() {
    // Once: a closed machine may outlive what it was registered with.
    if (!_internetRegistered) return;
    _internetRegistered = false;
    appInternetChecker().removeListener(_internetListener);
  }

  std::shared_ptr<InternetConnectionListener> _internetListener;
  bool _internetRegistered = false;
};
