// The groundwork of the list screens: the keyed list model turns new lists
// into row changes (never a reset), the route table knows every route and its
// argument record, a route not built yet opens the coming-soon page, the
// helpers element answers from QML, and links from data open only when safe.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "models/qml_values.h"
#include "services/dial_number.h"
#include "services/safe_link.h"
#include "test_support.h"
#include "ui_checks.h"
#include "ui/app_links.h"
#include "ui/helpers.h"
#include "ui/keyed_list_model.h"
#include "ui/navigator.h"
#include "ui/route_table.h"

namespace {

// Each character of keys becomes one row keyed by that character, with its "name" set to the
// character plus the tag: rows("cde", "p") gives c the name "cp". Two lists built with the same
// tag hold equal values for the same key, so they differ in order and membership alone.
QList<KeyedListModel::Row> rows(const QString& keys, const QString& tag = "v") {
  QList<KeyedListModel::Row> out;
  for (QChar k : keys) out.push_back({QString(k), {{"name", QString(k) + tag}}});
  return out;
}

// Joining without a separator stays unambiguous because rows() makes one-character keys.
QString keysOf(const KeyedListModel& m) { return m.keys().join(QString()); }

}  // namespace

TEST(KeyedListModel, TurnsANewListIntoRowChanges) {
  struct Case {
    const char* before;
    const char* after;
    int inserted, removed, moved;
  };
  // The move counts follow from placing rows front to back, not from the fewest possible moves.
  // For "abcde" to "ebxda", c is removed, then e moves to the front (eabd), b moves before a
  // (ebad), x is inserted (ebxad) and d moves before a (ebxda): one insert, one remove, three
  // moves. In the last case the second a is dropped, so "aab" equals "ab" and nothing happens.
  const std::vector<Case> table = {
      {"", "abc", 3, 0, 0},     {"abc", "abc", 0, 0, 0},   {"abc", "", 0, 3, 0},      {"abc", "acb", 0, 0, 1},
      {"abc", "cba", 0, 0, 2},  {"abc", "abd", 1, 1, 0},   {"abcde", "ebxda", 1, 1, 3}, {"abc", "xaybz", 3, 1, 0},
      {"abcdef", "bdf", 0, 3, 0}, {"ab", "aab", 0, 0, 0},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
    KeyedListModel model({"name"});
    // The tester is attached before the first fill, so it checks every insert, remove and move of
    // both setRows calls; in Fatal mode an inconsistent signal ends the run at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rows(c.before));
    // The counters add up over the model's life, so the first fill is already in them. The checks
    // below compare differences from this snapshot.
    const auto start = model.stats();
    // Created after the first fill, so it counts only resets made by the second setRows.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    std::vector<std::pair<QPersistentModelIndex, QString>> kept;
    // Pairs a persistent index with the name its row has now. Qt updates such an index through the
    // model's own move, insert and remove signals, so wrong signals would leave it on another row.
    for (int i = 0; i < model.count(); ++i) kept.emplace_back(model.index(i), model.get(i).value("name").toString());
    model.setRows(rows(c.after));
    // The expected order keeps the first occurrence of each key: "aab" becomes "ab".
    QString unique;
    for (QChar k : QString(c.after))
      if (!unique.contains(k)) unique += k;
    EXPECT_EQ(keysOf(model), unique);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(model.stats().inserted - start.inserted, c.inserted);
    EXPECT_EQ(model.stats().removed - start.removed, c.removed);
    EXPECT_EQ(model.stats().moved - start.moved, c.moved);
    EXPECT_EQ(model.stats().changed, start.changed) << "equal values change nothing";
    // A row that stays keeps its identity: its persistent index follows it.
    for (const auto& [index, name] : kept)
      if (index.isValid()) {
        // Indexes of removed rows have turned invalid and are skipped; the others must still read
        // the name stored before the change. FirstFieldRole is the role of "name", the one field
        // given to the constructor.
        EXPECT_EQ(index.data(KeyedListModel::FirstFieldRole).toString(), name);
      }
  }
}

