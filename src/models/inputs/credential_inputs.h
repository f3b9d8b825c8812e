/*
 * Declares two form inputs that differ in their validators and error types. The shared base calls
 * the derived class's static validator, so neither class needs virtual methods.
 */
#pragma once
// The sign-in form's user name and password inputs.
#include <QString>

#include <optional>

#include "models/inputs/form_input.h"

enum class UsernameValidationError { empty, min, max, invalid };
enum class PasswordValidationError { empty, min, max };

// The translation key of each error (views translate it).
QString usernameErrorText(UsernameValidationError error);
QString passwordErrorText(PasswordValidationError error);

class Username : public FormInput<Username, UsernameValidationError> {
 public:
  // Starts untouched and empty. Its error() is already "empty"; isPure() is what tells such a
  // field from one the user has cleared.
  Username() : FormInput(QString(), true) {}
  static std::optional<UsernameValidationError> validator(const QString& value);
  std::optional<QString> errorText() const;

 private:
  // Lets the base's pure() and dirty() reach the private constructor below.
  friend class FormInput<Username, UsernameValidationError>;
  Username(QString value, bool isPure) : FormInput(std::move(value), isPure) {}
};

class Password : public FormInput<Password, PasswordValidationError> {
 public:
  Password() : FormInput(QString(), true) {}
  static std::optional<PasswordValidationError> validator(const QString& value);
  std::optional<QString> errorText() const;

 private:
  friend class FormInput<Password, PasswordValidationError>;
  Password(QString value, bool isPure) : FormInput(std::move(value), isPure) {}
};
