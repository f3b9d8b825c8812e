#pragma once
// Groups a phone number in the style of its country, found by the longest
// matching calling code of a fixed table; numbers of no known country take
// the fallback mask.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

struct PhoneNumberMaskCountry {
  QString name;
  QString code;
  QString dialCode;
  QStringList alternativeCodes;
  QString mask;
};

// A country's grouping for the national numbers that begin with one of
// `leading` (the digits after the dial code; an empty list takes any): a
// country whose mobile and landline numbers are written differently needs
// more than its one mask.
struct PhoneNumberMaskRule {
  QStringList leading;
  QString mask;
};

struct PhoneNumberMaskResult {
  QString formatted;
  std::optional<QString> countryName;
  std::optional<QString> countryCode;
  std::optional<QString> dialCode;
  std::optional<QString> mask;
  bool hasCountry() const { return countryCode.has_value(); }
};

class PhoneNumberEmptyExpection : public std::runtime_error {
 public:
  PhoneNumberEmptyExpection() : std::runtime_error("Phone number has no digits") {}
};

class PhoneNumberProcessExpection : public std::runtime_error {
 public:
  PhoneNumberProcessExpection() : std::runtime_error("No country for this phone number") {}
};

class PhoneNumberMask {
 public:
  explicit PhoneNumberMask(QString fallbackMask) : _fallbackMask(std::move(fallbackMask)) {}

  // Never fails: a number without digits gives "", an unknown country the fallback mask.
  PhoneNumberMaskResult apply(const QString& number) const;

  static QString sanitize(const QString& text);
  // The country table, in its matching order.
  static const QList<PhoneNumberMaskCountry>& countries();
  // The country a number's digits belong to, or none.
  static const PhoneNumberMaskCountry* findCountry(const QString& digits);
  // The national groupings of a country code, tried in order before its row's mask.
  static const QList<PhoneNumberMaskRule>& nationalRules(const QString& countryCode);
  // The mask for a number of that country (digits beginning with its dial code).
  static const QString& maskFor(const PhoneNumberMaskCountry& country, const QString& digits);
  // Walks mask and input together: "#" takes the next input character, any
  // other mask character is copied (a digit also consumes one input
  // character); leftover input follows after one blank.
  static QString applyMask(const QString& mask, const QString& input);

  const QString& fallbackMask() const { return _fallbackMask; }

 private:
  PhoneNumberMaskResult process(const QString& number) const;

  QString _fallbackMask;
};
