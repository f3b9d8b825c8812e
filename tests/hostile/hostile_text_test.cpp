// Text helpers on hostile text: a character outside the Basic Multilingual
// Plane is one code point, never cut in half, and never of unknown kind.
#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>

#include "services/sms_count_service.h"
#include "services/str_helper.h"

using namespace Qt::StringLiterals;

namespace {

TEST(HostileText, ShortPhoneNumbersCountCodePoints) {
  struct Case {
    QString number;
    QString shortNumber;
  };
  const Case cases[] = {
      {u"x😀12345678"_s, u"😀12345678"_s},  // nine code points, ten code units
      {u"😀😀😀😀😀😀😀😀😀😀"_s, u"😀😀😀😀😀😀😀😀😀"_s},
      {u"+380501234567"_s, u"501234567"_s},
  };
  for (const Case& c : cases) {
    const QString got = StrHelper::getShortPhoneNumber(c.number);
    EXPECT_EQ(got, c.shortNumber) << c.number.toStdString();
    EXPECT_TRUE(QStringView(got).isValidUtf16()) << c.number.toStdString();
  }
  // Eight code points in nine code units are still fewer than nine characters.
  EXPECT_THROW(StrHelper::getShortPhoneNumber(u"😀1234567"_s), std::invalid_argument);
}

TEST(HostileText, ALoneHalfOfAnEmojiIsNotGsm) {
  const SMSCountService sms;
  const QString high = QString(QChar(0xD83D));
  const QString low = QString(QChar(0xDE00));
  for (const QString& text : {high, u"hello "_s + high, low + u"abc"_s, u"[€"_s + high}) {
    SCOPED_TRACE(text.size());
    EXPECT_TRUE(sms._containsNonGsmCharacters(text));
    EXPECT_FALSE(sms._isGsmCompatible(text));
    EXPECT_EQ(sms.textCount(text), int(text.size()));  // counted as a non-GSM text, in code units
  }
  EXPECT_EQ(sms.smsCount(QString(70, u'a') + high), 2);  // 71 units of a non-GSM text
  EXPECT_FALSE(sms._containsNonGsmCharacters(u"plain [text]"_s));
  EXPECT_TRUE(sms._containsNonGsmCharacters(u"😀"_s));
}

}  // namespace
