/*
 * Checks the sign-in form's texts and maps each error to a translation key. A validator reports
 * one error, the first that applies, in the order empty, too short, too long and, for the user
 * name, bad characters. The error texts run the validator again through error(), so they match the
 * current value.
 */
#include "models/inputs/credential_inputs.h"

#include <QRegularExpression>

#include "i18n/i18n.h"

QString usernameErrorText(UsernameValidationError error) {
  switch (error) {
    case UsernameValidationError::empty:
      return VX_KEY("Username is empty");
    case UsernameValidationError::min:
      return VX_KEY("Username too short");
    case UsernameValidationError::max:
      return VX_KEY("Username too long");
    case UsernameValidationError::invalid:
      return VX_KEY("Username contains invalid characters");
  }
  return {};
}

QString passwordErrorText(PasswordValidationError error) {
  switch (error) {
    case PasswordValidationError::empty:
      return VX_KEY("Password is empty");
    case PasswordValidationError::min:
      return VX_KEY("Password too short");
    case PasswordValidationError::max:
      return VX_KEY("Password too long");
  }
  return {};
}

std::optional<UsernameValidationError> Username::validator(const QString& value) {
  // A login of Latin letters, digits and "_ , - ." (the class runs from "," to "."),
  // optionally "@" and a domain of two or more labels, blanks allowed around it.
  static const QRegularExpression pattern(QStringLiteral(
      R"((^[ ]*?[a-zA-Z0-9][a-zA-Z0-9_,-.]*(\@[a-zA-Z0-9][a-zA-Z0-9-]{1,61}[a-zA-Z0-9]\.[a-zA-Z]{2,}(\.[a-zA-Z]{2,})?)?[ ]*?$))"));
  if (value.isEmpty()) return UsernameValidationError::empty;
  if (value.size() < 6) return UsernameValidationError::min;
  if (value.size() > 120) return UsernameValidationError::max;
  if (!pattern.match(value).hasMatch()) return UsernameValidationError::invalid;
  return std::nullopt;
}

std::optional<PasswordValidationError> Password::validator(const QString& value) {
  // Length is the sole rule, from 8 to 120 inclusive; blanks are not trimmed and count too.
  if (value.isEmpty()) return PasswordValidationError::empty;
  if (value.size() < 8) return PasswordValidationError::min;
  if (value.size() > 120) return PasswordValidationError::max;
  return std::nullopt;
}

std::optional<QString> Username::errorText() const {
  if (auto e = error()) return usernameErrorText(*e);
  return std::nullopt;
}

std::optional<QString> Password::errorText() const {
  if (auto e = error()) return passwordErrorText(*e);
  return std::nullopt;
}
