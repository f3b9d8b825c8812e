// Text, number, digest and link helpers against tables of cases.
#include <QDateTime>
#include <QDesktopServices>
#include <QLocale>
#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "qt_print.h"

#include "i18n/i18n.h"
#include "services/check_helper.h"
#include "services/digest_helper.h"
#include "services/size_helper.h"
#include "services/str_helper.h"
#include "services/transformer_helper.h"
#include "services/uri_helper.h"

using namespace Qt::StringLiterals;

// Stands in for the desktop's mail program. QDesktopServices calls the method by its name, so it
// must be invokable, and a Q_OBJECT class in a source file needs the moc include at the end.
class UrlReceiver : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
  Q_INVOKABLE void open(const QUrl& u) { urls << u; }
};

TEST(StrHelper, EllipsisAndInitials) {
  // A text exactly as long as the limit is not cut.
  EXPECT_EQ(StrHelper::ellipsis(u"abcdefghij"_s, 10), u"abcdefghij");
  // The limit counts only the kept characters. The three dots come on top, so a limit of 4 gives
  // seven characters.
  EXPECT_EQ(StrHelper::ellipsis(u"abcdefghij"_s, 4), u"abcd...");
  struct Case {
    QString in, out;
  };
  // Two words or more give the first character of the first two, so "john  ronald smith" becomes
  // JR and the third word is ignored. A single word gives its first two characters. The test for a
  // one-character text comes before trimming: "a" stays as it is, but " b " has three characters
  // and becomes "B".
  for (const Case& c : std::vector<Case>{{u""_s, u""_s},
                                         {u"a"_s, u"a"_s},  // one character: as given, not upper-cased
                                         {u"  "_s, u""_s},
                                         {u"anna"_s, u"AN"_s},
                                         {u" b "_s, u"B"_s},
                                         {u"john  ronald smith"_s, u"JR"_s},
                                         {u"  олена\tковаль "_s, u"ОК"_s},
                                         // any Unicode blank separates words, as trimmed() trims them
                                         {u"john\u00A0smith"_s, u"JS"_s},
                                         {u"anna\u2003maria"_s, u"AM"_s},
                                         // a character the user sees is never cut
                                         {u"\U0001F600"_s, u"\U0001F600"_s},
                                         {u"\U0001F600\U0001F601x"_s, u"\U0001F600\U0001F601"_s},
                                         {u"\U0001F469\u200D\U0001F4BB bob"_s, u"\U0001F469\u200D\U0001F4BBB"_s},
                                         {u"e\u0301va"_s, u"E\u0301V"_s}})
    EXPECT_EQ(StrHelper::getInitials(c.in), c.out) << qPrintable(c.in);
}

TEST(StrHelper, EllipsisCountsUserVisibleCharacters) {
  struct Case {
    QString in;
    qsizetype n;
    QString out;
  };
  // The limit counts characters as the user sees them, not UTF-16 units. "a", emoji, "b" has four
  // units but three characters, so a limit of 3 keeps it whole and a limit of 2 cuts after the
  // emoji. Two flags are four code points, of which a limit of 1 keeps the first two.
  for (const Case& c : std::vector<Case>{{u"a\U0001F600b"_s, 2, u"a\U0001F600..."_s},
                                         {u"a\U0001F600b"_s, 3, u"a\U0001F600b"_s},  // three characters, four units
                                         {u"\U0001F600\U0001F600"_s, 1, u"\U0001F600..."_s},
                                         {u"e\u0301e\u0301"_s, 1, u"e\u0301..."_s},
                                         {u"\U0001F1FA\U0001F1E6\U0001F1F5\U0001F1F1"_s, 1, u"\U0001F1FA\U0001F1E6..."_s},
                                         {u"abc"_s, 0, u"..."_s}}) {
    const QString out = StrHelper::ellipsis(c.in, c.n);
    EXPECT_EQ(out, c.out) << qPrintable(c.in) << " n=" << c.n;
    // Half of a surrogate pair has no UTF-8 form and would not survive the way there and back, so
    // a cut inside a pair shows as a difference.
    EXPECT_EQ(QString::fromUtf8(out.toUtf8()), out) << "valid text, no lone surrogate";
  }
}

