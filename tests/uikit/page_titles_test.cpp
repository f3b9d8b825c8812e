// Every page's title in the longest languages at the narrowest width: a user
// always reads which page this is. The titles are those the pages give their
// SimplePage or SettingsPage, read from the pages' QML.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include "i18n/i18n.h"
#include "test_support.h"
#include "ui_checks.h"

namespace {

// The translation keys of the root title of each page built on the page templates.
QStringList pageTitles() {
  QStringList out;
  // Matches a type name at the very start of a line. Nested objects are indented, so the first
  // match is the page's root type.
  static const QRegularExpression root(QStringLiteral(R"(^(\w+)\s*\{)"), QRegularExpression::MultilineOption);
  // Exactly four spaces: the root's own title and not that of a nested object, which is indented
  // further. Only the rest of that line is captured, so the keys must stand on it.
  static const QRegularExpression title(QStringLiteral(R"(^    title:(.*)$)"), QRegularExpression::MultilineOption);
  static const QRegularExpression key(QStringLiteral(R"(QT_TR_NOOP\(\s*"([^"]+)\"\s*\))"));
  QDirIterator it(testing_support::sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.qml")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    const auto r = root.match(text);
    // Files with another root type are passed over, and so are pages whose title is not set at
    // this level.
    if (!r.hasMatch() || (r.captured(1) != u"SimplePage" && r.captured(1) != u"SettingsPage")) continue;
    const auto t = title.match(text);
    if (!t.hasMatch()) continue;
    // A title that chooses between two marked texts gives both keys, since either may be shown.
    for (auto k = key.globalMatch(t.captured(1)); k.hasNext();) {
      const QString found = k.next().captured(1);
      if (!out.contains(found)) out << found;
    }
  }
  // The directory iterator promises no order; sorting keeps the titles in the same order from run
  // to run.
  out.sort();
  return out;
}

}  // namespace

TEST(PageTitles, EveryTitleIsWholeAt320InUkrainianAndBulgarian) {
  const QStringList titles = pageTitles();
  // Guards the patterns above: if they stopped matching, the list would be empty and the loops
  // below would pass without checking anything.
  for (const char* expected : {"Application settings", "Call history settings", "Power Dialer settings", "Contact Info",
                               "Create new contact"})
    EXPECT_TRUE(titles.contains(QString::fromUtf8(expected))) << expected << " in " << titles.join(", ").toStdString();

  QQuickStyle::setStyle("Material");
  QQmlEngine engine;
  i18n::registerQmlTypes();
  auto& t = i18n::Translations::instance();
  ASSERT_TRUE(t.init("en", "en"));
  t.attach(&engine);
  QQuickWindow window;
  window.setColor(Qt::white);
  window.resize(320, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QQmlComponent c(&engine);
  // One page serves for all the titles; only its title property, the language and the size change.
  c.setData("import QtQuick\nimport Voxline.Ui\nSimplePage { returnButtonHandler: function() {} }\n", QUrl("qrc:/test/Page.qml"));
  std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(c.create()));
  ASSERT_TRUE(page) << c.errorString().toStdString();
  page->setParentItem(window.contentItem());
  page->setSize(window.size());
  QQuickItem* shown = nullptr;
  for (QQuickItem* i : page->findChildren<QQuickItem*>())
    if (i->objectName() == u"simplePageTitle") shown = i;
  ASSERT_TRUE(shown);
  QQuickItem* bar = nullptr;
  for (QQuickItem* i : page->findChildren<QQuickItem*>())
    if (i->objectName() == u"simplePageBar") bar = i;
  ASSERT_TRUE(bar);

  for (const char* language : {"uk", "bg", "en"}) {
    ASSERT_TRUE(t.setLanguage(language));
    for (int width : {320, 400, 600}) {
      window.resize(width, 300);
      page->setSize(QSizeF(width, 300));
      for (const QString& key : titles) {
        // The key is set and not a translated text, so the page has to show it in the current
        // language.
        page->setProperty("title", key);
        testing_support::spin(5);
        const std::string where = std::string(language) + " at " + std::to_string(width) + ": " + key.toStdString();
        EXPECT_NE(shown->property("text").toString(), QString()) << where;
        // Three ways to lose text are checked: shortening with an ellipsis here, wrapping to more
        // lines than the bar can hold next, and running out of a box or the window last.
        EXPECT_FALSE(shown->property("truncated").toBool()) << where << " reads " << shown->property("text").toString().toStdString();
        EXPECT_LE(shown->property("contentHeight").toReal(), bar->height()) << where;
        const QStringList clipped = testing_support::clippedTexts(window);
        EXPECT_TRUE(clipped.isEmpty()) << where << ": " << clipped.join("; ").toStdString();
      }
    }
  }
  // The longest, to look at.
  t.setLanguage("bg");
  window.resize(320, 300);
  page->setSize(QSizeF(320, 300));
  page->setProperty("title", "Call history settings");
  testing_support::spin(50);
  testing_support::saveScreenshot(window, QStringLiteral("page_title_bg_320"));
  // The translations are one instance for the process, so the language is put back for tests that
  // run after this one.
  t.setLanguage("en");
}
