// The sign-in screen rendered on a virtual X server with its real state
// machine against the local service: typing, the input errors, the alerts,
// the account list and the SIP login choice that signs the user in; its look
// at three widths, Enter pressed twice, and a browser that cannot be opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_config.h"
#include "bloc/login/login_bloc.h"
#include "bloc/provider.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "repositories/authentication_repository.h"
#include "repositories/repository_list.h"
#include "test_support.h"
#include "ui/app_links.h"
#include "ui/snack_bar.h"
#include "ui_checks.h"

using testing_support::run;
using testing_support::waitUntil;

namespace {

// Google Test builds a new fixture object for each test, so the engine, window, view and spy start
// fresh, while the static members live on through the whole suite. A test drives the view with
// real key and mouse events, then reads the result from three places: items found by object name,
// the state object of the view's bloc, and the snack bar messages recorded by the spy.
class LoginViewTest : public ::testing::Test {
 protected:
  // The repository list and the stage are built once per process: one service and store for the suite.
  static void SetUpTestSuite() {
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded.
    QQuickStyle::setStyle("Material");
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    dir = new QTemporaryDir();
    // The pointer is kept in a static member so that a test can later read what a sign-in saved,
    // through a provider of its own on the same store.
    store = std::make_shared<PreferencesLocalStorage>(dir->path() + "/preferences.json");
    run(store->init());
    RepositoryList::build(store);
    LoginBloc::registerFactory();
    i18n::registerQmlTypes();
    // The QML types must be registered before SetUp loads the view, because its imports are
    // resolved at that moment.
    bloc::registerQmlTypes();
    // Registered once for the suite. The callback captures nothing and writes to a static vector,
    // so it stays valid after a single fixture object is gone.
    RepositoryList::instance().authenticationRepository().checkUser(
        [](const AuthenticationStatus& s) { statuses.push_back(s); });
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }

  void SetUp() override {
    service->reset();
    // Emptied for each test, so a non-empty list later means that this test caused a status
    // change.
    statuses.clear();
    window.resize(400, 710);
    QQmlComponent c(&engine, QUrl("qrc:/Voxline/Login/LoginView.qml"));
    // A failed load gives null here, and the assertion then prints the QML errors. The created
    // item does not depend on the local component staying alive.
    view = qobject_cast<QQuickItem*>(c.create());
    ASSERT_TRUE(view) << c.errorString().toStdString();
    // This sets only the visual parent, not the QObject owner, so TearDown deletes the view
    // itself.
    view->setParentItem(window.contentItem());
    view->setSize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Each entry holds the kind of message at index 0 and its text at index 1. Anything emitted
    // before this point is not counted.
    shown = std::make_unique<QSignalSpy>(&SnackBarHub::instance(), &SnackBarHub::shown);
  }
  void TearDown() override { delete view; }

  // By object name through the visual tree (delegates of a scrolled list are not QObject children of the view).
  static QQuickItem* find(QQuickItem* root, const QString& name) {
    // Depth first, and the first match wins. Hidden items are found too; null means that no item
    // in the tree has the name.
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
      if (QQuickItem* hit = find(child, name)) return hit;
    return nullptr;
  }
  QQuickItem* item(const QString& name) const { return find(view, name); }
  // isVisible() is also false when an ancestor is hidden. A missing item gives false as well, so a
  // negative check does not prove that the item exists.
  bool visible(const QString& name) const {
    auto* i = item(name);
    return i && i->isVisible();
  }
  bloc::BlocBase* machine() const { return view->property("loginBloc").value<bloc::BlocBase*>(); }
  // The state is a gadget held in a QVariant, so its property is read by name through the
  // meta-object. The temporary variant behind constData() lives until the end of the whole return
  // expression.
  QVariant stateField(const char* name) const {
    return machine()->stateVariant().metaType().metaObject()->property(
        machine()->stateVariant().metaType().metaObject()->indexOfProperty(name)).readOnGadget(machine()->stateVariant().constData());
  }
  void click(const QString& name) {
    auto* i = item(name);
    ASSERT_TRUE(i) << name.toStdString();
    // The mouse event takes window coordinates, so the centre of the item is mapped to the scene
    // first.
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  }
  // Replaces the text of a field by typing, as the user does.
  void type(const QString& field, const QString& text) {
    auto* input = item(field + "Input");
    ASSERT_TRUE(input) << field.toStdString();
    input->forceActiveFocus();
    // Select all and delete, then type key by key: the view goes through the empty text and every
    // partial text, as with a real user.
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Backspace);
    typeMore(text);
  }
  // Adds to whatever field has the focus, without clearing it. Characters must be Latin-1, since
  // each is sent as a single char.
  void typeMore(const QString& text) {
    for (const QChar ch : text) QTest::keyClick(&window, ch.toLatin1());
  }
  QStringList alerts() const {
    QStringList out;
    for (const auto& call : *shown)
      if (call[0].toString() == "alert") out << call[1].toString();
    return out;
  }
  // An empty string stands for both a hidden label and a missing one.
  QString errorUnder(const QString& field) const {
    auto* label = item(field + "Error");
    return label && label->isVisible() ? label->property("text").toString() : QString();
  }
  void screenshot(const QString& name) { testing_support::saveScreenshot(window, name); }
  void resize(int width) {
    window.resize(width, 710);
    view->setSize(window.size());
    // The window system applies a new size asynchronously, so the width is awaited before the
    // short spin lets the layout settle.
    testing_support::waitUntil([&] { return window.width() == width; });
    testing_support::spin(100);
  }