TEST(KeyedListModel, ChangesOnlyTheRowsWhoseValueDiffersAndAppendsPages) {
  KeyedListModel model({"name"});
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setRows(rows("abc"));
  // Both spies start after the first fill. The insert spy runs on through setRows and appendRows,
  // so its single signal at the end also shows that the changed value caused no insert.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QList<KeyedListModel::Row> next = rows("abc");
  // Only the value changes; the key stays "b", so the model has to see the same row with new data
  // rather than a remove and an insert.
  next[1].value["name"] = "b2";
  model.setRows(next);
  // Checked before the page is appended, since updating c there changes a row's data too.
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
  EXPECT_EQ(model.data(model.index(1), KeyedListModel::FirstFieldRole).toString(), "b2");
  // A page: a known key is updated where it stands, new keys go to the end in one insert.
  QList<KeyedListModel::Row> page = rows("cde", "p");
  model.appendRows(page);
  EXPECT_EQ(keysOf(model), "abcde");
  // Row 2 held "cv" from the first list; the page brought "cp" for the same key, so the row keeps
  // its place and takes the new value.
  EXPECT_EQ(model.get(2).value("name").toString(), "cp");
  ASSERT_EQ(inserted.size(), 1);
  // Arguments 1 and 2 of rowsInserted are the first and last new row: with a, b and c at 0 to 2,
  // the keys d and e land on 3 and 4.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 4);
  EXPECT_EQ(model.indexOf("d"), 3);
  EXPECT_EQ(model.roleNames().value(KeyedListModel::RecordRole), "record");
}

TEST(Records, ReachQmlAsValueForms) {
  Client c = Client::newClientFromTemplate({std::nullopt, 9, ClientContactType::phone, "work", "+380 44 123", true},
                                           "Олена", std::nullopt, 1001);
  const QVariantMap v = toVariantMap(c);
  EXPECT_EQ(v.value("fullName").toString(), "Олена");
  EXPECT_TRUE(v.value("hasPhone").toBool());
  EXPECT_EQ(v.value("mainContact").toMap().value("value").toString(), "+380 44 123");
  EXPECT_EQ(v.value("phones").toList().size(), 1);
  EXPECT_TRUE(v.value("googleClientId").isNull()) << "absent is null";
  EXPECT_TRUE(v.value("id").isNull());
  Employee e;
  e.fio = "Taras Demo";
  e.status = EmployeeStatus::online;
  // The direction type goes in as an enum and must come out as the string "sip", which QML can
  // compare.
  e.directions.main = {{"102", EmployeeContactType::sip}};
  const QVariantMap ev = toVariantMap(e);
  EXPECT_TRUE(ev.value("online").toBool());
  EXPECT_EQ(ev.value("mainDirections").toList().at(0).toMap().value("type").toString(), "sip");
  EXPECT_EQ(ev.value("initials").toString(), e.initials());
}

