// The kit's components rendered offscreen in a real window: buttons and their
// presets, the fields, the snack bars, the page templates and the action tile.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QClipboard>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "test_support.h"
#include "ui/app_links.h"
#include "ui/snack_bar.h"

using testing_support::waitUntil;

namespace {

// Builds components from short QML snippets, places them in one window and checks them as a user
// meets them: by pixels, clicks, keys and the properties of named children. load keeps each
// created view in views, and item finds things by object name anywhere in the window. A view left
// over from an earlier round would be found too, so tests that loop over a table clear views after
// each round. The snack bar hub is one instance for the whole process, while the spy on it is made
// anew for each test.
class KitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded; a later
    // call has no effect.
    QQuickStyle::setStyle("Material");
    AppLinks::setDryRun(true);
  }
  void SetUp() override {
    window.resize(400, 710);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A new spy starts at zero, so the counts in a test cover only its own messages.
    shown = std::make_unique<QSignalSpy>(&SnackBarHub::instance(), &SnackBarHub::shown);
  }
  // Makes a view from QML that imports the kit, filling the window.
  QQuickItem* load(const QByteArray& body) {
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport QtQuick.Controls\nimport Voxline.Ui\n" + body, QUrl("qrc:/test/View.qml"));
    auto* item = qobject_cast<QQuickItem*>(c.create());
    // ASSERT macros work only in functions that return void, so the failure is recorded here and
    // callers assert on the null result.
    EXPECT_TRUE(item) << c.errorString().toStdString();

    if (!item) return nullptr;
    // This sets the visual parent only; ownership goes to views below.
    item->setParentItem(window.contentItem());
    // A snippet that sets its own width, such as 160, keeps it; one without takes the window's
    // 400. The height is left as the snippet gives it.
    if (item->width() <= 0) item->setWidth(window.width());
    views.emplace_back(item);
    // The condition is never true, so the wait runs to its limit and gives the new view time for
    // layout and a first frame.
    waitUntil([] { return false; }, 30);
    return item;
  }
  // Searches depth first through the visual children, starting with root itself, and returns the
  // first match or null. It follows childItems and not QObject children, because load gives its
  // views only a visual parent. root must not be null.
  static QQuickItem* find(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
      if (QQuickItem* hit = find(child, name)) return hit;
    return nullptr;
  }
  QQuickItem* item(const QString& name) { return find(window.contentItem(), name); }
  // Clicks at a point in the item's own coordinates. A negative x stands for the centre, so a 160
  // by 48 button is hit at (80, 24). A null item records a fatal failure but returns only from
  // this helper; the calling test goes on.
  void click(QQuickItem* i, QPointF at = {-1, -1}) {
    ASSERT_TRUE(i);
    if (at.x() < 0) at = QPointF(i->width() / 2, i->height() / 2);
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(at).toPoint());
    testing_support::spin(30);
  }
  // Grabs the whole window and reads one point of it. The scene position is used directly as an
  // image position, which holds at a device pixel ratio of 1.
  QColor pixel(QQuickItem* i, QPointF at) { return window.grabWindow().pixelColor(i->mapToScene(at).toPoint()); }
  QQuickItem* host() { return item("snackBarHost"); }
  void typeText(const QString& text) {
    // The keys go to whatever has the focus, so a field must be focused first. toLatin1 gives 0
    // for characters outside Latin-1, which limits text to that set.
    for (const QChar ch : text) QTest::keyClick(&window, ch.toLatin1());
  }

  QQmlEngine engine;
  QQuickWindow window;
  // Declared after engine and window, so the views are destroyed before both.
  std::vector<std::unique_ptr<QQuickItem>> views;
  std::unique_ptr<QSignalSpy> shown;
};