  static testing_support::LocalService* service;
  static QTemporaryDir* dir;
  static std::shared_ptr<PreferencesLocalStorage> store;
  static std::vector<AuthenticationStatus> statuses;
  // Members are destroyed in reverse order, so the window goes before the engine. The view is
  // already deleted in TearDown, before either.
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* view = nullptr;
  std::unique_ptr<QSignalSpy> shown;
};
testing_support::LocalService* LoginViewTest::service = nullptr;
QTemporaryDir* LoginViewTest::dir = nullptr;
std::shared_ptr<PreferencesLocalStorage> LoginViewTest::store;
std::vector<AuthenticationStatus> LoginViewTest::statuses;

}  // namespace

// One continuous session whose steps build on each other. The alert count runs through it: 1 after
// the wrong password, still 1 when the accounts appear, 2 after the refused choice, 3 after the
// repeated one.
TEST_F(LoginViewTest, TypingAndSubmittingReachesTheAccountsAndAChoiceSignsIn) {
  ASSERT_TRUE(machine());
  EXPECT_TRUE(visible("loginForm"));
  EXPECT_TRUE(visible("loginButton"));
  EXPECT_TRUE(visible("googleButton"));
  EXPECT_EQ(errorUnder("usernameField"), "") << "untouched inputs show no error";

  // The user name is sent trimmed; a short password shows its error and submits nothing.
  type("usernameField", "  olena.demo ");
  EXPECT_EQ(stateField("username").toString(), "olena.demo");
  type("passwordField", "short");
  EXPECT_EQ(errorUnder("passwordField"), "Password too short");
  QTest::keyClick(&window, Qt::Key_Return);
  // Gives a message or request that should not come the time to arrive before the checks for none.
  testing_support::spin(50);
  EXPECT_EQ(shown->size(), 0);
  EXPECT_TRUE(service->requests("/rpc/backend", "zvxApplicationGetSips").empty());

  // A wrong password: in progress without buttons, then its alert once; typing does not repeat it.
  type("passwordField", "not-her-password");
  EXPECT_EQ(errorUnder("passwordField"), "");
  QTest::keyClick(&window, Qt::Key_Return);
  // Checked straight after the key press, with no wait, so the switch to progress must happen
  // while the key is handled.
  EXPECT_FALSE(visible("loginButton"));
  EXPECT_FALSE(visible("googleButton"));
  EXPECT_TRUE(visible("loginProgress"));
  ASSERT_TRUE(waitUntil([&] { return !alerts().isEmpty(); }, 10000));
  EXPECT_EQ(shown->at(0).at(1).toString(), "Authentication in progress");
  EXPECT_EQ(alerts(), QStringList{"Wrong login or password"});
  EXPECT_TRUE(visible("loginButton"));
  // One character short of the full password: the state changes with each key while the alert
  // count must stay at 1. The "w" typed below completes it.
  type("passwordField", "olena-demo-p");
  testing_support::spin(50);
  EXPECT_EQ(alerts().size(), 1);
  screenshot("login_form");

  typeMore("w");
  click("loginButton");
  ASSERT_TRUE(waitUntil([&] { return visible("accountList"); }, 10000));
  EXPECT_EQ(alerts().size(), 1);
  EXPECT_TRUE(visible("sip_1001_101"));
  EXPECT_TRUE(visible("sip_1001_103"));
  EXPECT_TRUE(visible("noSip_1004")) << "an account without SIP logins says so";
  EXPECT_FALSE(visible("noSip_1001"));
  screenshot("login_accounts");

  // A refused authorisation: the alert, the list stays; the next choice shows it again and then signs in.
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "zvxApplicationAuthSips"}, {"status", 500}, {"times", 1}});
  click("sip_1001_101");
  ASSERT_TRUE(waitUntil([&] { return alerts().size() == 2; }, 10000));
  EXPECT_EQ(alerts().back(), "Please provide correct account");
  EXPECT_TRUE(visible("accountList"));
  click("sip_1001_101");
  ASSERT_TRUE(waitUntil([&] { return !statuses.empty(); }, 10000));
  EXPECT_EQ(statuses.back(), AuthenticationStatus::authenticated);
  EXPECT_EQ(alerts().size(), 3) << "the choice changed the state while the status was still failure";
  // A new provider on the shared store shows that the sign-in was saved there, with the trimmed
  // user name and the chosen SIP login.
  const auto user = UserDataProvider(store).getUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->zvxSip, "101");
  EXPECT_EQ(user->username, "olena.demo");
}

