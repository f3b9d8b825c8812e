// Translation tables, named arguments and the run-time language switch.
#include <gtest/gtest.h>

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>

#include "i18n/i18n.h"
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
      property string title: qsTr("Sign in")
      property string lang: I18n.language
      property string named: I18n.format(qsTr("Sign in"), {})
    })",
            QUrl());
  std::unique_ptr<QObject> o(c.create());
  ASSERT_TRUE(o) << c.errorString().toStdString();
  EXPECT_EQ(o->property("title").toString(), "Sign in");
  for (const auto& [code, text] : std::vector<std::pair<QString, QString>>{
           {"uk", "Увійти"}, {"ru", "Войти"}, {"bg", "Вход"}, {"pl", "Zaloguj się"}, {"en", "Sign in"}}) {
    ASSERT_TRUE(t.setLanguage(code));
    EXPECT_EQ(o->property("title").toString(), text) << code.toStdString();
    EXPECT_EQ(o->property("named").toString(), text);
    EXPECT_EQ(o->property("lang").toString(), code);
    EXPECT_EQ(i18n::tr("Sign in"), text);
  }
  EXPECT_FALSE(t.setLanguage("de"));  // unsupported: the language stays
  EXPECT_EQ(t.language(), "en");
  EXPECT_EQ(i18n::tr("A key nobody translated"), "A key nobody translated");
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