TEST_F(KitTest, ButtonPresetsTheirColoursAndTheDisabledLook) {
  struct Row {
    const char* type;
    QRgb background, text;
  };
  // CancelButton has the same grey enabled as the disabled look shared by all four, and white text
  // in both states. For that row only the press count tells the two states apart.
  const std::vector<Row> table = {{"PrimaryButton", 0xFF4BAE50, 0xFFFFFFFF},
                                  {"SecondaryButton", 0xFFC1E4C2, 0xFF1D221D},
                                  {"CancelButton", 0xFF979797, 0xFFFFFFFF},
                                  {"WarningButton", 0xFFF2994A, 0xFFFFFFFF}};
  for (const Row& r : table) {
    for (bool enabled : {true, false}) {
      SCOPED_TRACE(testing::Message() << r.type << (enabled ? " enabled" : " disabled"));
      QQuickItem* b = load(QByteArray(r.type) + " { width: 160; height: 48; text: \"Login\"; property int presses: 0\n"
                           "isEnabled: " + (enabled ? "true" : "false") + "; onClicked: presses++ }");
      ASSERT_TRUE(b);
      b->setWidth(160);
      testing_support::spin(30);
      // Halfway across and 6 below the top edge: inside the button's background, but above the
      // centred label and away from the corners.
      const QColor bg = pixel(b, QPointF(80, 6));
      // rgb() gives both sides full opacity, so only the colour itself is compared.
      EXPECT_EQ(bg.rgb(), QColor::fromRgba(enabled ? r.background : 0xFF979797).rgb());
      auto* label = b->property("contentItem").value<QQuickItem*>();
      ASSERT_TRUE(label);
      EXPECT_EQ(label->property("color").value<QColor>().rgba(), enabled ? r.text : 0xFFFFFFFFu);
      EXPECT_EQ(label->property("font").value<QFont>().capitalization(), QFont::MixedCase) << "shown as written";
      click(b);
      EXPECT_EQ(b->property("presses").toInt(), enabled ? 1 : 0);
      // The next button is placed at the same spot, so this one has to go first or the pixel and
      // the click could hit the wrong one.
      views.clear();
    }
  }
}

TEST_F(KitTest, FieldsLabelAndHintNeverShowTogether) {
  // The second field exists only to take the focus away later. The inner items are named after the
  // field, so "user" gives userInput, userHint and userLabel.
  QQuickItem* f = load("Column { width: 320; LoginField { id: f; objectName: \"user\"; width: 320; labelText: \"Username\"\n"
                       "hintText: \"SIP account name / Email\" }\n"
                       "LoginField { objectName: \"other\"; width: 320; labelText: \"Other\" } }");
  ASSERT_TRUE(f);
  auto* input = item("userInput");
  auto* hint = item("userHint");
  auto* label = item("userLabel");
  ASSERT_TRUE(input && hint && label);
  // The label's top measured from the input's top. Negative values lie above the input: a resting
  // label must stay above -2, a floating one must get below -8.
  const auto labelY = [&] { return label->mapToItem(input, QPointF(0, 0)).y(); };
  // Empty and unfocused: the label rests inside the field, no hint.
  EXPECT_FALSE(hint->isVisible());
  EXPECT_GT(labelY(), -2) << "the label rests in the field";
  // Focused and empty: the label floats on the border, the hint shows.
  input->forceActiveFocus();
  testing_support::spin(20);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_LT(labelY(), -8);
  // Text typed: no hint; the label stays on the border after the focus leaves.
  typeText("olena");
  EXPECT_FALSE(hint->isVisible());
  // Focusing another field is what separates a label held up by the text from one held up by the
  // focus.
  item("otherInput")->forceActiveFocus();
  testing_support::spin(20);
  EXPECT_LT(labelY(), -8);
  EXPECT_FALSE(hint->isVisible());
}

