#pragma once
// A callback that delivers a fresh cached value. It may name its owner: a
// callback of a closed state machine (or a destroyed object) is never called.
// Two callbacks with the same identity are the same callback (a cache keeps
// one of them).
#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <cstring>
#include <functional>

#include "bloc/bloc.h"

template <class T>
class UpdateCallback {
 public:
  UpdateCallback() = default;
  UpdateCallback(std::function<void(const T&)> fn) : _fn(std::move(fn)) {}  // NOLINT: implicit on purpose
  template <class F>
    requires std::is_invocable_v<F, const T&> && (!std::is_same_v<std::decay_t<F>, UpdateCallback>)
  UpdateCallback(F fn) : _fn(std::move(fn)) {}  // NOLINT

  // A method of an object: equal to every other callback of the same object and method.
  template <class O>
  static UpdateCallback of(O* owner, void (O::*method)(const T&)) {
    UpdateCallback cb([owner, method](const T& v) { (owner->*method)(v); });
    cb._identity = QByteArray(reinterpret_cast<const char*>(&owner), sizeof(owner)) +
                   QByteArray(reinterpret_cast<const char*>(&method), sizeof(method));
    if constexpr (std::is_base_of_v<QObject, O>) cb.setOwner(owner);
    return cb;
  }

  // Calls are skipped once the owner is destroyed, or closed when it is a state machine.
  UpdateCallback& setOwner(const QObject* owner) {
    _owner = owner;
    _hasOwner = owner != nullptr;
    return *this;
  }
  UpdateCallback& setIdentity(QByteArray identity) {
    _identity = std::move(identity);
    return *this;
  }

  explicit operator bool() const { return bool(_fn); }
  bool ownedBy(const QObject* owner) const { return _hasOwner && owner && _owner.data() == owner; }
  bool sameAs(const UpdateCallback& other) const { return !_identity.isEmpty() && _identity == other._identity; }

  bool ownerAlive() const {
    if (!_hasOwner) return true;
    if (!_owner) return false;
    if (auto* b = qobject_cast<const bloc::BlocBase*>(_owner.data())) return !b->isClosed();
    return true;
  }
  // Runs the callback unless its owner is gone; answers whether it ran.
  bool operator()(const T& value) const {
    if (!_fn || !ownerAlive()) return false;
    _fn(value);
    return true;
  }

 private:
  std::function<void(const T&)> _fn;
  QByteArray _identity;
  QPointer<const QObject> _owner;
  bool _hasOwner = false;
};
