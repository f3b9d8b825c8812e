// The formatter against its own country table: every row is reached by
// numbers built from its codes (or shown to be shadowed by an earlier row of
// the same code), and every mask is applied digit for digit.
#include <QSet>
#include <gtest/gtest.h>

#include "phone_number_mask/phone_number_mask.h"
#include "qt_print.h"
#include "services/transformer_helper.h"

using namespace Qt::StringLiterals;

namespace {

const PhoneNumberMask kMask(QStringLiteral("+### ### #### ####"));

qsizetype hashes(const QString& mask) { return mask.count(u'#'); }

// Independent oracle: the longest code of any row that prefixes the number,
// ties to the earlier row, looked at over the whole table.
const PhoneNumberMaskCountry* oracle(const QString& digits) {
  const auto& table = PhoneNumberMask::countries();
  const PhoneNumberMaskCountry* best = nullptr;
  qsizetype bestLen = -1;
  for (const auto& row : table) {
    QStringList codes = row.alternativeCodes;
    codes << row.dialCode;
    for (const QString& c : codes) {
      const QString d = c.mid(1);
      if (d.size() > 6 || !digits.startsWith(d)) continue;
      if (d.size() > bestLen) best = &row, bestLen = d.size();
    }
  }
  return best;
}

// The digits after the country's dial code replaced the first ones.
QString withDialCode(const QString& digits, const PhoneNumberMaskCountry& c) {
  const QString dial = c.dialCode.mid(1);
  return dial + digits.mid(dial.size());
}

// The mask with its first "+" dropped, every "#" taking the next digit; the
// mask ends after the last digit, and digits beyond it follow after a blank.
void expectMasked(const QString& formatted, const QString& digits, const QString& mask) {
  QString skeleton = formatted;
  for (auto& ch : skeleton)
    if (ch.isDigit()) ch = u'#';
  QString expected;
  qsizetype used = 0;
  for (QChar m : mask) {
    if (used == digits.size()) break;
    expected += m;
    if (m == u'#') ++used;
  }
  if (used < digits.size()) expected += u' ' + QString(digits.size() - used, u'#');
  expected.remove(expected.indexOf(u'+'), expected.contains(u'+') ? 1 : 0);
  EXPECT_EQ(skeleton, expected.trimmed()) << qPrintable(formatted);
  EXPECT_EQ(PhoneNumberMask::sanitize(formatted), digits) << qPrintable(formatted);
}

}  // namespace

TEST(PhoneNumberMask, TableHas235RowsAndEveryCodeIsWellFormed) {
  const auto& table = PhoneNumberMask::countries();
  ASSERT_EQ(table.size(), 235);
  EXPECT_EQ(table.at(3).code, u"US");
  EXPECT_EQ(table.at(98).code, u"KZ");  // row 99
  EXPECT_EQ(table.at(217).code, u"RU");  // row 218
  for (const auto& row : table) {
    EXPECT_TRUE(row.dialCode.startsWith(u'+')) << qPrintable(row.code);
    for (const auto& alt : row.alternativeCodes) EXPECT_TRUE(alt.startsWith(u'+')) << qPrintable(row.code);
    EXPECT_EQ(row.code.size(), 2);
    EXPECT_GT(hashes(row.mask), 0);
  }
}

