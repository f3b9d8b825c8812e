// The responsive sizes as a table over widths, the icon lookups as a table
// over their inputs (unknown and hostile ones too), and the QML singleton
// following the window's width.
#include <gtest/gtest.h>

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "test_support.h"
#include "ui/app_icons.h"
#include "ui/styles.h"

namespace {

// Every test but the last calls the functions directly with a number or a text and needs neither a
// window nor an engine. The expected results are written out as values instead of being computed,
// so a changed factor, limit or switching width shows up as a failing row. The last test checks
// the live path: a window resize reaches the singleton's displayWidth, and from there the bindings
// of a small QML item. It therefore has to hand over the window before its loop and wait after
// each resize before reading the item.
TEST(Styles, MultipliersAreTheTruncatedRatios) {
  // The values agree with n / 375 cut to two decimals, not rounded: 14 / 375 = 0.0373 gives 0.03
  // and 36 / 375 = 0.096 gives 0.09. The row for 87 stands apart with 0.2, where that division
  // would give 0.23.
  const std::vector<std::pair<int, double>> table = {
      {8, 0.02},  {10, 0.02}, {12, 0.03}, {14, 0.03}, {16, 0.04}, {18, 0.04}, {20, 0.05}, {22, 0.05},
      {24, 0.06}, {30, 0.08}, {32, 0.08}, {36, 0.09}, {40, 0.1},  {56, 0.14}, {87, 0.2},  {315, 0.84}};
  for (const auto& [n, value] : table) EXPECT_DOUBLE_EQ(styles::multiplier(n), value) << n;
}

// One row per width; the columns are the functions of the first table.
struct SizeRow {
  double width;
  // The rows below fill these fields by position, and all of them are doubles, so a column moved
  // here without moving it in the table would compile and compare the wrong sizes.
  double small, medium, large, extraLarge, icon, avatar, dialPadFont, dialPadText, dialPadButton, dialPadRow,
      dialerWidth, callingBtn, tabMenu, tileTitle, divider;
};

TEST(Styles, SizesFollowTheWidth) {
  // Many columns are a factor times the width, held at a limit. The dial pad button is 0.2 of the
  // width but stays within 66 and 88: 300 would give 60 and shows 66, 435 gives 87, 480 would give
  // 96 and shows 88. Others jump: the dialer takes the full width at 376 but 0.8 of it at 400,
  // which makes it narrower (320) in the wider window. The rows 375 and 376 sit on both sides of
  // the divider's step from 8 to 16.
  const std::vector<SizeRow> table = {
      // width  small  med    large  xl     icon  avatar dpFont dpText dpBtn dpRow  dialer callBtn tab  tile  div
      {300, 9, 12, 12, 12, 15, 27, 24, 7.8, 66, 244, 300, 40, 24, 42, 8},
      {320, 9.6, 12, 12.8, 12.8, 16, 28.8, 25.6, 8.32, 66, 244, 320, 40, 25.6, 44.8, 8},
      {360, 10.8, 12, 14.4, 14.4, 18, 32.4, 28.8, 9.36, 72, 302.4, 360, 40, 30, 50.4, 8},
      {375, 11.25, 12, 15, 15, 18.75, 33.75, 30, 9.75, 75, 315, 375, 40, 30, 52.5, 8},
      {376, 11.28, 12, 15.04, 15.04, 18.8, 33.84, 30.08, 9.776, 75.2, 315, 376, 40, 30, 52.64, 16},
      {400, 12, 12, 16, 16, 22, 36, 32, 12, 80, 315, 320, 40, 30, 56, 16},
      {420, 12, 12.6, 16, 16.8, 22, 36, 32, 12, 84, 315, 336, 42, 30, 56, 16},
      {435, 12, 13.05, 16, 17.4, 22, 36, 32, 12, 87, 315, 348, 43.5, 30, 56, 16},
      {480, 12, 14, 16, 18, 22, 36, 32, 12, 88, 315, 384, 48, 30, 56, 16},
      {500, 12, 14, 16, 18, 22, 36, 32, 12, 88, 315, 400, 50, 30, 56, 16},
      {600, 12, 14, 16, 18, 22, 36, 32, 12, 88, 315, 480, 60, 30, 56, 16},
  };
  for (const SizeRow& r : table) {
    SCOPED_TRACE(testing::Message() << "width " << r.width);
    const double w = r.width;
    // Products such as 0.03 * 420 are not exact in binary, so the sizes are compared with a tiny
    // tolerance instead of for equality.
    EXPECT_NEAR(styles::getFontSizeSmall(w), r.small, 1e-9);
    EXPECT_NEAR(styles::getFontSizeMedium(w), r.medium, 1e-9);
    EXPECT_NEAR(styles::getFontSizeLarge(w), r.large, 1e-9);
    EXPECT_NEAR(styles::getFontSizeExtraLarge(w), r.extraLarge, 1e-9);
    EXPECT_NEAR(styles::getSizeIconSize(w), r.icon, 1e-9);
    EXPECT_NEAR(styles::getFontSizeAvatar(w), r.avatar, 1e-9);
    EXPECT_NEAR(styles::getFontSizeDialPad(w), r.dialPadFont, 1e-9);
    EXPECT_NEAR(styles::getDialPadTextFontSize(w), r.dialPadText, 1e-9);
    EXPECT_NEAR(styles::getButtonSizeDialPad(w), r.dialPadButton, 1e-9);
    EXPECT_NEAR(styles::getDialPadRowWidth(w), r.dialPadRow, 1e-9);
    EXPECT_NEAR(styles::getDialerWidth(w), r.dialerWidth, 1e-9);
    EXPECT_NEAR(styles::getSizeCallingBtn(w), r.callingBtn, 1e-9);
    EXPECT_NEAR(styles::getSizeTabMenu(w), r.tabMenu, 1e-9);
    EXPECT_NEAR(styles::getSizeTileTitle(w), r.tileTitle, 1e-9);
    EXPECT_NEAR(styles::getDividerHeight(w), r.divider, 1e-9);
  }
  // The paddings scale at every width; the horizontal one switches factor above 375.
  EXPECT_NEAR(styles::getDialerPadding(400), 20, 1e-9);
  // The result falls as the window grows past the switch: 0.05 * 375 = 18.75, but 0.02 * 400 = 8.
  EXPECT_NEAR(styles::getDialerHorizontalPadding(375), 18.75, 1e-9);
  EXPECT_NEAR(styles::getDialerHorizontalPadding(400), 8, 1e-9);
  EXPECT_NEAR(styles::getCrmBtnPadding(500), 30, 1e-9);
  EXPECT_NEAR(styles::getModalHeight(710), 376, 1e-9);
}

TEST(Styles, EllipsisLengthsAreWholeCharacters) {
  struct Row {
    double width;
    int link, fullName, contact, callStatus, file;
  };
  // Fractions are dropped, not rounded: a link at width 549 gets 0.08 * 549 = 43.92, so 43. Full
  // name, contact and call status scale on the narrow rows and are fixed from the 400 row on. The
  // file length switches elsewhere, which the neighbours 549 and 550 pin down: 0.03 * 549 = 16.47
  // gives 16, while 0.06 * 550 gives 33.
  const std::vector<Row> table = {
      {300, 24, 18, 24, 9, 9},     {320, 25, 19, 25, 9, 9},    {360, 28, 21, 28, 10, 10},
      {400, 32, 35, 40, 40, 12},   {480, 38, 35, 40, 40, 14},  {549, 43, 35, 40, 40, 16},
      {550, 44, 35, 40, 40, 33},   {600, 48, 35, 40, 40, 36},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(testing::Message() << "width " << r.width);
    EXPECT_EQ(styles::getEllipsisLinkLength(r.width), r.link);
    EXPECT_EQ(styles::getEllipsisFullName(r.width), r.fullName);
    EXPECT_EQ(styles::getEllipsisContactLength(r.width), r.contact);
    EXPECT_EQ(styles::getEllipsisCallStatusLength(r.width), r.callStatus);
    EXPECT_EQ(styles::getEllipsisLengthFile(r.width), r.file);
  }
}

TEST(Styles, TheContextGettersDifferOnlyWhereTheirRulesDo) {
  struct Row {
    double width, small, medium, large, extraLarge, extraLargeFunction;
  };
  // The last two columns are the point of this table. The context getter for the extra large font
  // gives 0.03 of the width on the narrow rows and 18 from the 400 row on, while the function of
  // nearly the same name gives 0.04 of the width up to 18. At 320 that is 9.6 against 12.8, at 420
  // it is 18 against 16.8, and from 480 on they agree. Replacing one by the other would change the
  // layout.
  const std::vector<Row> table = {
      {300, 9, 12, 12, 9, 12},      {320, 9.6, 12, 12.8, 9.6, 12.8}, {360, 10.8, 12, 14.4, 10.8, 14.4},
      {400, 12, 12, 16, 18, 16},    {420, 12, 12.6, 16, 18, 16.8},   {480, 12, 14, 16, 18, 18},
      {600, 12, 14, 16, 18, 18},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(testing::Message() << "width " << r.width);
    EXPECT_NEAR(BuildContextExtension::smallFontSize(r.width), r.small, 1e-9);
    EXPECT_NEAR(BuildContextExtension::mediumFontSize(r.width), r.medium, 1e-9);
    EXPECT_NEAR(BuildContextExtension::largeFontSize(r.width), r.large, 1e-9);
    EXPECT_NEAR(BuildContextExtension::extraLargeFontSize(r.width), r.extraLarge, 1e-9);
    EXPECT_NEAR(styles::getFontSizeExtraLarge(r.width), r.extraLargeFunction, 1e-9);
  }
}

TEST(Styles, ColourChoicesAndUserPictures) {
  // The numbers are in the order alpha, red, green, blue, so the leading FF also checks that the
  // colour is opaque.
  EXPECT_EQ(styles::getScreenBgColor("progress").rgba(), 0xFF59B75Cu);
  EXPECT_EQ(styles::getScreenBgColor("connecting").rgba(), 0xFF2F80EDu);
  EXPECT_EQ(styles::getScreenBgColor("init").rgba(), 0xFF2F80EDu);
  for (const char* s : {"ended", "declined", "busy"}) EXPECT_EQ(styles::getScreenBgColor(s).rgba(), 0xFF4FA352u) << s;
  EXPECT_EQ(styles::getScreenBgColor("").rgba(), 0xFFFFFFFFu) << "no active call";
  // The labels are matched with their case: "Source" has its own colour, while "source" gets the
  // same one as an unknown or empty label.
  const std::vector<std::pair<QString, QRgb>> vantix = {{"Visits", 0xFFCBEFFF}, {"Term", 0xFFECDDFF},
                                                        {"Referrer", 0xFFFFE5A0}, {"Campaign", 0xFFCBDAFF},
                                                        {"Source", 0xFFFFCBF0}, {"source", 0xFFBCED95},
                                                        {"Anything", 0xFFBCED95}, {"", 0xFFBCED95}};
  for (const auto& [label, rgba] : vantix) EXPECT_EQ(styles::getVantixColor(label).rgba(), rgba) << label.toStdString();

  // Only the last character counts, so 47 gives 7. An empty text has none and falls back to 2.
  EXPECT_EQ(styles::getUserIconNumber("client 47"), "7");
  EXPECT_EQ(styles::getUserIconNumber(""), "2");
  Styles s;
  EXPECT_EQ(s.userIconPath("a5"), "qrc:/assets/images/user/user_5.svg");
  EXPECT_EQ(s.userIconPath("anna"), "qrc:/assets/images/user/user_2.svg") << "a letter has no numbered picture";
  // The text before the last character does not get into the address, so a path in the name cannot
  // lead to another directory.
  EXPECT_EQ(s.userIconPath("../x"), "qrc:/assets/images/user/user_2.svg");
}

// The address of a picture is a file we ship.
bool shipped(const QString& address) { return QFile::exists(QString(address).replace("qrc:", ":")); }

TEST(AppIcons, LookupsMapEveryInputToAShippedPicture) {
  // One row is one call: `kind` picks the AppIcons function in the loop below, and `expected`
  // leaves out the common prefix and the ".svg" ending.
  struct Row {
    const char* kind;
    QString input;
    QString expected;  // the file name after "assets/images/"
  };
  // Lookups differ in how loosely they match. A call status ignores case and turns a run of spaces
  // and hyphens into one underscore, so "in - progress" finds in_progress. A device must match as
  // a whole apart from case, so a trailing space gives "na". Browser strings name several browsers
  // at once: Edge's and Opera's also contain Chrome and Safari, and Chrome's contains Safari, so
  // the more specific name has to win. A flag needs two Latin letters and a picture for them: "zz"
  // has the right form but no flag, and the last flag row is Cyrillic text that only looks like
  // "ua".
  const std::vector<Row> table = {
      {"callStatus", "NO ANSWER", "call_statuses_and_types/no_answer"},
      {"callStatus", "Client-No-Answer", "call_statuses_and_types/client_no_answer"},
      {"callStatus", "in - progress", "call_statuses_and_types/in_progress"},
      {"callStatus", "failed forbidden-destination", "call_statuses_and_types/failed_forbidden_destination"},
      {"callStatus", "declined", "call_statuses_and_types/wrong_extension"},
      {"callStatus", "", "call_statuses_and_types/wrong_extension"},
      {"callStatus", "../../etc/passwd", "call_statuses_and_types/wrong_extension"},
      {"device", "Desktop", "desktop"},
      {"device", "MOBILE", "mobile"},
      {"device", "tablet", "tablet"},
      {"device", "smart tv", "na"},
      {"device", "desktop ", "na"},
      {"os", "Windows 11", "windows"},
      {"os", "MacOS", "mac"},
      {"os", "OS X 10.15", "mac"},
      {"os", "Android 14", "android"},
      {"os", "iOS", "ios"},
      {"os", "Linux", "linux"},
      {"os", "Ubuntu", "na"},
      {"os", "", "na"},
      {"browser", "Chrome", "chrome"},
      {"browser", "Firefox 121", "firefox"},
      {"browser", "Opera", "opera"},
      {"browser", "Safari", "safari"},
      {"browser", "Edge", "edge"},
      {"browser", "Edg", "edge"},
      {"browser", "IE 11", "ie"},
      {"browser", "Brave", "na"},
      {"browser", "", "na"},
      {"browser", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36", "chrome"},
      {"browser", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.2210.91", "edge"},
      {"browser", "Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0", "firefox"},
      {"browser", "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_2) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Safari/605.1.15", "safari"},
      {"browser", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 OPR/106.0.0.0", "opera"},
      {"browser", "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) CriOS/120.0 Mobile/15E148 Safari/604.1", "chrome"},
      {"browser", "Mozilla/5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko", "ie"},
      {"browser", "curl/8.4.0", "na"},
      {"messenger", "FacebookMessenger", "facebook_messenger"},
      {"messenger", "Viber", "viber"},
      {"messenger", "telegram", "telegram"},
      {"messenger", "SMS", "sms"},
      {"messenger", "chat", "chat"},
      {"messenger", "whatsapp", "chat"},
      {"flag", "UA", "flags/ua"},
      {"flag", "pl", "flags/pl"},
      {"flag", "", "na"},
      {"flag", "n/a", "na"},
      {"flag", "../na", "na"},
      {"flag", "u", "na"},
      {"flag", "uaa", "na"},
      {"flag", "u1", "na"},
      {"flag", "zz", "na"},
      {"flag", QString::fromUtf8("уа"), "na"},
      {"flagByPhone", "+380 44 123 4567", "flags/ua"},
      {"flagByPhone", "48221234567", "flags/pl"},
      {"flagByPhone", "", "na"},
      {"flagByPhone", "no digits", "na"},
      {"popupMenu", "copy", "popup_menu_icons/copy"},
      {"popupMenu", "exit_core", "popup_menu_icons/exit_core"},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(testing::Message() << r.kind << "(" << r.input.toStdString() << ")");
    // As a QString the kind is compared by its text below; two `const char*` would be compared by
    // address.
    const QString kind = r.kind;
    QString address;
    // A kind that no branch knows leaves the address empty, so a mistyped row fails the comparison
    // below instead of passing unnoticed.
    if (kind == "callStatus") address = AppIcons::callStatus(r.input);
    else if (kind == "device") address = AppIcons::device(r.input);
    else if (kind == "os") address = AppIcons::os(r.input);
    else if (kind == "browser") address = AppIcons::browser(r.input);
    else if (kind == "messenger") address = AppIcons::messenger(r.input);
    else if (kind == "flag") address = AppIcons::flag(r.input);
    else if (kind == "flagByPhone") address = AppIcons::getFlagByPhone(r.input);
    else if (kind == "popupMenu") address = AppIcons::popupMenuIcon(r.input);
    EXPECT_EQ(address, "qrc:/assets/images/" + r.expected + ".svg");
    // The comparison above only shows that code and table agree on a name; this one shows that the
    // picture is really in the resources.
    EXPECT_TRUE(shipped(address)) << address.toStdString();
  }
  // Menu names are ours; anything that is not a plain file name gives no picture at all.
  EXPECT_EQ(AppIcons::popupMenuIcon("../logo/logo_big"), "");
  EXPECT_EQ(AppIcons::popupMenuIcon(""), "");
  // These names are tested only for having a picture. A name refused with an empty address would
  // fail here too, since no file exists under an empty name.
  for (const char* name : {"add_contact", "add_to_contact", "send_message", "vantix_info", "copy", "edit",
                           "settings_core", "support_core", "about_us_core", "exit_core"})
    EXPECT_TRUE(shipped(AppIcons::popupMenuIcon(name))) << name;
}

// The singleton's sizes change with the window's width, so bindings restyle.
TEST(Styles, TheQmlSingletonFollowsTheWindowWidth) {
  QQmlEngine engine;
  QQuickWindow window;
  window.resize(400, 710);
  QQmlComponent c(&engine);
  // The item copies four values of the singleton into properties of its own. Reading those copies
  // later tests that the bindings are told of a change, which calling the getters directly would
  // not show.
  c.setData(R"(
    import QtQuick
    import Voxline.Ui
    Text { text: "x"; property real large: Styles.fontSizeLarge; property real xl: Styles.extraLargeFontSize
           property int status: Styles.ellipsisCallStatusLength; property real divider: Styles.dividerHeight }
  )", QUrl("qrc:/test/StylesProbe.qml"));
  // create() hands the object to the caller. Declared after the engine and the window, the probe
  // is destroyed before both.
  std::unique_ptr<QQuickItem> probe(qobject_cast<QQuickItem*>(c.create()));
  ASSERT_TRUE(probe) << c.errorString().toStdString();
  // This sets only the visual parent; ownership stays with the unique_ptr.
  probe->setParentItem(window.contentItem());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The engine owns this instance, so it must not be deleted here. It is the same one the probe's
  // bindings read; a separately made Styles would not affect them.
  auto* styles = engine.singletonInstance<Styles*>(qmlTypeId("Voxline.Ui", 1, 0, "Styles"));
  ASSERT_TRUE(styles);
  // Without this the singleton would not know which window to follow, and the wait in the loop
  // relies on it.
  styles->setWindow(&window);
  struct Row {
    int width;
    double large, xl;
    int status;
    double divider;
  };
  // The window starts at 400, so beginning with 320 makes the first resize a real change. The
  // widths go up and then down again, which shows that sizes also shrink back. `xl` follows the
  // context getter's rule, hence 9.6 and not 12.8 at 320.
  for (const Row& r : std::vector<Row>{{320, 12.8, 9.6, 9, 8}, {400, 16, 18, 40, 16}, {600, 16, 18, 40, 16}, {300, 12, 9, 9, 8}}) {
    window.resize(r.width, 710);
    // A resize is only a request to the window system and may take effect later, so the properties
    // are read once the singleton reports the new width.
    ASSERT_TRUE(testing_support::waitUntil([&] { return int(styles->displayWidth()) == r.width; }));
    EXPECT_NEAR(probe->property("large").toDouble(), r.large, 1e-9) << r.width;
    EXPECT_NEAR(probe->property("xl").toDouble(), r.xl, 1e-9) << r.width;
    EXPECT_EQ(probe->property("status").toInt(), r.status) << r.width;
    // 8 and 16 are exact as doubles, so plain equality is enough here.
    EXPECT_EQ(probe->property("divider").toDouble(), r.divider) << r.width;
  }
}

}  // namespace
