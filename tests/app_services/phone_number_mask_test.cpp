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

// The mask given here is the fallback for numbers that match no row. It takes 3 + 3 + 4 + 4 = 14
// digits.
const PhoneNumberMask kMask(QStringLiteral("+### ### #### ####"));

// The number of digits a mask can take before the rest spills over.
qsizetype hashes(const QString& mask) { return mask.count(u'#'); }

// Independent oracle: the longest code of any row that prefixes the number,
// ties to the earlier row, looked at over the whole table.
const PhoneNumberMaskCountry* oracle(const QString& digits) {
  // The result points into this table, and the tests compare rows by address, so countries() has
  // to hand out the same storage on every call.
  const auto& table = PhoneNumberMask::countries();
  const PhoneNumberMaskCountry* best = nullptr;
  qsizetype bestLen = -1;
  for (const auto& row : table) {
    QStringList codes = row.alternativeCodes;
    codes << row.dialCode;
    for (const QString& c : codes) {
      const QString d = c.mid(1);
      // Codes of more than six digits are left out of the search, even when they prefix the
      // number.
      if (d.size() > 6 || !digits.startsWith(d)) continue;
      // The strict comparison keeps the earlier row on a tie. For 74951234567 the code 7 fits both
      // Kazakhstan and Russia, and Kazakhstan stays because its row comes first.
      if (d.size() > bestLen) best = &row, bestLen = d.size();
    }
  }
  return best;
}

// The digits after the country's dial code replaced the first ones.
QString withDialCode(const QString& digits, const PhoneNumberMaskCountry& c) {
  // Digits are overwritten one for one, not inserted: 89161234567 with the dial code +7 becomes
  // 79161234567, still 11 digits long.
  const QString dial = c.dialCode.mid(1);
  return dial + digits.mid(dial.size());
}

// The mask with its first "+" dropped, every "#" taking the next digit; the
// mask ends after the last digit, and digits beyond it follow after a blank.
void expectMasked(const QString& formatted, const QString& digits, const QString& mask) {
  // Layout and digits are checked apart. Turning each digit into "#" leaves the layout, and
  // sanitize() at the end proves that the digits kept their values and order.
  QString skeleton = formatted;
  for (auto& ch : skeleton)
    if (ch.isDigit()) ch = u'#';
  QString expected;
  qsizetype used = 0;
  for (QChar m : mask) {
    // Tested before the next mask character is added, so no separator trails the last digit. With
    // "+# (###) ### ####" and 1212 the result is "+# (###", without the closing bracket.
    if (used == digits.size()) break;
    expected += m;
    if (m == u'#') ++used;
  }
  // A mask for 11 digits given 14 ends in a blank and three more digits, with no further grouping.
  if (used < digits.size()) expected += u' ' + QString(digits.size() - used, u'#');
  // Some masks have no "+"; the count is then 0 and nothing is removed.
  expected.remove(expected.indexOf(u'+'), expected.contains(u'+') ? 1 : 0);
  EXPECT_EQ(skeleton, expected.trimmed()) << qPrintable(formatted);
  EXPECT_EQ(PhoneNumberMask::sanitize(formatted), digits) << qPrintable(formatted);
}

}  // namespace

TEST(PhoneNumberMask, TableHas235RowsAndEveryCodeIsWellFormed) {
  const auto& table = PhoneNumberMask::countries();
  // Asserted because the fixed indexes below would read past the end of a shorter table.
  ASSERT_EQ(table.size(), 235);
  EXPECT_EQ(table.at(3).code, u"US");
  // Kazakhstan has to stay ahead of Russia: reordering the two would change which country a bare
  // +7 number gets.
  EXPECT_EQ(table.at(98).code, u"KZ");  // row 99
  EXPECT_EQ(table.at(217).code, u"RU");  // row 218
  for (const auto& row : table) {
    // The lookups drop the first character of a code without looking at it, so a code lacking its
    // "+" would silently lose a digit.
    EXPECT_TRUE(row.dialCode.startsWith(u'+')) << qPrintable(row.code);
    for (const auto& alt : row.alternativeCodes) EXPECT_TRUE(alt.startsWith(u'+')) << qPrintable(row.code);
    EXPECT_EQ(row.code.size(), 2);
    EXPECT_GT(hashes(row.mask), 0);
  }
}