// A long text's beginning for a preview: at most so many code units, never ending inside
// a character the user sees.
TEST(StrHelper, BeginningEndsBetweenUserVisibleCharacters) {
  // Leaves exactly four units before the limit of 400, so the few characters appended in each case
  // decide what lies across the cut.
  const QString a396 = QString(396, u'a');
  struct Case {
    QString in;
    qsizetype units;
    QString out;
  };
  // The cut moves back to the start of the character it would split. In "bcd" plus emoji, the
  // emoji takes units 399 and 400, one past the limit, so the result ends at 399. The family is 2
  // + 1 + 2 = 5 units from position 396 and is dropped whole. Only a character longer than the
  // whole limit is divided, and then between code points: an "e" with ten accents keeps three at a
  // limit of 4, while an emoji at a limit of 1 gives nothing.
  for (const Case& c : std::vector<Case>{
           {u"short"_s, 400, u"short"_s},
           {a396 + u"bcde"_s, 400, a396 + u"bcde"_s},  // exactly the size
           {a396 + u"bcdef"_s, 400, a396 + u"bcde"_s},
           // a surrogate pair across the cut
           {a396 + u"bcd😀z"_s, 400, a396 + u"bcd"_s},
           // a flag (two regional indicators, four units) across the cut
           {a396 + u"b🇺🇦z"_s, 400, a396 + u"b"_s},
           // an emoji with a skin tone, and a letter with its accent
           {a396 + u"b👍🏽z"_s, 400, a396 + u"b"_s},
           {a396 + u"bcdéz"_s, 400, a396 + u"bcd"_s},
           // a family joined by zero-width joiners
           {a396 + u"👩‍👧z"_s, 400, a396},
           // one character longer than the whole beginning: cut between its code points
           {u"e"_s + QString(10, QChar(0x0301)), 4, u"é́́"_s},
           {u"😀😀"_s, 1, u""_s},
           {u"abc"_s, 0, u""_s}}) {
    const QString out = StrHelper::beginning(c.in, c.units);
    // Prints only the end of the input, since the leading 396 letters are the same in most cases.
    EXPECT_EQ(out, c.out) << qPrintable(c.in.right(8)) << " units=" << c.units;
    EXPECT_EQ(QString::fromUtf8(out.toUtf8()), out) << "valid text, no lone surrogate";
  }
}

TEST(StrHelper, PhoneNumbers) {
  // The short form is the last nine digits: the country part "+380" is dropped, and a number that
  // already has nine comes back unchanged.
  EXPECT_EQ(StrHelper::getShortPhoneNumber(u"+380501234567"_s), u"501234567");
  EXPECT_EQ(StrHelper::getShortPhoneNumber(u"501234567"_s), u"501234567");
  // Eight digits cannot fill the short form; this is an error and not a shorter result.
  EXPECT_THROW(StrHelper::getShortPhoneNumber(u"12345678"_s), std::invalid_argument);
  EXPECT_TRUE(StrHelper::comparePhoneNumbers(u"+380501234567"_s, u"380501234567"_s));
  EXPECT_TRUE(StrHelper::comparePhoneNumbers(u"101"_s, u"+101"_s));
  // One leading plus is ignored on either side. "++101" becomes "+101", which still differs from
  // "101".
  EXPECT_FALSE(StrHelper::comparePhoneNumbers(u"++101"_s, u"101"_s));  // one "+" only
  // A missing number matches nothing, and the call must not throw.
  EXPECT_FALSE(StrHelper::comparePhoneNumbers(u"101"_s, std::nullopt));
  EXPECT_EQ(StrHelper::getPhoneNumberFromDiversion(u"<sip:0441234567@pbx.local>;reason=unconditional"_s),
            std::optional<QString>(u"0441234567"_s));
  // The first entry has no digits as its user part and is passed over, so the search goes on to
  // the second. Without the angle brackets, as in the next check, nothing is found.
  EXPECT_EQ(StrHelper::getPhoneNumberFromDiversion(u"<sip:abc@pbx>, <sip:555@pbx>"_s), std::optional<QString>(u"555"_s));
  EXPECT_EQ(StrHelper::getPhoneNumberFromDiversion(u"sip:555@pbx"_s), std::nullopt);
}