TEST(RouteTable, KnowsEveryRouteWithItsRecord) {
  for (const char* name : {"/", "/login", "/core", "CallView", "ContactPageClientView", "ContactPageView",
                           "ContactPageClientActionView", "InsideInfoView", "SMSMessengerDialogChatView",
                           "MessengerDialogChatView", "SettingsView", "VantixSettingsView", "CallHistorySettings",
                           "MediaSettingsView"})
    EXPECT_NE(RouteTable::find(name), nullptr) << name;
  struct Case {
    const char* route;
    QVariantMap args;
    const char* wrong;  // "" when the arguments fit
  };
  // A null object is enough here: the cases with it pass, so the check asks for the argument to be
  // present, not for a live context.
  const QVariant ctx = QVariant::fromValue<QObject*>(nullptr);
  // A missing argument is reported before an unknown one: with "number" in place of "phone" both
  // faults exist, and the message names the missing phone. An empty string counts as present, as
  // the empty clientId shows. For ContactPageClientActionView the kind then decides what else is
  // needed: "edit" wants contactId, "add" wants contactId and contact.
  const std::vector<Case> table = {
      {"SMSMessengerDialogChatView", {{"phone", "101"}, {"clientId", ""}, {"context", ctx}}, ""},
      {"SMSMessengerDialogChatView", {{"number", "101"}, {"clientId", ""}, {"context", ctx}}, "missing argument phone"},
      {"SMSMessengerDialogChatView", {{"phone", "101"}, {"context", ctx}, {"edit", true}}, "unknown argument edit"},
      {"InsideInfoView", {{"clientId", "v-1"}, {"number", "380"}}, ""},
      {"InsideInfoView", {{"number", "380"}}, "missing argument clientId"},
      {"ContactPageClientActionView", {{"kind", "edit"}, {"contactId", 7}, {"callerContext", ctx}}, ""},
      {"ContactPageClientActionView", {{"kind", "edit"}, {"callerContext", ctx}}, "edit needs contactId"},
      {"ContactPageClientActionView", {{"kind", "create"}, {"client", QVariantMap()}, {"callerContext", ctx}}, ""},
      {"ContactPageClientActionView", {{"kind", "add"}, {"contactId", 7}, {"callerContext", ctx}},
       "add needs contactId and contact"},
      {"ContactPageClientActionView", {{"kind", "open"}, {"callerContext", ctx}}, "unknown kind open"},
      {"ContactPageClientActionView", {{"mode", "edit"}, {"client", 1}, {"bloc", 1}}, "missing argument kind"},
      {"ContactPageView", {{"employee", QVariantMap()}, {"isSelf", false}, {"callerContext", ctx},
                           {"transfer", true}, {"closeAfterCall", false}}, ""},
      {"CallView", {{"context", ctx}, {"number", "101"}}, ""},
  };
  // find returns a pointer that is dereferenced here, so a new case must use a route the table
  // knows; the routes used above are all in the list checked first.
  for (const Case& c : table)
    EXPECT_EQ(RouteTable::checkArguments(*RouteTable::find(c.route), c.args), QString(c.wrong)) << c.route;
}

class RouteNavigator : public ::testing::Test {
 protected:
  void SetUp() override {
    QQmlComponent c(&engine);
    // With transitionMs at 0 the tests read depth and the current item right after a push, without
    // running the event loop.
    c.setData("import QtQuick\nimport Voxline.Ui\nNavigator { width: 400; height: 700; transitionMs: 0 }", QUrl());
    nav.reset(qobject_cast<Navigator*>(c.create()));
    ASSERT_TRUE(nav) << c.errorString().toStdString();
  }
  // Declared before nav so that it is destroyed after it: the navigator is a QML object and must
  // not outlive its engine.
  QQmlEngine engine;
  std::unique_ptr<Navigator> nav;
};

TEST_F(RouteNavigator, ARouteNotBuiltYetOpensTheComingSoonPageAndBack) {
  // Every route of the table has its page; one without would open the coming-soon page.
  EXPECT_EQ(RouteTable::pageOf(Route{QStringLiteral("LaterView"), {}, {}, {}}), RouteTable::comingSoonPage());
  nav->setRoutes({{QStringLiteral("LaterView"), RouteTable::comingSoonPage()}});
  ASSERT_TRUE(nav->push("LaterView"));
  const QVariantMap args{{"returnButtonHandler", "back"}};
  // Pushing the route that is already on top adds a second page instead of reusing the first,
  // which gives the back button a page to return to.
  ASSERT_TRUE(nav->push("LaterView", args));
  EXPECT_EQ(nav->depth(), 2);
  QQuickItem* page = nav->currentItem();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->objectName(), "ComingSoonPage");
  EXPECT_EQ(page->property("routeName").toString(), "LaterView");
  EXPECT_EQ(page->property("routeArguments").toMap().value("returnButtonHandler").toString(), "back");
  auto* back = page->findChild<QQuickItem*>("backButton");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isVisible());
  // The signal is invoked through the meta-object because the navigator is in no window here, so
  // no mouse event could reach the button.
  QMetaObject::invokeMethod(back, "clicked");
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(nav->currentRoute(), "LaterView");
}

TEST_F(RouteNavigator, RefusesAPushThatDoesNotPassTheRecord) {
  nav->setRoutes({{QStringLiteral("LaterView"), RouteTable::comingSoonPage()}});
  // One good push first, so that the depth of 1 at the end shows that both refusals left the stack
  // as it was.
  ASSERT_TRUE(nav->push("LaterView"));
  EXPECT_FALSE(nav->push("SMSMessengerDialogChatView", {{"number", "101"}}));
  EXPECT_FALSE(nav->push("NoSuchView"));
  EXPECT_EQ(nav->depth(), 1);
}

