#pragma once
// Text helpers: shortening, initials, phone-number cleaning and comparison,
// the number of a "Diversion" header, call duration and status texts.
#include <QString>

#include <optional>

class StrHelper {
 public:
  // Counts and cuts characters as the user sees them (grapheme clusters), so
  // that an emoji or a letter with its accent is never split.
  static QString ellipsis(const QString& text, qsizetype n);
  static QString getInitials(const QString& text);
  // The last nine characters; throws std::invalid_argument for a shorter number.
  static QString getShortPhoneNumber(const QString& number);
  static bool comparePhoneNumbers(const QString& a, const std::optional<QString>& b);
  static std::optional<QString> getPhoneNumberFromDiversion(const QString& value);

  // The number of user-visible characters, and the first n of them.
  static qsizetype characterCount(const QString& text);
  static QString leftCharacters(const QString& text, qsizetype n);
  // At most maxUnits code units of the text's beginning, ended where a character
  // the user sees ends. Only that beginning is examined, whatever the text's length.
  static QString beginning(const QString& text, qsizetype maxUnits);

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
