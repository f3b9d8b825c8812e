#pragma once
// A validated form input: its text, whether the user has typed in it, and the
// validation result of the text (an error value or none).
#include <QString>

#include <optional>

template <class Derived, class Error>
class FormInput {
 public:
  using ErrorType = Error;

  // An input the user has not typed in yet.
  static Derived pure(QString value = {}) { return Derived(std::move(value), true); }
  // An input after a keystroke.
  static Derived dirty(QString value) { return Derived(std::move(value), false); }

  const QString& value() const { return _value; }
  bool isPure() const { return _isPure; }
  std::optional<Error> error() const { return Derived::validator(_value); }
  bool isValid() const { return !error().has_value(); }
  bool isNotValid() const { return !isValid(); }

  bool operator==(const FormInput& o) const { return _value == o._value && _isPure == o._isPure; }

 protected:
  FormInput(QString value, bool isPure) : _value(std::move(value)), _isPure(isPure) {}

 private:
  QString _value;
  bool _isPure = true;
};