TEST(StrHelper, CallTexts) {
  struct FakeCall {
    int extendedStatus;
    QString duration() const { return u"00 min  07 sec "_s; }
  };
  EXPECT_EQ(StrHelper::extendedStatusText(u"init"_s), u"Connecting");
  EXPECT_EQ(StrHelper::extendedStatusText(u"progress"_s), u"Progress");
  EXPECT_EQ(StrHelper::extendedStatusText(u"ended"_s), u"Ended");
  // Only the hold state adds a text of its own in front of the duration; in the other two states
  // the duration comes back as given.
  EXPECT_EQ(StrHelper::durationText(u"progress"_s, u"x"_s), u"x");
  EXPECT_EQ(StrHelper::durationText(u"ended"_s, u"x"_s), u"x");
  EXPECT_EQ(StrHelper::durationText(u"hold"_s, u"x"_s), VX_TR("Waiting") + u" ... : x"_s);
}

TEST(TransformerHelper, Durations) {
  // Uses the same translation lookup as the helper, so the checks below do not depend on the
  // language in use.
  const QString min = VX_TR("min"), sec = VX_TR("sec");
  // 3725 s = 62 * 60 + 5. Minutes are not carried over into hours, seconds are padded to two
  // digits, and the double blank and the trailing blank belong to the format.
  EXPECT_EQ(TransformerHelper::prettyDurationTransformer(3725), u"62 "_s + min + u"  05 "_s + sec + u' ');
  // A negative duration is shown as zero.
  EXPECT_EQ(TransformerHelper::prettyDurationTransformer(-4), u"00 "_s + min + u"  00 "_s + sec + u' ');
  EXPECT_EQ(TransformerHelper::prettyDurationTransformer(6000 * 60), u"6000 "_s + min + u"  00 "_s + sec + u' ');
  // Here whole hours are dropped: of the 62 minutes, 62 - 60 = 2 remain, which gives 02:05.
  EXPECT_EQ(TransformerHelper::getTimeFormatFromSeconds(3725), u"02:05");
  EXPECT_EQ(TransformerHelper::getTimeFormatFromSeconds(59), u"00:59");
  EXPECT_EQ(TransformerHelper::getTimeFormatFromSeconds(-1), u"00:00");
  EXPECT_EQ(TransformerHelper::getTimeFormatFromSeconds(-3725), u"00:00");
  struct Case {
    qint64 s;
    const char* key;
  };
  // Each limit belongs to the next step: 59 s is still under a minute, while 60 s already counts
  // as under an hour. The last step has no upper end, so 30 days read the same as one day, and a
  // negative time falls into the first step.
  for (const Case& c : std::vector<Case>{{-10, "Less than minute ago"},
                                         {59, "Less than minute ago"},
                                         {60, "Less than hour ago"},
                                         {3599, "Less than hour ago"},
                                         {3600, "Less than day ago"},
                                         {86399, "Less than day ago"},
                                         {86400, "Less than week ago"},
                                         {86400 * 30, "Less than week ago"}})
    EXPECT_EQ(TransformerHelper::durationToApproximatelyWordTransformer(c.s), VX_TR(c.key)) << c.s;
}

TEST(TransformerHelper, DirectionsAndClearedNumbers) {
  struct Case {
    QString in, out;
  };
  // Only a plain phone number is reformatted; the first six cases must come back untouched. Length
  // is counted in visible characters: the three telephone emoji are six UTF-16 units but still
  // count as too short. With or without the plus, the same number ends in the same form.
  for (const Case& c : std::vector<Case>{{u"12345"_s, u"12345"_s},           // five characters
                                         {u"101@voxline.local"_s, u"101@voxline.local"_s},
                                         {u"*21*380501234567#"_s, u"*21*380501234567#"_s},
                                         {u"sip://x"_s, u"sip://x"_s},
                                         {u"Олена 2"_s, u"Олена 2"_s},     // a letter: a name
                                         {u"\U0001F4DE\U0001F4DE\U0001F4DE"_s, u"\U0001F4DE\U0001F4DE\U0001F4DE"_s},  // three characters
                                         {u"380501234567"_s, u"+380 50 123 4567"_s},
                                         {u"+380501234567"_s, u"+380 50 123 4567"_s}})
    EXPECT_EQ(TransformerHelper::prettyDirectionTransformer(c.in), c.out) << qPrintable(c.in);

  // With an asterisk in the text, only the part between the first and the next one counts: "*45*6"
  // gives "45", and "12*3-4" gives "3-4", of which the digits "34" remain. Without an asterisk all
  // digits are kept, and the plus, blanks and brackets go.
  for (const Case& c : std::vector<Case>{{u""_s, u""_s},
                                         {u"123*"_s, u""_s},  // nothing behind the asterisk
                                         {u"*45*6"_s, u"45"_s},
                                         {u"12*3-4"_s, u"34"_s},
                                         {u"+38 (050) 123"_s, u"38050123"_s}})
    EXPECT_EQ(TransformerHelper::clearedPhoneNumber(c.in), c.out) << qPrintable(c.in);
  // No number at all gives the same empty text as an empty one.
  EXPECT_EQ(TransformerHelper::clearedPhoneNumber(std::nullopt), u"");
}