TEST(PhoneNumberMask, EveryRowIsReachedOrShadowedByAnEarlierRowOfItsCode) {
  const auto& table = PhoneNumberMask::countries();
  QSet<const PhoneNumberMaskCountry*> reached;
  int numbers = 0;
  for (const auto& row : table) {
    QStringList codes = row.alternativeCodes;
    codes.prepend(row.dialCode);
    for (const QString& code : codes) {
      // As many digits as the mask takes, padded with the first digit that
      // leads to no longer code of another row (when there is one).
      QString digits;
      for (char16_t pad = u'0'; pad <= u'9'; ++pad) {
        digits = code.mid(1) + QString(std::max<qsizetype>(0, hashes(row.mask) - code.size() + 1), QChar(pad));
        if (oracle(digits) == &row) break;
      }
      const PhoneNumberMaskCountry* expected = oracle(digits);
      ASSERT_NE(expected, nullptr) << qPrintable(digits);
      const PhoneNumberMaskResult r = kMask.apply(u'+' + digits);
      ++numbers;
      ASSERT_TRUE(r.hasCountry()) << qPrintable(digits);
      EXPECT_EQ(*r.countryCode, expected->code) << qPrintable(digits);
      EXPECT_EQ(*r.countryName, expected->name);
      EXPECT_EQ(*r.dialCode, expected->dialCode);
      EXPECT_EQ(*r.mask, expected->mask);
      expectMasked(r.formatted, withDialCode(digits, *expected), expected->mask);
      reached.insert(expected);
      // Longer than the mask: the rest follows after one blank.
      const PhoneNumberMaskResult longer = kMask.apply(digits + QStringLiteral("987"));
      expectMasked(longer.formatted, withDialCode(digits + QStringLiteral("987"), *expected), expected->mask);
    }
  }
  int codes = 0;
  for (const auto& row : table) codes += 1 + int(row.alternativeCodes.size());
  EXPECT_EQ(numbers, codes);
  // A row no number reaches has every code held by an earlier row: Christmas
  // Island, Saint Barthélemy and Saint Martin share a dial code with an
  // earlier row, and "+84" is an alternative code of Russia before Vietnam.
  QStringList shadowed;
  for (const auto& row : table) {
    if (reached.contains(&row)) continue;
    shadowed << row.code;
    QStringList own = row.alternativeCodes;
    own << row.dialCode;
    for (const QString& code : own) {
      const PhoneNumberMaskCountry* first = nullptr;
      for (const auto& other : table)
        if (other.dialCode == code || other.alternativeCodes.contains(code)) {
          first = &other;
          break;
        }
      ASSERT_NE(first, nullptr);
      EXPECT_LT(first, &row) << qPrintable(row.code);
    }
  }
  EXPECT_EQ(shadowed, (QStringList{u"CX"_s, u"BL"_s, u"MF"_s, u"VN"_s}));
}

TEST(PhoneNumberMask, NamedCases) {
  struct Case {
    QString number, formatted, country;
  };
  const std::vector<Case> cases = {
      {u"12125551234"_s, u"1 (212) 555 1234"_s, u"US"_s},
      {u"+1 212 555-1234"_s, u"1 (212) 555 1234"_s, u"US"_s},
      {u"74951234567"_s, u"7 (495) 123 4567"_s, u"KZ"_s},    // bare +7: the first row of the code
      {u"89161234567"_s, u"7 (916) 123-45-67"_s, u"RU"_s},   // through +89, the 8 becomes a 7
      {u"447700123456"_s, u"44 (7) 7001 23456"_s, u"GG"_s},  // through +447700
      {u"442012345678"_s, u"44 2012 345678"_s, u"GB"_s},     // bare +44
      {u"17671234567"_s, u"1767 123 4567"_s, u"DM"_s},
      {u"0612345678"_s, u"06 1 234 5678"_s, u"HU"_s},         // the alternative Hungarian row
      {u"250123456789"_s, u"250 123 456 789"_s, u"RW"_s},    // a mask without "+"
      {u"3801234567890123"_s, u"380 12 345 6789 0123"_s, u"UA"_s},
  };
  for (const auto& c : cases) {
    const auto r = kMask.apply(c.number);
    EXPECT_EQ(r.formatted, c.formatted) << qPrintable(c.number);
    EXPECT_EQ(r.countryCode.value_or(QString()), c.country) << qPrintable(c.number);
  }
  EXPECT_EQ(kMask.apply(u"89161234567"_s).countryName.value_or(QString()), u"Russia");
  EXPECT_EQ(kMask.apply(u"0612345678"_s).countryName.value_or(QString()), u"Hungary (Alternative)");
}

TEST(PhoneNumberMask, NoDigitsAndNoCountry) {
  for (const QString& empty : {u""_s, u"abc"_s, u"+ ( ) -"_s}) {
    const auto r = kMask.apply(empty);
    EXPECT_EQ(r.formatted, u"") << qPrintable(empty);
    EXPECT_FALSE(r.hasCountry());
  }
  // No code matches: the fallback mask over the number as given, "+" kept.
  const auto r = kMask.apply(u"0123456789"_s);
  EXPECT_FALSE(r.hasCountry());
  EXPECT_FALSE(r.countryName.has_value());
  EXPECT_EQ(r.formatted, u"+012 345 6789");
  EXPECT_EQ(kMask.apply(u"85123456789012345"_s).formatted, u"+851 234 5678 9012 345");
  EXPECT_EQ(PhoneNumberMask::sanitize(u"+7 (916) 12-34"_s), u"79161234");
}

TEST(PhoneNumberMask, DirectionTextOfAFormattedNumber) {
  EXPECT_EQ(TransformerHelper::prettyDirectionTransformer(u"12125551234"_s), u"+1 (212) 555 1234");
  EXPECT_EQ(TransformerHelper::prettyDirectionTransformer(u"0123456789"_s), u"012 345 6789");
}