TEST(SafeLink, OpensOnlyWebAndCheckedMailAddresses) {
  struct Case {
    const char* text;
    const char* kind;
    const char* url;
  };
  // Outer spaces are trimmed, and scheme and host are lowercased. A refused text gets kind "text"
  // and an empty URL. In a mail link, subject and body survive while cc and bcc are dropped and
  // the link stays usable; a second recipient, or an encoded line break or question mark inside
  // the address, refuses the whole link instead.
  const std::vector<Case> table = {
      {"https://crm.example/lead/1", "web", "https://crm.example/lead/1"},
      {"  http://crm.example/a?b=c  ", "web", "http://crm.example/a?b=c"},
      {"HTTPS://CRM.example/x", "web", "https://crm.example/x"},
      {"javascript:alert(1)", "text", ""},
      {"file:///etc/passwd", "text", ""},
      {"ftp://files.example/a", "text", ""},
      {"zvtel:101", "text", ""},
      {"https://", "text", ""},
      {"https://crm.example/a b", "text", ""},
      {"crm.example/lead", "text", ""},
      {"", "text", ""},
      {"ann@example.com", "mail", "mailto:ann@example.com"},
      {"mailto:ann@example.com", "mail", "mailto:ann@example.com"},
      {"MAILTO:ann.lee+crm@mail.example.org", "mail", "mailto:ann.lee+crm@mail.example.org"},
      {"mailto:ann@example.com?subject=Hi%20there&body=a%26b", "mail", "mailto:ann@example.com?subject=Hi%20there&body=a%26b"},
      {"mailto:ann@example.com?cc=eve@evil.example&bcc=eve@evil.example", "mail", "mailto:ann@example.com"},
      {"mailto:ann@example.com,eve@evil.example", "text", ""},
      {"mailto:ann@example.com%0Abcc:eve@evil.example", "text", ""},
      {"mailto:ann@example.com%3Fcc=eve@evil.example", "text", ""},
      {"mailto:\"ann\"@example.com", "text", ""},
      {"ann@localhost", "text", ""},
      {"ann@@example.com", "text", ""},
  };
  for (const Case& c : table) {
    const safe_link::Link l = safe_link::classify(c.text);
    EXPECT_EQ(safe_link::kindName(l.kind), c.kind) << c.text;
    // Fully encoded, because the default form of QUrl::toString decodes sequences such as %20 and
    // would no longer match the table.
    EXPECT_EQ(l.url.toString(QUrl::FullyEncoded), c.url) << c.text;
  }
  // The builder encodes what would split the query.
  EXPECT_EQ(safe_link::mailto("ann@example.com", "Q&A = #1", "a+b").toString(QUrl::FullyEncoded),
            "mailto:ann@example.com?subject=Q%26A%20%3D%20%231&body=a%2Bb");
  // The address itself is checked, not encoded: one carrying "&cc=" gives an empty URL.
  EXPECT_TRUE(safe_link::mailto("ann@example.com&cc=eve@evil.example").isEmpty());
}

TEST(SafeLink, TheOpenerOfDataLinksOffersNothingElse) {
  // The switch is static and outlives the links object, so it is set back at the end for the tests
  // that follow.
  AppLinks::setDryRun(true);
  AppLinks links;
  QSignalSpy opened(&links, &AppLinks::opened);
  EXPECT_TRUE(links.openFromData("https://crm.example/deal/4"));
  EXPECT_FALSE(links.openFromData("javascript:alert(1)"));
  EXPECT_TRUE(links.openFromData("ann@example.com"));
  // The signal comes for refused links too: three calls give three signals, with the URL in
  // argument 0 and the outcome in argument 1. The assertion also guards the at() calls below.
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened.at(0).at(0).toString(), "https://crm.example/deal/4");
  EXPECT_FALSE(opened.at(1).at(1).toBool());
  EXPECT_EQ(opened.at(2).at(0).toString(), "mailto:ann@example.com");
  EXPECT_EQ(links.kindOf("file:///etc/passwd"), "text");
  AppLinks::setDryRun(false);
}

