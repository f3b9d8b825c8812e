/*
 * Validates the two server addresses a user can type in. Both validators accept an empty text,
 * then check the length and then the format, where an IPv4 pattern is tried before a host name
 * pattern. The formats differ: the STUN server may carry a "stun:" prefix and a port, the
 * registration server neither. Nothing is trimmed, so a blank at either end makes the text
 * invalid.
 */
#include "models/inputs/server_inputs.h"

#include <QRegularExpression>

#include "app/app_logs.h"
#include "i18n/i18n.h"

namespace {

// Patterns end in \z, not $: "$" would also match before a final line end.
// A dotted name whose last label is all digits is an address, not a host
// name: it must then be a real IPv4 address (999.1.1.1 and 1.2.3 are refused).
bool numericLastLabel(const QString& host) {
  // Matches "10" and "1.2.3" but not "host1.net2", whose last label also has a letter.
  static const QRegularExpression digits(QStringLiteral("(^|\\.)[0-9]+\\z"));
  return digits.match(host).hasMatch();
}

bool validStunServer(const QString& value) {
  try {
    static const QRegularExpression ipv4(QStringLiteral(
        "^(?:stun:)?(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])"
        "(?::([0-9]{1,5}))?\\z"));
    static const QRegularExpression host(QStringLiteral(
        "^(?:stun:)?(([a-zA-Z0-9]([a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9])?\\.)+[a-zA-Z0-9]([a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9])?)"
        "(?::([0-9]{1,5}))?\\z"));
    static const QRegularExpression port(QStringLiteral(":(\\d+)\\z"));
    if (!ipv4.match(value).hasMatch()) {
      // Group 1 is the name without prefix and port. Testing the whole text would miss "1.2.3:80",
      // where a colon, not a dot, stands before the last digits.
      const auto m = host.match(value);
      if (!m.hasMatch() || numericLastLabel(m.captured(1))) return false;
    }
    const auto p = port.match(value);
    if (p.hasMatch()) {
      bool ok = false;
      const int n = p.captured(1).toInt(&ok);
      if (!ok || n < 1 || n > 65535) return false;
    }
    return true;
  } catch (...) {
    // An exception while checking is logged and counts as an invalid address.
    AppLogs::eCurrent("STUNServer", QStringLiteral("_isValidStunServer"));
    return false;
  }
}

bool validRegistrationServer(const QString& value) {
  static const QRegularExpression ipv4(
      QStringLiteral("^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\z"));
  // The last label needs two characters or more, so "example.c" is refused here, though the STUN
  // pattern takes it.
  static const QRegularExpression host(
      QStringLiteral("^([a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z0-9][a-z0-9-]{0,61}[a-z0-9]\\z"),
      QRegularExpression::CaseInsensitiveOption);
  // Must come before the host test, because numericLastLabel would refuse a real address such as
  // 10.0.0.1.
  if (ipv4.match(value).hasMatch()) return true;
  return host.match(value).hasMatch() && !numericLastLabel(value);
}

}  // namespace

QString stunServerErrorText(STUNServerValidationError error) {
  switch (error) {
    case STUNServerValidationError::min:
      return VX_KEY("STUN server is too short");
    case STUNServerValidationError::max:
      return VX_KEY("STUN server is too long");
    case STUNServerValidationError::invalid:
      return VX_KEY("STUN server is wrong format");
  }
  return {};
}

QString registrationServerErrorText(RegistrationServerValidationError error) {
  switch (error) {
    case RegistrationServerValidationError::min:
      return VX_KEY("Registration server is too short");
    case RegistrationServerValidationError::max:
      return VX_KEY("Registration server is too long");
    case RegistrationServerValidationError::invalid:
      return VX_KEY("Registration server is wrong format");
  }
  return {};
}

std::optional<STUNServerValidationError> STUNServer::validator(const QString& value) {
  if (value.isEmpty()) return std::nullopt;
  if (value.size() < 3) return STUNServerValidationError::min;
  // The limit covers the whole text, so the prefix and the port count towards it.
  if (value.size() > kServerInputMaxLength) return STUNServerValidationError::max;
  if (!validStunServer(value)) return STUNServerValidationError::invalid;
  return std::nullopt;
}

std::optional<RegistrationServerValidationError> RegistrationServer::validator(const QString& value) {
  if (value.isEmpty()) return std::nullopt;
  if (value.size() < 3) return RegistrationServerValidationError::min;
  if (value.size() > kServerInputMaxLength) return RegistrationServerValidationError::max;
  if (!validRegistrationServer(value)) return RegistrationServerValidationError::invalid;
  return std::nullopt;
}

std::optional<QString> STUNServer::errorText() const {
  if (auto e = error()) return stunServerErrorText(*e);
  return std::nullopt;
}

std::optional<QString> RegistrationServer::errorText() const {
  if (auto e = error()) return registrationServerErrorText(*e);
  return std::nullopt;
}
