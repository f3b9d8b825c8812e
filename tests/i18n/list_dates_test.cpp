// Dates and times in lists are written the interface language's way: the
// chat's day separators, the call history's call times and the visit dates,
// and the lists that show them write them anew on a language switch.
#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "models/call_records.h"
#include "services/transformer_helper.h"
#include "test_support.h"
#include "zori_chat/qml/chat_format.h"
#include "zori_chat/qml/chat_message_model.h"

namespace {

// The translations are one process-wide object, so the suite loads them once, with the directory
// set before init reads it. Both tests end in Ukrainian; TearDown puts English back so that the
// next test does not inherit their language.
struct Language : ::testing::Test {
  static void SetUpTestSuite() {
    i18n::Translations::instance().setDirectory(":/i18n");
    ASSERT_TRUE(i18n::Translations::instance().init("en", "en"));
  }
  void TearDown() override { i18n::Translations::instance().setLanguage("en"); }
};

QString separatorRole(const ChatMessageModel& model, int row) {
  return model.data(model.index(row), ChatMessageModel::SeparatorTextRole).toString();
}

}  // namespace

TEST_F(Language, SeparatorsCallTimesAndVisitDates) {
  // A fixed "now" keeps the separator cases independent of the day the test runs. One hour earlier
  // is still today and shows only the time, two days back shows the weekday, exactly seven days
  // back already shows a date, and another year adds the year.
  const QDateTime now(QDate(2026, 12, 17), QTime(15, 0));  // a Thursday
  const QDateTime tuesday(QDate(2026, 12, 15), QTime(9, 5));
  const QDateTime lastWeek(QDate(2026, 12, 10), QTime(9, 5));
  const QDateTime lastYear(QDate(2025, 11, 3), QTime(9, 5));
  // getCallTime is given no "now", so the call has to be dated from the real clock.
  const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(9, 5));
  MyCall call;
  call.calldate = yesterday.toString("yyyy-MM-dd HH:mm:ss");
  const qint64 visit = QDateTime(QDate(2026, 3, 8), QTime(12, 0)).toSecsSinceEpoch();
  struct Case {
    const char* language;
    const char* tuesday;
    const char* lastWeek;
    const char* lastYear;
    const char* visit;
  };
  for (const Case& c : {
           // Abbreviations follow each language's own habit, dots included: "10 груд." in
           // Ukrainian, but "10 дек" in Bulgarian and "10 gru" in Polish.
           Case{"en", "Tue 09:05", "10 Dec 09:05", "03 Nov 2025, 09:05", "08 Mar 2026"},
           Case{"uk", "вт 09:05", "10 груд. 09:05", "03 лист. 2025, 09:05", "08 бер. 2026"},
           Case{"ru", "вт 09:05", "10 дек. 09:05", "03 нояб. 2025, 09:05", "08 мар. 2026"},
           Case{"bg", "вт 09:05", "10 дек 09:05", "03 ное 2025, 09:05", "08 март 2026"},
           Case{"pl", "wt. 09:05", "10 gru 09:05", "03 lis 2025, 09:05", "08 mar 2026"},
       }) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(i18n::Translations::instance().setLanguage(c.language));
    EXPECT_EQ(zori::dateSeparatorText(now.addSecs(-3600), now), "14:00");
    EXPECT_EQ(zori::dateSeparatorText(tuesday, now), QString::fromUtf8(c.tuesday));
    EXPECT_EQ(zori::dateSeparatorText(lastWeek, now), QString::fromUtf8(c.lastWeek));
    EXPECT_EQ(zori::dateSeparatorText(lastYear, now), QString::fromUtf8(c.lastYear));
    EXPECT_EQ(TransformerHelper::prettyDateTransformer(visit), QString::fromUtf8(c.visit));
    // A call of an earlier day: the language's short date and the 24-hour time.
    EXPECT_EQ(call.getCallTime(),
              QLocale(QString::fromLatin1(c.language)).toString(yesterday.date(), QLocale::ShortFormat) + " 09:05");
  }
  ASSERT_TRUE(i18n::Translations::instance().setLanguage("uk"));
  // The loop takes its expected date from QLocale; this check spells the form out: 5 March must
  // begin with "05.03.".
  EXPECT_TRUE(call.getCallTime().startsWith(yesterday.date().toString("dd.MM."))) << call.getCallTime().toStdString();
}

TEST_F(Language, OpenListsWriteTheirDatesAnewOnASwitch) {
  ChatMessageModel chat;
  ChatMessage old;
  old.text = "from last year";
  // Taking the year from the clock keeps the message in last year whenever the test runs, so only
  // the day and month are compared.
  old.createdAt = QDateTime(QDate(QDate::currentDate().year() - 1, 12, 3), QTime(9, 5));
  chat.setMessages({old});
  ASSERT_EQ(chat.count(), 1);
  EXPECT_TRUE(separatorRole(chat, 0).startsWith("03 Dec ")) << separatorRole(chat, 0).toStdString();
  // The messages are not set again: the row already in the model must give its text in the new
  // language.
  ASSERT_TRUE(i18n::Translations::instance().setLanguage("uk"));
  EXPECT_TRUE(separatorRole(chat, 0).startsWith("03 груд. ")) << separatorRole(chat, 0).toStdString();
}