TEST_F(LoginViewTest, BackFromTheListGivesAnEmptyForm) {
  type("usernameField", "olena@demo.local");
  type("passwordField", "olena-demo-pw");
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return visible("accountList"); }, 10000));
  click("accountsBack");
  ASSERT_TRUE(waitUntil([&] { return visible("loginForm"); }));
  EXPECT_EQ(item("usernameFieldInput")->property("text").toString(), "");
  EXPECT_EQ(item("passwordFieldInput")->property("text").toString(), "");
  // The name counts as untouched again, not merely as empty, which is what keeps an error from
  // showing under it.
  EXPECT_TRUE(stateField("usernamePure").toBool());
}

TEST_F(LoginViewTest, FormAndAccountsFitAtEachWidth) {
  // The form, untouched and then with an input error under a field.
  for (int width : {320, 400, 600}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    resize(width);
    EXPECT_EQ(testing_support::clippedTexts(window), QStringList());
    // Label and hint never show together; texts are shown as written.
    EXPECT_FALSE(visible("usernameFieldHint"));
    EXPECT_EQ(item("loginButtonText")->property("text").toString(), "Login");
    screenshot(QStringLiteral("login_form_%1").arg(width));
  }
  type("usernameField", "ol");
  // Typing and then deleting "ol" leaves the field focused and empty, the state in which the hint
  // has to appear.
  item("usernameFieldInput")->forceActiveFocus();
  QTest::keyClick(&window, Qt::Key_Backspace);
  QTest::keyClick(&window, Qt::Key_Backspace);
  EXPECT_TRUE(visible("usernameFieldHint")) << "a focused empty field shows its hint";
  typeMore("ol");
  for (int width : {320, 400, 600}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    resize(width);
    // Makes sure an error is really on screen, otherwise the clipping check would pass without
    // testing it.
    EXPECT_NE(errorUnder("usernameField"), "");
    EXPECT_EQ(testing_support::clippedTexts(window), QStringList());
    screenshot(QStringLiteral("login_form_error_%1").arg(width));
  }
  // The account list with its cards and the account without SIP logins.
  type("usernameField", "olena.demo");
  type("passwordField", "olena-demo-pw");
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return visible("accountList"); }, 10000));
  for (int width : {320, 400, 600}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    resize(width);
    EXPECT_EQ(testing_support::clippedTexts(window), QStringList());
    // The divider under "No sip accounts" is inset as the cards are.
    auto* divider = item("noSipDivider_1004");
    auto* card = item("sip_1001_101");
    ASSERT_TRUE(divider && card);
    // Scene coordinates make the two positions comparable whatever parents the items have.
    EXPECT_EQ(divider->mapToScene({0, 0}).x(), card->mapToScene({0, 0}).x());
    EXPECT_EQ(divider->width(), card->width());
    screenshot(QStringLiteral("login_accounts_%1").arg(width));
  }
}

TEST_F(LoginViewTest, EnterWhileSigningInStartsNoSecondSignIn) {
  type("usernameField", "olena.demo");
  type("passwordField", "olena-demo-pw");
  QTest::keyClick(&window, Qt::Key_Return);
  QTest::keyClick(&window, Qt::Key_Return);
  // Key_Enter is the keypad key, a different code from Key_Return, so both ways of confirming are
  // covered.
  QTest::keyClick(&window, Qt::Key_Enter);
  ASSERT_TRUE(waitUntil([&] { return visible("accountList"); }, 10000));
  // A second request could still arrive after the list is visible, so the count is taken a little
  // later.
  testing_support::spin(200);
  EXPECT_EQ(service->requests("/rpc/backend", "zvxApplicationGetSips").size(), 1u);
  int infos = 0;
  for (const auto& call : *shown) infos += call[0].toString() == "info";
  EXPECT_EQ(infos, 1) << "one \"Authentication in progress\"";
}

TEST_F(LoginViewTest, ABrowserThatCannotOpenShowsTheAlert) {
  // The desktop's opener fails (no browser configured): it exits with an error.
  QTemporaryDir bin;
  QFile opener(bin.path() + "/xdg-open");
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  opener.write("#!/bin/sh\necho 'no method available for opening' >&2\nexit 3\n");
  opener.close();
  // Without the execute permission the script could not be run as a program.
  opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // The script's directory goes first, so its xdg-open is found before an installed one, while
  // other programs remain reachable.
  qputenv("PATH", bin.path().toUtf8() + ":" + path);
  click("googleButton");
  const bool alerted = waitUntil([&] { return !alerts().isEmpty(); }, 10000);
  // The environment belongs to the whole process, so PATH is restored before the assertion, which
  // would leave the test at once on failure.
  qputenv("PATH", path);
  ASSERT_TRUE(alerted);
  EXPECT_EQ(alerts(), QStringList{"Exception: " + i18n::tr("Not found request error occurred")});
  EXPECT_TRUE(visible("googleButton"));
}