TEST(PhoneNumberMask, EveryRowIsReachedOrShadowedByAnEarlierRowOfItsCode) {
  const auto& table = PhoneNumberMask::countries();
  // Rows are told apart by address because a country code is not unique: both Hungarian rows carry
  // HU.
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
        // The size of the code includes its "+", hence the 1 added back: 11 places and the code +1
        // give 11 - 2 + 1 = 10 padding digits. The lower bound of 0 covers a code that has more
        // digits than the mask.
        digits = code.mid(1) + QString(std::max<qsizetype>(0, hashes(row.mask) - code.size() + 1), QChar(pad));
        // If no padding leads back to this row, the loop ends with the nines in place, and the
        // number is still tested against the row that wins it.
        if (oracle(digits) == &row) break;
      }
      const PhoneNumberMaskCountry* expected = oracle(digits);
      // Stops the test here, since the pointer is dereferenced below.
      ASSERT_NE(expected, nullptr) << qPrintable(digits);
      const PhoneNumberMaskResult r = kMask.apply(u'+' + digits);
      ++numbers;
      // The optional fields are read without a check from here on, which is undefined when no
      // country was found.
      ASSERT_TRUE(r.hasCountry()) << qPrintable(digits);
      // Compared with the winning row, not the one being walked: a shadowed code belongs to an
      // earlier country.
      EXPECT_EQ(*r.countryCode, expected->code) << qPrintable(digits);
      EXPECT_EQ(*r.countryName, expected->name);
      EXPECT_EQ(*r.dialCode, expected->dialCode);
      // The mask depends on the number as well as the country, and it is chosen after the dial
      // code has been put in. German numbers, for example, are grouped differently after 30 and
      // after 6151.
      const QString& mask = PhoneNumberMask::maskFor(*expected, withDialCode(digits, *expected));
      EXPECT_EQ(*r.mask, mask);
      expectMasked(r.formatted, withDialCode(digits, *expected), mask);
      reached.insert(expected);
      // Longer than the mask: the rest follows after one blank.
      const PhoneNumberMaskResult longer = kMask.apply(digits + QStringLiteral("987"));
      expectMasked(longer.formatted, withDialCode(digits + QStringLiteral("987"), *expected), mask);
    }
  }
  int codes = 0;
  for (const auto& row : table) codes += 1 + int(row.alternativeCodes.size());
  // One number was tried for each dial code and each alternative code, so none was skipped.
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
      // Finds the first row in table order that holds the code in either role. The row itself
      // matches at the latest, so the search cannot come back empty.
      for (const auto& other : table)
        if (other.dialCode == code || other.alternativeCodes.contains(code)) {
          first = &other;
          break;
        }
      ASSERT_NE(first, nullptr);
      // Comparing addresses stands for comparing positions, which holds only while the rows lie in
      // one contiguous block.
      EXPECT_LT(first, &row) << qPrintable(row.code);
    }
  }
  // Listed in table order. A new or moved row that hides another one, or frees one of these, has
  // to be reflected here.
  EXPECT_EQ(shadowed, (QStringList{u"CX"_s, u"BL"_s, u"MF"_s, u"VN"_s}));
}