TEST(TransformerHelper, QueryDatesAndLocaleFormat) {
  // The value of "page" is returned whatever the scheme; a link without that parameter gives no
  // value, not an empty one.
  EXPECT_EQ(TransformerHelper::getQueryParameterFromUri(u"zvtel://x?page=calls&y=1"_s), std::optional<QString>(u"calls"_s));
  EXPECT_EQ(TransformerHelper::getQueryParameterFromUri(u"https://a.b/c?x=1"_s), std::nullopt);

  // Seven days include today, so the range starts six days back at local midnight and ends today
  // at 23:59:59.
  const auto range = TransformerHelper::getDateFromTo(7);
  ASSERT_EQ(range.size(), 2);
  const QDateTime from = QDateTime::fromSecsSinceEpoch(range[0]);
  const QDateTime to = QDateTime::fromSecsSinceEpoch(range[1]);
  EXPECT_EQ(from.time(), QTime(0, 0));
  EXPECT_EQ(from.date(), QDate::currentDate().addDays(-6));
  EXPECT_EQ(to.time(), QTime(23, 59, 59));
  EXPECT_EQ(to.date(), QDate::currentDate());

  // Built from local time and formatted back in local time, so the expected 14:07 holds in any
  // time zone.
  const qint64 t = QDateTime(QDate(2024, 3, 5), QTime(14, 7)).toSecsSinceEpoch();
  // The month name depends on the language, so it is fixed before "Mar" is compared. The setting
  // belongs to a shared instance and is not undone here.
  i18n::Translations::instance().setLanguage(u"en"_s);
  EXPECT_EQ(TransformerHelper::prettyDateTransformer(t), u"05 Mar 2024");
  EXPECT_EQ(TransformerHelper::prettyDateTransformer(t, u"dd.MM.yyyy HH:mm"_s), u"05.03.2024 14:07");
}

TEST(SizeHelper, Boundaries) {
  struct Case {
    qint64 bytes;
    QString size, cache;
  };
  // The unit is chosen from the byte count before rounding. 1048575 bytes are one short of a
  // megabyte, so they stay in KB, and 1023.999 is then shown as 1024.00. The cache form rounds to
  // whole numbers below a gigabyte, so 1536 bytes = 1.5 KB become 2 KB. From a gigabyte on both
  // forms show one decimal.
  for (const Case& c : std::vector<Case>{{0, u"0 B"_s, u"0 B"_s},
                                         {1023, u"1023 B"_s, u"1023 B"_s},
                                         {1024, u"1.00 KB"_s, u"1 KB"_s},
                                         {1536, u"1.50 KB"_s, u"2 KB"_s},
                                         {1048575, u"1024.00 KB"_s, u"1024 KB"_s},
                                         {1048576, u"1.00 MB"_s, u"1 MB"_s},
                                         {1073741823, u"1024.00 MB"_s, u"1024 MB"_s},
                                         {1073741824, u"1.0 GB"_s, u"1.0 GB"_s},
                                         {5LL << 30, u"5.0 GB"_s, u"5.0 GB"_s}}) {
    EXPECT_EQ(SizeHelper::readableSize(c.bytes), c.size) << c.bytes;
    EXPECT_EQ(SizeHelper::readableCacheSize(c.bytes), c.cache) << c.bytes;
  }
}