TEST_F(KitTest, PasswordFieldStartsHiddenAndTheEyeShowsIt) {
  QQuickItem* f = load("PasswordField { objectName: \"pw\"; width: 320; labelText: \"Password\"; property int submits: 0\n"
                       "onAccepted: submits++ }");
  ASSERT_TRUE(f);
  auto* input = item("pwInput");
  EXPECT_TRUE(f->property("isObscured").toBool());
  EXPECT_EQ(input->property("echoMode").toInt(), 2 /* TextInput.Password */);
  click(item("pwEye"));
  EXPECT_FALSE(f->property("isObscured").toBool());
  EXPECT_EQ(input->property("echoMode").toInt(), 0 /* Normal */);
  // The picture is expected to be the eye's first visual child.
  auto* eyePicture = item("pwEye")->childItems().first();
  EXPECT_TRUE(eyePicture->property("source").toString().endsWith("eye_off.svg")) << "the crossed eye while shown";
  input->forceActiveFocus();
  // Return is sent to the inner input, so this also checks that the field passes its accepted
  // signal on.
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(f->property("submits").toInt(), 1);
}

TEST_F(KitTest, SearchTakesFiftyCharactersAndReportsEachChange) {
  QQuickItem* s = load("Search { objectName: \"search\"; width: 300; property var changes: []\n"
                       "onEdited: (t) => changes.push(t) }");
  ASSERT_TRUE(s);
  item("searchInput")->forceActiveFocus();
  typeText(QString(55, 'a'));
  // Of the 55 keys typed the last five are refused. They must not be reported either, hence 50
  // changes and not 55.
  EXPECT_EQ(s->property("text").toString(), QString(50, 'a'));
  EXPECT_EQ(s->property("changes").toList().size(), 50);
  // Search was given a width of 300, but the box around its input stays within 260.
  EXPECT_LE(item("searchInput")->parentItem()->width(), 260);
}

TEST_F(KitTest, SnackBarsReplaceEachOtherAndKeepTheirTimes) {
  QQuickItem* v = load("Item { anchors.fill: parent }");
  ASSERT_TRUE(v);
  EXPECT_TRUE(SnackBarInfo::show(v, "first"));
  EXPECT_TRUE(SnackBarInfo::show(v, "second"));
  // The pointers to the bar and later to its action are kept for the whole test, so the checks
  // rely on one bar being reused for each message.
  auto* bar = host();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->property("message").toString(), "second");
  EXPECT_EQ(bar->property("color").value<QColor>().rgba(), 0xFFC1E4C2u);
  auto* timer = bar->findChild<QObject*>(QString(), Qt::FindDirectChildrenOnly);
  Q_UNUSED(timer);
  EXPECT_FALSE(item("snackBarAction")->isVisible()) << "no Dismiss on an information bar";
  EXPECT_EQ(bar->y() + bar->height(), window.height()) << "fixed to the bottom";
  // Both messages are announced by the hub even though the second took the place of the first at
  // once.
  EXPECT_EQ(shown->size(), 2);

  // An alert: 20 s with "Dismiss", which only dismisses.
  EXPECT_TRUE(SnackBarAlert::show(v, "Wrong login or password"));
  EXPECT_EQ(bar->property("color").value<QColor>().rgba(), 0xFF78261Eu);
  auto* action = item("snackBarAction");
  ASSERT_TRUE(action->isVisible());
  EXPECT_EQ(action->property("text").toString(), "Dismiss");
  click(action);
  EXPECT_FALSE(bar->isVisible());

  // Its own action replaces "Dismiss"; without autoHide it stays.
  QQuickItem* withAction = load("Item { id: root; property int undone: 0\n"
                                "function go() { SnackBarAlert.show(root, \"Deleted\", { autoHide: false,\n"
                                "  action: { text: \"Undo\", onTriggered: () => undone++ } }) } }");
  // The call goes through a QML function because onTriggered has to be a script function that can
  // change the view's own undone.
  ASSERT_TRUE(QMetaObject::invokeMethod(withAction, "go"));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(action->property("text").toString(), "Undo");
  // Rearranged, remaining must be at least 31536000 - 1 - 86400 = 31449599, far beyond any timed
  // bar.
  EXPECT_GE(bar->property("remaining").toDouble() + 86400, 31536000.0 - 1) << "until dismissed";
  // A custom action runs its callback and closes the bar as well.
  click(action);
  EXPECT_EQ(withAction->property("undone").toInt(), 1);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(KitTest, AnInformationBarHidesAfterFourSeconds) {
  QQuickItem* v = load("Item { anchors.fill: parent }");
  SnackBarInfo::show(v, "Authentication in progress");
  auto* bar = host();
  ASSERT_TRUE(bar && bar->isVisible());
  // The two waits bracket the four seconds: still visible at 3.5 and gone by about 5, which leaves
  // half a second below and one above for a slow run.
  testing_support::spin(3500);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(waitUntil([&] { return !bar->isVisible(); }, 1500));
}

