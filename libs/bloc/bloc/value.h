#pragma once
// Immutable values for states and events: equality by the fields a type lists
// in props(), and never equal across types.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <tuple>
#include <typeinfo>

#include "base/log.h"

namespace bloc {

class Value {
 public:
  virtual ~Value() = default;
  virtual bool equals(const Value& other) const = 0;
  // The readable class name ("LoginFormState"); QML tests it as stateName.
  QString typeName() const { return vx::readableTypeName(typeid(*this)); }
  // The form QML reads: the value itself when the type is a Q_GADGET.
  virtual QVariant toVariant() const { return {}; }
  // Fields by name, for logs and for QML when the type is no gadget.
  auto props() const { return std::tuple<>(); }
};

// Derive a state or event as `class X : public bloc::ValueOf<X, Base>` and
// give it `auto props() const { return std::tie(a, b); }`.
template <class Derived, class Base>
class ValueOf : public Base {
 public:
  using Base::Base;
  bool equals(const Value& other) const override {
    if (typeid(other) != typeid(Derived) || typeid(*this) != typeid(Derived)) return false;
    return static_cast<const Derived&>(*this).props() == static_cast<const Derived&>(other).props();
  }
  QVariant toVariant() const override {
    if constexpr (QtPrivate::IsGadgetHelper<Derived>::IsRealGadget && std::is_copy_constructible_v<Derived>) {
      return QVariant::fromValue(static_cast<const Derived&>(*this));
    } else {
      return {};
    }
  }
};

template <class T>
bool equal(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->equals(*b);
}

// Base of every state and every event.
class State : public Value {};
class Event : public Value {};

}  // namespace bloc