TEST(Checks, Patterns) {
  struct Case {
    // A plain function pointer lets one table hold cases for all the checks.
    bool (*check)(const QString&);
    const char* name;
    QString text;
    bool expected;
  };
  // The checks differ in how strictly they treat the ends of a text. The mail check ignores what
  // follows the address, and the text check takes a final line break as ordinary white space, but
  // the number checks refuse it. A name needs just one letter of any script, so "12ї3" is one. A
  // full number is a plus, a first digit other than zero, and 2 to 15 digits in all.
  const std::vector<Case> cases = {
      {checkIsName, "name", u"Anna"_s, true},
      {checkIsName, "name", u"380 50 123"_s, false},
      {checkIsName, "name", u"12ї3"_s, true},
      {checkIsName, "name", u"Łódź"_s, true},
      {checkIsName, "name", u"*#+"_s, false},
      {checkIsEmail, "email", u"a.b+c@mail.com"_s, true},
      {checkIsEmail, "email", u"a@mail.com trailing text"_s, true},  // anything may follow
      {checkIsEmail, "email", u"a@mail"_s, false},
      {checkIsEmail, "email", u"@mail.com"_s, false},
      {checkStringIsValid, "valid", u"Олена-Марія (HR): 2/3 ʼ `x`"_s, true},
      {checkStringIsValid, "valid", u""_s, true},
      {checkStringIsValid, "valid", u"a\u00A0b"_s, true},  // wide white space
      {checkStringIsValid, "valid", u"a!b"_s, false},
      {checkStringIsValid, "valid", u"ok\n"_s, true},
      {checkStringIsValid, "valid", u"x@y"_s, false},
      {checkNumberIsValid, "number", u"+38 (050) 123-45-67"_s, true},
      {checkNumberIsValid, "number", u"12"_s, true},
      {checkNumberIsValid, "number", u"1"_s, false},
      {checkNumberIsValid, "number", u"123\n"_s, false},  // "$" only at the very end
      {checkNumberIsValid, "number", u"12a"_s, false},
      {checkNumberIsSip, "sip", u"user101"_s, true},
      {checkNumberIsSip, "sip", u"101user"_s, false},
      {checkNumberIsFull, "full", u"+12"_s, true},
      {checkNumberIsFull, "full", u"+123456789012345"_s, true},   // 15 digits
      {checkNumberIsFull, "full", u"+1234567890123456"_s, false},  // 16 digits
      {checkNumberIsFull, "full", u"+1"_s, false},
      {checkNumberIsFull, "full", u"+0123"_s, false},
      {checkNumberIsFull, "full", u"380501234567"_s, false},
      {checkNumberIsFull, "full", u"+380501234567\n"_s, false},
      {isValidUrl, "url", u"https://voxline.local:8443/a/b?c=d"_s, true},
      {isValidUrl, "url", u"www.example.com"_s, true},
      {isValidUrl, "url", u"ftp://example.com"_s, false},
      {isValidUrl, "url", u"http://localhost"_s, false},
      {isValidUrl, "url", u"https://example.com/x\ny"_s, false},
      {isGifUrl, "gif", u"https://media.example.com/a/B.GIF"_s, true},
      {isGifUrl, "gif", u"https://media.example.com/a/b.png"_s, false},
      {isGifUrl, "gif", u"not a url.gif"_s, false},
  };
  // The name of the check goes into the message, because a failing case would otherwise not tell
  // which pattern it belongs to.
  for (const Case& c : cases) EXPECT_EQ(c.check(c.text), c.expected) << c.name << ": " << qPrintable(c.text);
}

