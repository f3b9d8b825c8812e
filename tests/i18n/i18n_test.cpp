// Translation tables, named arguments and the run-time language switch.
#include <gtest/gtest.h>

#include <QDir>
#include <tuple>
#include <QQmlComponent>
#include <QQmlEngine>

#include "i18n/i18n.h"
#include "models/messenger/messenger_dialog.h"
#include "services/size_helper.h"
#include "test_support.h"

TEST(I18n, NamedArguments) {
  EXPECT_EQ(i18n::format("Call {name} at {number}", {{"name", "Ann"}, {"number", 101}}), "Call Ann at 101");
  EXPECT_EQ(i18n::format("{a}{a} {missing}", {{"a", "x"}}), "xx {missing}");
}

TEST(I18n, ParsesFinishedEntriesOnly) {
  const QByteArray ts = R"(<?xml version="1.0" encoding="utf-8"?><TS version="2.1" language="uk"><context><name>voxline</name>
    <message><source>Yes</source><translation>Так</translation></message>
    <message><source>No</source><translation type="unfinished"></translation></message>
    <message><source>Old</source><translation type="vanished">Старе</translation></message>
    <message><source>A &amp; B</source><translation>А &amp; Б</translation></message>
  </context></TS>)";
  QString error;
  const auto table = i18n::parseTs(ts, &error);
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(table.size(), 2);
  EXPECT_EQ(table.value("Yes"), "Так");
  EXPECT_EQ(table.value("A & B"), "А & Б");
  error.clear();
  EXPECT_TRUE(i18n::parseTs("<TS><context>", &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST(I18n, SwitchRetranslatesOpenViews) {
  auto& t = i18n::Translations::instance();
  t.setDirectory(":/i18n");
  ASSERT_TRUE(t.init("en", "en"));
  QQmlEngine engine;
  i18n::registerQmlTypes();
  t.attach(&engine);
  QQmlComponent c(&engine);
  c.setData(R"(
    import QtQuick
    import Voxline.I18n
    QtObject {
      property string title: qsTr("Cancel")
      property string lang: I18n.language
      property string named: I18n.format(qsTr("Cancel"), {})
    })",
            QUrl());
  std::unique_ptr<QObject> o(c.create());
  ASSERT_TRUE(o) << c.errorString().toStdString();
  EXPECT_EQ(o->property("title").toString(), "Cancel");
  for (const auto& [code, text] : std::vector<std::pair<QString, QString>>{
           {"uk", "Скасувати"}, {"ru", "Отмена"}, {"bg", "Отказ"}, {"pl", "Anuluj"}, {"en", "Cancel"}}) {
    ASSERT_TRUE(t.setLanguage(code));
    EXPECT_EQ(o->property("title").toString(), text) << code.toStdString();
    EXPECT_EQ(o->property("named").toString(), text);
    EXPECT_EQ(o->property("lang").toString(), code);
    EXPECT_EQ(i18n::tr("Cancel"), text);
  }
  EXPECT_FALSE(t.setLanguage("de"));  // unsupported: the language stays
  EXPECT_EQ(t.language(), "en");
  EXPECT_EQ(i18n::tr("A key nobody translated"), "A key nobody translated");
}

// A count's word follows the number by each language's rule (the real locale
// files, through qsTr with a number); an unfinished plural form leaves the
// message untranslated.
TEST(I18n, CountsTakeTheLanguagesPluralForm) {
  auto& t = i18n::Translations::instance();
  t.setDirectory(":/i18n");
  ASSERT_TRUE(t.init("en", "en"));
  QQmlEngine engine;
  t.attach(&engine);
  QQmlComponent c(&engine);
  c.setData(R"(
    import QtQuick
    QtObject {
      property int n: 1
      property string text: qsTr("%n calls", "", n) + " " + qsTr("for %n days", "", n)
    })",
            QUrl());
  std::unique_ptr<QObject> o(c.create());
  ASSERT_TRUE(o) << c.errorString().toStdString();
  const std::vector<std::tuple<QString, int, QString>> cases{
      {"en", 1, "1 call for 1 day"},           {"en", 0, "0 calls for 0 days"},
      {"uk", 1, "1 дзвінок за 1 день"},        {"uk", 3, "3 дзвінки за 3 дні"},
      {"uk", 5, "5 дзвінків за 5 днів"},       {"uk", 11, "11 дзвінків за 11 днів"},
      {"uk", 21, "21 дзвінок за 21 день"},     {"uk", 112, "112 дзвінків за 112 днів"},
      {"ru", 22, "22 звонка за 22 дня"},       {"ru", 7, "7 звонков за 7 дней"},
      {"bg", 1, "1 обаждане за 1 ден"},        {"bg", 7, "7 обаждания за 7 дни"},
      {"pl", 1, "1 połączenie w ciągu 1 dnia"}, {"pl", 22, "22 połączenia w ciągu 22 dni"},
      {"pl", 12, "12 połączeń w ciągu 12 dni"}};
  for (const auto& [code, n, text] : cases) {
    ASSERT_TRUE(t.setLanguage(code));
    o->setProperty("n", n);
    EXPECT_EQ(o->property("text").toString(), text) << code.toStdString() << " " << n;
  }
  ASSERT_TRUE(t.setLanguage("en"));

  const QByteArray ts = R"(<TS version="2.1" language="uk"><context><name>voxline</name>
    <message numerus="yes"><source>%n files</source><translation><numerusform>%n файл</numerusform><numerusform>%n файли</numerusform><numerusform>%n файлів</numerusform></translation></message>
    <message numerus="yes"><source>%n days</source><translation><numerusform>%n день</numerusform><numerusform></numerusform><numerusform>%n днів</numerusform></translation></message>
  </context></TS>)";
  QString error;
  const auto table = i18n::parseTs(ts, &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_TRUE(table.contains("%n files"));
  EXPECT_FALSE(table.contains("%n days"));
}