TEST_F(KitTest, AnAlertLinkFollowsTheMessageAndOpens) {
  QQuickItem* v = load("Item { anchors.fill: parent }");
  // The spy must watch the singleton that belongs to this engine, so it is fetched from the engine
  // by type id. load has already imported Voxline.Ui by then.
  QSignalSpy opened(engine.singletonInstance<AppLinks*>(qmlTypeId("Voxline.Ui", 1, 0, "AppLinks")), &AppLinks::opened);
  SnackBarAlert::show(v, "Logged in elsewhere. Contact ", {{"link", "https://support.example/"}, {"linkText", "support"}});
  auto* text = item("snackBarText");
  ASSERT_TRUE(text);
  // The anchor's target is the plain word "link"; the real address is seen only in the argument of
  // opened.
  EXPECT_TRUE(text->property("text").toString().contains("Contact <a href=\"link\">support</a>"))
      << text->property("text").toString().toStdString();
  // Tap the end of the text, where the link is.
  const qreal end = text->property("contentWidth").toReal() - 4;
  // Four pixels back from the right edge, at half the text's height. This meets the link while the
  // message fits on one line; in wrapped text the widest line need not be the last.
  click(text, QPointF(end, text->property("contentHeight").toReal() / 2));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.at(0).at(0).toString(), "https://support.example/");
}

TEST_F(KitTest, SettingsPageTurnsTheSystemBackIntoItsHandler) {
  QQuickItem* p = load("SettingsPage { width: 400; height: 710; title: \"Settings\"; property int backs: 0\n"
                       "returnButtonHandler: () => backs++\n"
                       "Text { text: \"row\" } }");
  ASSERT_TRUE(p);
  // Key events go to the focused item, so without this Escape would not reach the page.
  p->forceActiveFocus();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(p->property("backs").toInt(), 1);
  click(item("backButton"));
  EXPECT_EQ(p->property("backs").toInt(), 2);
  // The page only calls its handler; it does not hide itself, and leaving is up to the handler.
  EXPECT_TRUE(p->isVisible());
}

TEST_F(KitTest, ErrorPageShowsItsOwnTextAndReloads) {
  QQuickItem* p = load("ErrorPage { width: 400; height: 710; message: \"HTTP 500 at /rpc\"; property int reloads: 0\n"
                       "onReload: reloads++ }");
  ASSERT_TRUE(p);
  // The message given above is not what the user reads here: the page shows its fixed text.
  EXPECT_EQ(item("errorPageText")->property("text").toString(),
            "An error occurred while retrieving data. Please reload your data using the button below.");
  click(item("reloadButton"));
  EXPECT_EQ(p->property("reloads").toInt(), 1);
}

TEST_F(KitTest, TwoColumnsPaintCellsByLabel) {
  // The parentheses make QML read the braces as an object and not as a block of statements.
  QQuickItem* t = load("TwoColumns { width: 400; leftCells: ({ \"Source\": \"google\", \"Visits\": 3 })\n"
                       "rightCells: ({ \"Browser\": \"Firefox\" }) }");
  ASSERT_TRUE(t);
  EXPECT_EQ(item("cell_Source")->property("color").value<QColor>().rgba(), 0xFFFFCBF0u);
  EXPECT_EQ(item("cell_Visits")->property("color").value<QColor>().rgba(), 0xFFCBEFFFu);
  EXPECT_EQ(item("cell_Browser")->property("color").value<QColor>().rgba(), 0xFFBCED95u);
  EXPECT_LT(item("cell_Source")->mapToScene({0, 0}).y(), item("cell_Visits")->mapToScene({0, 0}).y()) << "map order";
}

