/*
 * Turns a phone number into grouped text. process() strips the input to digits, finds the country
 * by its longest known code, rewrites the start to that country's dial code, chooses a mask and
 * fills it. apply() wraps process() and turns each exception into a usable result. The two lookup
 * helpers read the country table once, on first use, and later calls share what they built.
 */
#include "phone_number_mask/phone_number_mask.h"

#include <QDebug>
#include <QHash>

#include "base/async.h"

namespace {

// Longest alternative code of the table, in digits.
qsizetype longestAlternativeCode() {
  static const qsizetype longest = [] {
    qsizetype n = 0;
    for (const auto& c : PhoneNumberMask::countries())
      for (const auto& alt : c.alternativeCodes) n = std::max(n, alt.size() - 1);
    // Codes are stored with their plus sign, so one character is taken off: "+7" counts as 1
    // digit.
    return n;
  }();
  return longest;
}

// "+code" → the first row (in table order) that has it as an alternative code
// or as its dial code. Built once, so a lookup is a few hash probes.
const QHash<QString, const PhoneNumberMaskCountry*>& codeIndex() {
  // The values point into the list that countries() returns, so that list must outlive the index
  // and stay unchanged.
  static const QHash<QString, const PhoneNumberMaskCountry*> index = [] {
    QHash<QString, const PhoneNumberMaskCountry*> idx;
    for (const auto& c : PhoneNumberMask::countries()) {
      for (const auto& alt : c.alternativeCodes)
        if (!idx.contains(alt)) idx.insert(alt, &c);
      if (!idx.contains(c.dialCode)) idx.insert(c.dialCode, &c);
    }
    return idx;
  }();
  return index;
}

}  // namespace

QString PhoneNumberMask::sanitize(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar ch : text)
    if (ch >= u'0' && ch <= u'9') out.append(ch);
  return out;
}

const PhoneNumberMaskCountry* PhoneNumberMask::findCountry(const QString& digits) {
  const QString potential = digits.left(longestAlternativeCode());
  const auto& index = codeIndex();
  // Longer prefixes go first so that a specific code beats a shorter one: with a longest code of 4
  // digits, 12425551234 tries +1242, +124, +12, +1 and at last a bare "+".
  for (qsizetype n = potential.size(); n >= 0; --n) {
    auto it = index.constFind(u'+' + potential.left(n));
    if (it != index.constEnd()) return it.value();
  }
  return nullptr;
}

const QString& PhoneNumberMask::maskFor(const PhoneNumberMaskCountry& country, const QString& digits) {
  // The digits must already begin with the dial code, as process() ensures; for "+7" one digit is
  // skipped.
  const QStringView national = QStringView(digits).mid(country.dialCode.size() - 1);
  for (const PhoneNumberMaskRule& rule : nationalRules(country.code)) {
    // A rule without leading digits ends the search, so it has to be the last one of its country.
    if (rule.leading.isEmpty()) return rule.mask;
    for (const QString& lead : rule.leading)
      if (national.startsWith(lead)) return rule.mask;
  }
  return country.mask;
}

QString PhoneNumberMask::applyMask(const QString& mask, const QString& input) {
  QString out;
  out.reserve(mask.size() + input.size());
  qsizetype i = 0, j = 0;
  // Stops with the shorter of the two, so no separator trails a short number. Mask "+7 ### ##"
  // turns 7123 into "+7 123", 712345 into "+7 123 45" and 7123456 into "+7 123 45 6".
  for (; i < mask.size() && j < input.size(); ++i) {
    const QChar m = mask.at(i);
    if (m == u'#') {
      out.append(input.at(j++));
    } else {
      out.append(m);
      if (m.isDigit()) ++j;
    }
  }
  if (j < input.size()) {
    out.append(u' ');
    out.append(QStringView(input).mid(j));
  }
  return out;
}

PhoneNumberMaskResult PhoneNumberMask::process(const QString& number) const {
  QString digits = sanitize(number);
  if (digits.isEmpty()) throw PhoneNumberEmptyExpection();
  const PhoneNumberMaskCountry* country = findCountry(digits);
  if (!country) throw PhoneNumberProcessExpection();
  // A number found through an alternative code (8 for Russia) continues with
  // the country's own dial code digits.
  const QString dial = country->dialCode.mid(1);
  // With dial code 7, 8912 becomes 7912. An input shorter than the dial code is replaced by the
  // whole dial code.
  digits.replace(0, std::min(dial.size(), digits.size()), dial);
  const QString& mask = maskFor(*country, digits);
  QString formatted = applyMask(mask, digits);
  // The formatted text carries no plus sign, while dialCode and mask in the result keep theirs.
  const qsizetype plus = formatted.indexOf(u'+');
  if (plus >= 0) formatted.remove(plus, 1);
  PhoneNumberMaskResult r;
  r.formatted = formatted.trimmed();
  r.countryName = country->name;
  r.countryCode = country->code;
  r.dialCode = country->dialCode;
  r.mask = mask;
  return r;
}

PhoneNumberMaskResult PhoneNumberMask::apply(const QString& number) const {
  try {
    return process(number);
  } catch (const PhoneNumberEmptyExpection&) {
    return PhoneNumberMaskResult{};
  } catch (const PhoneNumberProcessExpection&) {
    // The country fields stay unset, so hasCountry() answers false for a fallback result.
    PhoneNumberMaskResult r;
    r.formatted = applyMask(_fallbackMask, number);
    return r;
  } catch (...) {
    qDebug().noquote() << "PhoneNumberMask Exception: " + vx::currentExceptionText();
    PhoneNumberMaskResult r;
    r.formatted = number;
    return r;
  }
}