TEST(PhoneNumberMask, NamedCases) {
  struct Case {
    QString number, formatted, country;
  };
  // Each entry pins one rule. The Ukrainian number has 16 digits: the mask takes 3 + 2 + 3 + 4 =
  // 12, and the remaining 0123 follows after a blank.
  const std::vector<Case> cases = {
      {u"12125551234"_s, u"1 (212) 555 1234"_s, u"US"_s},
      {u"+1 212 555-1234"_s, u"1 (212) 555 1234"_s, u"US"_s},
      {u"74951234567"_s, u"7 (495) 123-45-67"_s, u"KZ"_s},   // bare +7: the first row of the code
      {u"89161234567"_s, u"7 (916) 123-45-67"_s, u"RU"_s},   // through +89, the 8 becomes a 7
      {u"447700123456"_s, u"44 (7) 7001 23456"_s, u"GG"_s},  // through +447700
      {u"442012345678"_s, u"44 20 1234 5678"_s, u"GB"_s},    // bare +44, a London number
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
  // Only the name shows which Hungarian row was used, since the country code is the same for both.
  EXPECT_EQ(kMask.apply(u"0612345678"_s).countryName.value_or(QString()), u"Hungary (Alternative)");
}

// A mobile and a landline number of each country, grouped as the country
// writes them (its national numbering plan).
TEST(PhoneNumberMask, MobileAndLandlineNumbersInTheirNationalGrouping) {
  struct Case {
    QString country, mobile, mobileFormatted, landline, landlineFormatted;
  };
  // Countries appear more than once where the grouping depends on the leading digits. The Russian
  // numbers start with 8 because 7495 would be taken by the Kazakh row, as the named cases show.
  const std::vector<Case> cases = {
      {u"AM"_s, u"37477123456"_s, u"374 77 123456"_s, u"37410123456"_s, u"374 10 123456"_s},
      {u"AT"_s, u"436641234567"_s, u"43 664 1234567"_s, u"43123456789"_s, u"43 1 23456789"_s},
      {u"AU"_s, u"61412345678"_s, u"61 412 345 678"_s, u"61298765432"_s, u"61 2 9876 5432"_s},
      {u"AZ"_s, u"994501234567"_s, u"994 50 123 45 67"_s, u"994121234567"_s, u"994 12 123 45 67"_s},
      {u"BE"_s, u"32470123456"_s, u"32 470 12 34 56"_s, u"3221234567"_s, u"32 2 123 45 67"_s},
      {u"BG"_s, u"359874719979"_s, u"359 87 471 9979"_s, u"35921234567"_s, u"359 2 123 4567"_s},
      {u"BG"_s, u"359887123456"_s, u"359 88 712 3456"_s, u"35932123456"_s, u"359 32 123 456"_s},
      {u"BR"_s, u"5511912345678"_s, u"55 (11) 91234-5678"_s, u"551123456789"_s, u"55 (11) 2345-6789"_s},
      {u"BY"_s, u"375291234567"_s, u"375 (29) 123-45-67"_s, u"375171234567"_s, u"375 (17) 123-45-67"_s},
      {u"CH"_s, u"41781234567"_s, u"41 78 123 45 67"_s, u"41441234567"_s, u"41 44 123 45 67"_s},
      {u"CN"_s, u"8613800138000"_s, u"86 138 0013 8000"_s, u"861012345678"_s, u"86 10 1234 5678"_s},
      {u"CZ"_s, u"420601123456"_s, u"420 601 123 456"_s, u"420212345678"_s, u"420 212 345 678"_s},
      {u"DE"_s, u"4915123456789"_s, u"49 1512 3456789"_s, u"493012345678"_s, u"49 30 12345678"_s},
      {u"DE"_s, u"491701234567"_s, u"49 170 1234567"_s, u"49891234567"_s, u"49 89 1234567"_s},
      {u"DE"_s, u"4916012345678"_s, u"49 160 12345678"_s, u"492211234567"_s, u"49 221 1234567"_s},
      {u"DE"_s, u"4917612345678"_s, u"49 176 12345678"_s, u"496151123456"_s, u"49 6151 123456"_s},
      {u"DK"_s, u"4520123456"_s, u"45 20 12 34 56"_s, u"4532123456"_s, u"45 32 12 34 56"_s},
      {u"EE"_s, u"37251234567"_s, u"372 5123 4567"_s, u"3726123456"_s, u"372 612 3456"_s},
      {u"ES"_s, u"34612345678"_s, u"34 612 345 678"_s, u"34912345678"_s, u"34 912 345 678"_s},
      {u"FI"_s, u"358401234567"_s, u"358 40 123 4567"_s, u"35891234567"_s, u"358 9 123 4567"_s},
      {u"FR"_s, u"33612345678"_s, u"33 6 12 34 56 78"_s, u"33123456789"_s, u"33 1 23 45 67 89"_s},
      {u"GB"_s, u"447911123456"_s, u"44 7911 123456"_s, u"442079460018"_s, u"44 20 7946 0018"_s},
      {u"GB"_s, u"447400123456"_s, u"44 7400 123456"_s, u"441134960000"_s, u"44 113 496 0000"_s},
      {u"GE"_s, u"995555123456"_s, u"995 555 12 34 56"_s, u"995322277000"_s, u"995 32 227 70 00"_s},
      {u"GE"_s, u"995599123456"_s, u"995 599 12 34 56"_s, u"995422271111"_s, u"995 422 27 11 11"_s},
      {u"GR"_s, u"306912345678"_s, u"30 691 234 5678"_s, u"302101234567"_s, u"30 21 0123 4567"_s},
      {u"HU"_s, u"36201234567"_s, u"36 20 123 4567"_s, u"3612345678"_s, u"36 1 234 5678"_s},
      {u"IE"_s, u"353851234567"_s, u"353 85 123 4567"_s, u"35312345678"_s, u"353 1 234 5678"_s},
      {u"IL"_s, u"972501234567"_s, u"972 50 123 4567"_s, u"97231234567"_s, u"972 3 123 4567"_s},
      {u"IN"_s, u"919876543210"_s, u"91 98765 43210"_s, u"911123456789"_s, u"91 11 2345 6789"_s},
      {u"IT"_s, u"393123456789"_s, u"39 312 345 6789"_s, u"390612345678"_s, u"39 06 1234 5678"_s},
      {u"IT"_s, u"393471234567"_s, u"39 347 123 4567"_s, u"390111234567"_s, u"39 011 123 4567"_s},
      {u"IT"_s, u"393331234567"_s, u"39 333 123 4567"_s, u"390471123456"_s, u"39 0471 123456"_s},
      {u"JP"_s, u"819012345678"_s, u"81 90 1234 5678"_s, u"81312345678"_s, u"81 3 1234 5678"_s},
      {u"KZ"_s, u"77011234567"_s, u"7 (701) 123-45-67"_s, u"77272123456"_s, u"7 (727) 212-34-56"_s},
      {u"LT"_s, u"37061234567"_s, u"370 612 34567"_s, u"37052123456"_s, u"370 5 212 3456"_s},
      {u"LV"_s, u"37121234567"_s, u"371 21 234 567"_s, u"37167123456"_s, u"371 67 123 456"_s},
      {u"MD"_s, u"37362112345"_s, u"373 621 12 345"_s, u"37322123456"_s, u"373 22 123 456"_s},
      {u"MX"_s, u"523312345678"_s, u"52 33 1234 5678"_s, u"525512345678"_s, u"52 55 1234 5678"_s},
      {u"NL"_s, u"31612345678"_s, u"31 6 12345678"_s, u"31201234567"_s, u"31 20 123 4567"_s},
      {u"NO"_s, u"4741234567"_s, u"47 412 34 567"_s, u"4721234567"_s, u"47 21 23 45 67"_s},
      {u"NZ"_s, u"64211234567"_s, u"64 21 123 4567"_s, u"6491234567"_s, u"64 (9) 123 4567"_s},
      {u"PL"_s, u"48519174525"_s, u"48 519 174 525"_s, u"48221234567"_s, u"48 22 123 45 67"_s},
      {u"PL"_s, u"48601234567"_s, u"48 601 234 567"_s, u"48581234567"_s, u"48 58 123 45 67"_s},
      {u"PT"_s, u"351912345678"_s, u"351 912 345 678"_s, u"351212345678"_s, u"351 21 234 5678"_s},
      {u"RO"_s, u"40712345678"_s, u"40 712 345 678"_s, u"40211234567"_s, u"40 21 123 4567"_s},
      {u"RO"_s, u"40744123456"_s, u"40 744 123 456"_s, u"40264123456"_s, u"40 264 123 456"_s},
      {u"RU"_s, u"89161234567"_s, u"7 (916) 123-45-67"_s, u"84951234567"_s, u"7 (495) 123-45-67"_s},
      {u"SE"_s, u"46701234567"_s, u"46 70 123 45 67"_s, u"46812345678"_s, u"46 8 123 456 78"_s},
      {u"SK"_s, u"421912123456"_s, u"421 912 123 456"_s, u"421212345678"_s, u"421 2 1234 5678"_s},
      {u"TR"_s, u"905321234567"_s, u"90 532 123 45 67"_s, u"902121234567"_s, u"90 212 123 45 67"_s},
      {u"UA"_s, u"380671234567"_s, u"380 67 123 4567"_s, u"380441234567"_s, u"380 44 123 4567"_s},
      {u"US"_s, u"13105551234"_s, u"1 (310) 555 1234"_s, u"12125551234"_s, u"1 (212) 555 1234"_s},
  };
  for (const auto& c : cases) {
    // Both numbers of a case go through the same checks; the failure text carries the number to
    // tell them apart.
    for (const auto& [number, formatted] : {std::pair{c.mobile, c.mobileFormatted}, std::pair{c.landline, c.landlineFormatted}}) {
      const auto r = kMask.apply(u'+' + number);
      EXPECT_EQ(r.formatted, formatted) << qPrintable(c.country + u' ' + number);
      EXPECT_EQ(r.countryCode.value_or(QString()), c.country) << qPrintable(number);
    }
  }
}

TEST(PhoneNumberMask, NoDigitsAndNoCountry) {
  // Without a single digit the result is empty: no stray "+" or bracket from the input or the
  // fallback mask is left.
  for (const QString& empty : {u""_s, u"abc"_s, u"+ ( ) -"_s}) {
    const auto r = kMask.apply(empty);
    EXPECT_EQ(r.formatted, u"") << qPrintable(empty);
    EXPECT_FALSE(r.hasCountry());
  }
  // No code matches: the fallback mask over the number as given, "+" kept.
  const auto r = kMask.apply(u"0123456789"_s);
  EXPECT_FALSE(r.hasCountry());
  EXPECT_FALSE(r.countryName.has_value());
  // Ten digits fill the groups of 3, 3 and 4, and the last group of the fallback mask is dropped
  // together with the blank before it.
  EXPECT_EQ(r.formatted, u"+012 345 6789");
  // Here 17 digits meet 14 places, so 345 is left over and follows after a blank.
  EXPECT_EQ(kMask.apply(u"85123456789012345"_s).formatted, u"+851 234 5678 9012 345");
  EXPECT_EQ(PhoneNumberMask::sanitize(u"+7 (916) 12-34"_s), u"79161234");
}

TEST(PhoneNumberMask, DirectionTextOfAFormattedNumber) {
  // The "+" is the reverse of what apply() returns: it is added to a number with a country, which
  // apply() gives without one, and missing from the fallback form below, which apply() gives with
  // one.
  EXPECT_EQ(TransformerHelper::prettyDirectionTransformer(u"12125551234"_s), u"+1 (212) 555 1234");
  EXPECT_EQ(TransformerHelper::prettyDirectionTransformer(u"0123456789"_s), u"012 345 6789");
}