TEST(HelpersElement, AnswersFromQml) {
  QQmlEngine engine;
  QQmlComponent c(&engine);
  // The bindings call the helpers while the object is created, and the checks then read the
  // results back as plain properties. This covers the conversion of arguments and results between
  // QML and C++ as well as the helpers.
  c.setData("import QtQuick\nimport Voxline.Ui\nQtObject {\n"
            "property string dialPhone: Helpers.dialNumber(\"+380 (44) 123-45-67\")\n"
            "property string dialStars: Helpers.dialNumber(\"12*34*56\")\n"
            "property string dialSip: Helpers.dialNumber(\"office\")\n"
            "property string pretty: Helpers.prettyDirection(\"380441234567\")\n"
            "property string cut: Helpers.ellipsis(\"Олександра Петренко\", 5)\n"
            "property bool sip: Helpers.isSip(\"office\")\n"
            "property bool full: Helpers.isFullNumber(\"101\")\n"
            "property string size: Helpers.readableSize(1536)\n"
            "property var template: Helpers.newClientTemplate(\"101\", \"\", \"v-1\", 1001)\n"
            "property bool webLink: AppLinks.kindOf(\"https://x.example\") === \"web\"\n"
            "}",
            QUrl());
  std::unique_ptr<QObject> o(c.create());
  ASSERT_TRUE(o) << c.errorString().toStdString();
  EXPECT_EQ(o->property("dialPhone").toString(), "380441234567");
  // Of a text with two stars, the part between them is dialled.
  EXPECT_EQ(o->property("dialStars").toString(), "34");
  EXPECT_EQ(o->property("dialSip").toString(), "office");
  EXPECT_NE(o->property("pretty").toString(), "");
  // The limit counts the kept characters only: five letters stay and the three dots come on top.
  EXPECT_EQ(o->property("cut").toString(), "Олекс...");
  EXPECT_TRUE(o->property("sip").toBool());
  EXPECT_FALSE(o->property("size").toString().isEmpty());
  const QVariantMap t = o->property("template").toMap();
  EXPECT_EQ(t.value("googleClientId").toString(), "v-1");
  // value(0) on an empty list gives an empty map, so a template without phones fails the checks
  // below instead of crashing.
  const QVariantMap phone = t.value("phones").toList().value(0).toMap();
  EXPECT_EQ(phone.value("name").toString(), "work");
  EXPECT_TRUE(phone.value("isNew").toBool());
  EXPECT_GT(phone.value("id").toLongLong(), 0);
  EXPECT_TRUE(o->property("webLink").toBool());
}

