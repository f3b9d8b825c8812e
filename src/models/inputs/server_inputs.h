#pragma once
// The two validated server inputs: the user's STUN server (VoIP settings) and
// the replacement registration server (debug page).
#include <QString>

#include <optional>

#include "models/inputs/form_input.h"

enum class STUNServerValidationError { min, max, invalid };
enum class RegistrationServerValidationError { min, max, invalid };

// The translation key of each error (views translate it).
QString stunServerErrorText(STUNServerValidationError error);
QString registrationServerErrorText(RegistrationServerValidationError error);

// Both fields refuse input beyond this length.
inline constexpr int kServerInputMaxLength = 253;

// An optional "stun:", an IPv4 address or a host name of two or more labels,
// an optional port from 1 to 65535. Empty is valid (no server of the user's).
class STUNServer : public FormInput<STUNServer, STUNServerValidationError> {
 public:
  STUNServer() : FormInput(QString(), true) {}
  static std::optional<STUNServerValidationError> validator(const QString& value);
  std::optional<QString> errorText() const;

 private:
  friend class FormInput<STUNServer, STUNServerValidationError>;
  STUNServer(QString value, bool isPure) : FormInput(std::move(value), isPure) {}
};

// An IPv4 address or a host name of two or more labels, no scheme, no port.
// Empty is valid (the account's own server).
class RegistrationServer : public FormInput<RegistrationServer, RegistrationServerValidationError> {
 public:
  RegistrationServer() : FormInput(QString(), true) {}
  static std::optional<RegistrationServerValidationError> validator(const QString& value);
  std::optional<QString> errorText() const;

 private:
  friend class FormInput<RegistrationServer, RegistrationServerValidationError>;
  RegistrationServer(QString value, bool isPure) : FormInput(std::move(value), isPure) {}
};