TEST(Digests, KnownValuesAndNonce) {
  // md5("101:voxline.local:secret") and sha256 of it + timestamp, computed independently.
  EXPECT_EQ(md5Hex(u"101:voxline.local:secret"_s), u"4bf60773b9f2fa6dc01aee824c66dab7");
  // The arguments come as user, password, domain, but the inner digest is taken over
  // user:domain:password. The timestamp is appended to its hexadecimal text, and that is hashed
  // again.
  EXPECT_EQ(getSIPEncodedPassword(u"101"_s, u"secret"_s, u"voxline.local"_s, u"1700000000"_s),
            sha256Hex(u"4bf60773b9f2fa6dc01aee824c66dab71700000000"_s));
  EXPECT_EQ(sha256Hex(u"abc"_s), u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The same two steps without user and domain: MD5 of the password alone, then SHA-256 with the
  // timestamp behind it.
  EXPECT_EQ(getPAEncodedPassword(u"secret"_s, u"1"_s), sha256Hex(md5Hex(u"secret"_s) + u"1"_s));
  // For text beyond ASCII the digest depends on the encoding, so this value fixes UTF-8 as the
  // bytes that are hashed.
  EXPECT_EQ(md5Hex(u"пароль"_s), u"e242f36f4f95f12966da8fa2efd59992");  // UTF-8

  // Read before the call, so the timestamp cannot be smaller. The two seconds above it allow for a
  // slow run.
  const qint64 before = QDateTime::currentSecsSinceEpoch();
  const qint64 ts = getTimestamp().toLongLong();
  EXPECT_GE(ts, before);
  EXPECT_LE(ts, before + 2);

  // A nonce draws from exactly these 64 characters, and the capital W is not one of them.
  EXPECT_EQ(nonceAlphabet().size(), 64);
  EXPECT_FALSE(nonceAlphabet().contains(u'W'));
  QSet<QChar> seen;
  QSet<QString> nonces;
  for (int i = 0; i < 200; ++i) {
    const QString n = getNonce();
    ASSERT_EQ(n.size(), 32);
    for (QChar ch : n) {
      ASSERT_TRUE(nonceAlphabet().contains(ch)) << qPrintable(n);
      seen.insert(ch);
    }
    nonces.insert(n);
  }
  // A set drops duplicates, so 200 entries mean that no nonce came twice.
  EXPECT_EQ(nonces.size(), 200);
  // 200 nonces of 32 characters are 6400 draws, about 100 for each of the 64 characters. A
  // generator that reaches only part of the alphabet would stay below the limit.
  EXPECT_GT(seen.size(), 60);  // 6400 draws reach nearly every character

  const qint64 day = getCurrentDayTimestamp();
  // A multiple of 86400 seconds since the epoch is midnight in UTC, which is why the next line
  // compares dates in UTC and not in local time.
  EXPECT_EQ(day % 86400, 0);
  EXPECT_EQ(QDateTime::fromSecsSinceEpoch(day, QTimeZone::utc()).date(), QDateTime::currentDateTimeUtc().date());
  // The day is part of the hashed text, so the same two ids give a different hash on the next UTC
  // day.
  EXPECT_EQ(getMediaFileHash(u"m1"_s, u"42"_s), sha256Hex(md5Hex(u"m1:"_s + QString::number(day) + u":42"_s)));
}

TEST(UriHelper, DecodeAndLaunch) {
  EXPECT_EQ(UriHelper::safeDecodeUri(u"%D1%84%D0%B0%D0%B9%D0%BB%201.png"_s), u"файл 1.png");
  // Text that cannot be decoded comes back as it was, not half decoded or empty. That covers a
  // lone percent sign, digits that are not hexadecimal, and bytes that form no UTF-8.
  EXPECT_EQ(UriHelper::safeDecodeUri(u"100%"_s), u"100%");
  EXPECT_EQ(UriHelper::safeDecodeUri(u"a%zzb"_s), u"a%zzb");
  EXPECT_EQ(UriHelper::safeDecodeUri(u"%FF%FE"_s), u"%FF%FE");  // no valid UTF-8
  EXPECT_EQ(UriHelper::safeDecodeUri(QString()), u"");

  UrlReceiver receiver;
  // Sends mailto addresses to the receiver, so the test sees the exact address and no mail program
  // starts.
  QDesktopServices::setUrlHandler(u"mailto"_s, &receiver, "open");
  QString notice;
  // The callback is for failures only; after a successful launch the notice must still be empty.
  EXPECT_TRUE(UriHelper::mailTo(u"privacy@voxline.local"_s, [&](const QString& t) { notice = t; }));
  ASSERT_EQ(receiver.urls.size(), 1);
  EXPECT_EQ(receiver.urls.first().toString(), u"mailto:privacy@voxline.local");
  EXPECT_TRUE(notice.isEmpty());
  // The receiver is a local object, so the handler must be removed before it goes out of scope, or
  // later mailto calls would reach a dead object.
  QDesktopServices::unsetUrlHandler(u"mailto"_s);

  // Without a scheme nothing can be opened: the answer is false, and the notice repeats the text
  // as given.
  EXPECT_FALSE(UriHelper::launch(u"no scheme at all"_s, [&](const QString& t) { notice = t; }));
  EXPECT_EQ(notice, u"Could not launch no scheme at all");
}

#include "helpers_test.moc"