// What a row, a card or a direction dials: a number, or nothing at all.
TEST(DialNumber, OnlyANumberIsDialled) {
  // A phone number loses its plus, spaces, brackets and dashes, and a SIP name passes unchanged.
  // Anything else gives an empty string rather than the digits found in it: "tel:+380441234567" is
  // not reduced to its number, and "office 101" fails because a name may not hold a space.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"+380 (44) 123-45-67", "380441234567"},
      {"12*34*56", "34"},
      {"office", "office"},
      {"spy.channel-1", "spy.channel-1"},
      {"101", "101"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"tel:+380441234567", ""},
      {"office 101", ""},
      {"+380 44 <b>1</b>", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dialNumber(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(HelpersElement, DataTextsAreOneIsolatedLine) {
  // Unicode direction controls: the first opens an isolate that takes its direction from its own
  // text, the second closes it together with any override opened inside, and the third is such an
  // override, forcing right-to-left.
  const QString fsi(QChar(0x2068)), pdi(QChar(0x2069)), rlo(QChar(0x202E));
  struct Case {
    QString text;
    QString shown;
  };
  // Each line-breaking character becomes one space, so "\r\n" leaves two. Empty text stays empty,
  // without marks around it, so a test for emptiness still works on the result.
  const std::vector<Case> table = {
      {"", ""},
      {"Ann", fsi + "Ann" + pdi},
      // An override stays inside: the closing mark ends it before the rest of the row.
      {"https://evil.com " + rlo + "BIDI-URL", fsi + "https://evil.com " + rlo + "BIDI-URL" + pdi},
      {"Ann\nLee\r\nSmith", fsi + "Ann Lee  Smith" + pdi},
      {QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c", fsi + "a b c" + pdi},
      // The text's own isolate marks cannot close ours early.
      {"x" + pdi + pdi + rlo + "y", fsi + "x" + rlo + "y" + pdi},
  };
  for (const Case& c : table) EXPECT_EQ(Helpers::isolated(c.text), c.shown) << c.text.toStdString();
  const QString huge(50000, u'W');
  const QString tip = Helpers::tooltipText(huge);
  // The cut comes before the marks are added, so the closing mark is present however long the text
  // was.
  EXPECT_EQ(tip, fsi + QString(Helpers::kTooltipLength, u'W') + "..." + pdi);
}

// Data in a tooltip: shown as the text it is, bounded in length and width.
TEST(PlainToolTip, ShowsMarkupLiterallyAndStaysSmall) {
  QQmlEngine engine;
  QQuickWindow window;
  window.resize(600, 400);
  QQmlComponent c(&engine);
  const QString markup = QStringLiteral("<b>BOLD</b><font size=40 color=red>HUGE</font><img src=\"file:///etc/hosts\">");
  c.setData("import QtQuick\nimport Voxline.Ui\nimport Voxline.ContactBook\nItem {\n"
            "property alias link: link\nproperty alias card: card\n"
            "HyperlinkButton { id: link; objectName: \"link\"; x: 20; y: 20; width: 200; text: \"page\"; fromData: true }\n"
            "CardRow { id: card; objectName: \"card\"; x: 20; y: 120; width: 400; title: \"NAME\" }\n"
            "}",
            QUrl("qrc:/tooltip_test.qml"));
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(c.create()));
  ASSERT_TRUE(root) << c.errorString().toStdString();
  // This sets the visual parent only; root still owns the item and, declared after the window and
  // the engine, is destroyed before them.
  root->setParentItem(window.contentItem());
  window.show();
  // Hover is driven by mouse moves sent to the window, so it has to be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* link = root->property("link").value<QQuickItem*>();
  auto* card = root->property("card").value<QQuickItem*>();
  link->setProperty("url", markup);
  card->setProperty("value", markup);
  // The link's tooltip tries the markup itself, the card's tries sheer length: 50000 wide letters
  // come before the markup.
  card->setProperty("tooltip", QString(50000, u'W') + markup);
  struct Case {
    QQuickItem* item;
    QString expected;
  };
  for (const Case& k : {Case{link, Helpers::tooltipText(markup)},
                        Case{card, Helpers::tooltipText(QString(50000, u'W') + markup)}}) {
    SCOPED_TRACE(k.item->objectName().toStdString());
    QTest::mouseMove(&window, k.item->mapToScene(QPointF(30, 10)).toPoint());
    QObject* tip = nullptr;
    // A tooltip may open with a delay, so the search is repeated for up to five seconds. It goes
    // by class name because Qt Quick Controls has no public C++ type for it.
    ASSERT_TRUE(testing_support::waitUntil([&] {
      for (QObject* o : k.item->findChildren<QObject*>())
        if (o->inherits("QQuickToolTip") && o->property("visible").toBool()) tip = o;
      return tip != nullptr;
    }, 5000));
    auto* text = tip->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(text);
    // A QML Text guesses the format by default and would render the tags; plain text shows them as
    // typed.
    EXPECT_EQ(text->property("textFormat").toInt(), 0) << "Text.PlainText";
    EXPECT_EQ(text->property("text").toString(), k.expected);
    EXPECT_LE(tip->property("width").toReal(), 360.5);
    EXPECT_LE(tip->property("height").toReal(), 250);
    // Moves the pointer to the far corner, off both items, so that the first tooltip can close
    // before the next item is hovered.
    QTest::mouseMove(&window, QPoint(590, 390));
    testing_support::spin(50);
  }
  // The row's value itself: one line, as written.
  auto* value = testing_support::findVisible(window, "cardValue");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->property("text").toString(), Helpers::isolated(markup));
  EXPECT_EQ(value->property("lineCount").toInt(), 1);
}