TEST_F(KitTest, MenuTileButtonsFollowTheAccount) {
  struct Row {
    const char* user;
    const char* contactId;
    QStringList buttons;
  };
  // With a CRM integration the contact makes no difference. Without one, a null contact offers
  // creating and adding, while a known contact offers editing.
  const std::vector<Row> table = {
      {"({ crmIntegrationExists: true })", "7", {"tileMessage", "tileInsight", "tileCopy"}},
      {"({ crmIntegrationExists: true })", "null", {"tileMessage", "tileInsight", "tileCopy"}},
      {"({ crmIntegrationExists: false, projectId: 1001 })", "null", {"tileCreate", "tileAdd", "tileMessage", "tileMore"}},
      {"({ crmIntegrationExists: false })", "7", {"tileEdit", "tileMessage", "tileInsight", "tileCopy"}},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(testing::Message() << r.user << " contact " << r.contactId);
    QQuickItem* tile = load(QByteArray("MenuTile { width: 400; number: \"380441234567\"; clientId: \"\"; user: ") + r.user +
                            "; contactId: " + r.contactId + " }");
    ASSERT_TRUE(tile);
    QStringList seen;
    // A button counts as present when it is in the item tree, visible or not, so one that does not
    // apply must not be created at all.
    for (const QString& name : {"tileMessage", "tileInsight", "tileCopy", "tileCreate", "tileAdd", "tileEdit", "tileMore"})
      if (item(name)) seen << name;
    std::sort(seen.begin(), seen.end());
    QStringList expected = r.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    if (auto* insight = item("tileInsight")) {
      // An empty visitor id: a grey picture and nothing to do.
      EXPECT_FALSE(insight->property("isEnabled").toBool());
      EXPECT_EQ(insight->property("iconColor").value<QColor>().rgba(), 0xFF9E9E9Eu);
    }
    // Otherwise item would also find the buttons of this tile in the next round.
    views.clear();
  }
}

TEST_F(KitTest, CopyPutsTheNumberOnTheClipboardAndSaysSo) {
  QQuickItem* tile = load("MenuTile { width: 400; number: \"380441234567\"; clientId: \"v-1\"; user: ({ crmIntegrationExists: true }) }");
  ASSERT_TRUE(tile);
  // The counterpart to the table above: with a visitor id the insight button is enabled.
  EXPECT_TRUE(item("tileInsight")->property("isEnabled").toBool());
  click(item("tileCopy"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "380441234567");
  ASSERT_EQ(shown->size(), 1);
  EXPECT_EQ(shown->at(0).at(0).toString(), "info");
  EXPECT_EQ(shown->at(0).at(1).toString(), "Number copied to clipboard");
}

TEST_F(KitTest, HyperlinkButtonOpensItsAddress) {
  QQuickItem* link = load("HyperlinkButton { text: \"Forgot your password?\"; url: \"https://example.test/forgot\" }");
  ASSERT_TRUE(link);
  QSignalSpy opened(engine.singletonInstance<AppLinks*>(qmlTypeId("Voxline.Ui", 1, 0, "AppLinks")), &AppLinks::opened);
  // The underline is tied to hovering, and an earlier click may have left the pointer over the
  // link. The far corner, (399, 709) in this window, is clear of it.
  QTest::mouseMove(&window, QPoint(window.width() - 1, window.height() - 1));
  testing_support::spin(30);
  EXPECT_TRUE(link->property("font").value<QFont>().underline()) << "underlined while not hovered";
  click(link);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.at(0).at(0).toString(), "https://example.test/forgot");
}

}  // namespace
