#pragma once
// Text helpers: shortening, initials, phone-number cleaning and comparison,
// the number of a "Diversion" header, call duration and status texts.
#include <QString>

#include <optional>

class StrHelper {
 public:
  static QString ellipsis(const QString& text, qsizetype n);
  static QString getInitials(const QString& text);
  // The last nine characters; throws std::invalid_argument for a shorter number.
  static QString getShortPhoneNumber(const QString& number);
  static bool comparePhoneNumbers(const QString& a, const std::optional<QString>& b);
  static std::optional<QString> getPhoneNumberFromDiversion(const QString& value);

  // The call texts, given a call's status name ("init", "progress", "ended",
  // ...) and its duration text; telephony passes its call record through the
  // templates below.
  static QString durationText(const QString& statusName, const QString& duration);
  static QString extendedStatusText(const QString& statusName);

  template <class Call>
  static QString getDurationText(const Call* call) {
    if (!call) return {};
    return durationText(statusNameOf(call->extendedStatus), call->duration());
  }
  template <class Call>
  static QString getExtendedStatusText(const Call* call) {
    if (!call) return {};
    return extendedStatusText(statusNameOf(call->extendedStatus));
  }
};