TEST(I18n, EveryLocaleFileIsEmbedded) {
  for (const QString& code : i18n::supportedLocales()) {
    QFile f(":/i18n/" + code + ".ts");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << code.toStdString();
    QString error;
    EXPECT_FALSE(i18n::parseTs(f.readAll(), &error).isEmpty()) << code.toStdString();
    EXPECT_TRUE(error.isEmpty());
  }
}

// Every size the client shows (a file's size in the chat and in the media
// popup, the cache size, a channel's limits) is written with the same units
// in each language, the language's own.
TEST(I18n, SizesAreWrittenWithTheLanguagesOwnUnits) {
  auto& t = i18n::Translations::instance();
  t.setDirectory(":/i18n");
  ASSERT_TRUE(t.init("en", "en"));
  struct Units {
    const char* code;
    QString b, kb, mb, gb;
  };
  for (const Units& u : std::vector<Units>{{"en", "B", "KB", "MB", "GB"},
                                           {"uk", "Б", "КБ", "МБ", "ГБ"},
                                           {"ru", "Б", "КБ", "МБ", "ГБ"},
                                           {"bg", "Б", "КБ", "МБ", "ГБ"},
                                           {"pl", "B", "KB", "MB", "GB"}}) {
    SCOPED_TRACE(u.code);
    ASSERT_TRUE(t.setLanguage(QString::fromLatin1(u.code)));
    const std::vector<std::pair<QString, QString>> shown{
        {SizeHelper::readableSize(1023), "1023 " + u.b},
        {SizeHelper::readableSize(1536), "1.50 " + u.kb},
        {SizeHelper::readableSize(5 << 20), "5.00 " + u.mb},
        {SizeHelper::readableSize(1LL << 30), "1.0 " + u.gb},
        {SizeHelper::readableCacheSize(1536), "2 " + u.kb},
        {SizeHelper::readableCacheSize(5 << 20), "5 " + u.mb},
        {MessengerIntegrationRules::getReadableSizeLimit(MessengerIntegrations::telegram, MediaType::image), "5 " + u.mb},
        {MessengerIntegrationRules::getReadableSizeLimit(MessengerIntegrations::telegram, MediaType::text), "0 " + u.b}};
    for (const auto& [text, expected] : shown) EXPECT_EQ(text.toStdString(), expected.toStdString());
  }
  ASSERT_TRUE(t.setLanguage("en"));
}
