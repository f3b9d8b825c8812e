/*
 * Lists the sign-in states and gives each one its name as text.
 */
#pragma once
// The signed-in state the root view routes by.
#include <QString>

enum class AuthenticationStatus { unknown, progress, authenticated, unauthenticated, conflictUnauthenticated };

inline QString authenticationStatusName(AuthenticationStatus s) {
  switch (s) {
    case AuthenticationStatus::unknown:
      return QStringLiteral("unknown");
    case AuthenticationStatus::progress:
      return QStringLiteral("progress");
    case AuthenticationStatus::authenticated:
      return QStringLiteral("authenticated");
    case AuthenticationStatus::unauthenticated:
      return QStringLiteral("unauthenticated");
    case AuthenticationStatus::conflictUnauthenticated:
      return QStringLiteral("conflictUnauthenticated");
  }
  // Reached only by a value outside the enumerators. With no default case in the switch, compilers
  // can warn when a new state lacks a name.
  return {};
}
