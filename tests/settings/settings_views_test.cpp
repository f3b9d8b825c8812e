// The settings pages rendered with their real state machines over a real
// store and the local service, pushed on a navigator the way the main window
// pushes them, over the real main-window page. The context the pages get is a
// recording stand-in of the main window's machines (RecordingCore) that, like
// the main window, sends the cloud copy when a page is left.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include "app/app_config.h"
#include "app/app_debug.h"
#include "app/app_internet_connection_checker.h"
#include "app/app_version.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/call_history_settings/call_history_settings_bloc.h"
#include "bloc/debug/debug_bloc.h"
#include "bloc/media_settings/media_settings_bloc.h"
#include "bloc/notifications_and_sounds_settings/notifications_and_sounds_settings_bloc.h"
#include "bloc/power_dialer_settings/power_dialer_settings_bloc.h"
#include "bloc/provider.h"
#include "bloc/settings_vantix/vantix_settings_bloc.h"
#include "bloc/voip_settings/voip_settings_bloc.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "headless_pulse.h"
#include "i18n/i18n.h"
#include "licenses.h"
#include "local_service.h"
#include "recording_core.h"
#include "repositories/authentication_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "test_support.h"
#include "ui_checks.h"

using testing_support::run;
using testing_support::waitUntil;

namespace {

// Drives the QML settings, about and debug pages by simulated clicks and keys, then checks the
// stored settings, the events given to the recording core and the requests the local service
// received. The sound server, service and store live for the whole suite, while the engine,
// window, navigator, core and context are new for each test. A test pushes a page, acts on it
// through helpers that find items by object name, and reads back the results. Every push or pop
// has to settle before the next click, because clicks are aimed at window positions.
class SettingsViewsTest : public ::testing::Test {
 protected:
  // Builds what is too slow or too global to make per test. The order matters: the style is chosen
  // before any QML with controls is loaded, the service is set up before the configuration and the
  // reachability check that rely on it, and the store is initialised before the repositories are
  // built over it.
  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    // A sound server of the suite's own, as a desktop has: without one the main
    // window's sound player waits seconds for it on the UI thread.
    pulse = new testing_support::HeadlessPulse({"module-null-sink sink_name=speakers rate=48000"});
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    // Reachability probes the local service, as the start-up sets it going: the
    // main window under the pages starts online, without its lost-connection
    // dialog (which stands over every page, on purpose, while offline).
    run(appInternetChecker().ensureInitialized());
    home = new testing_support::TempHome();
    // The preferences file lies in the temporary home, so the tests write their records there. The
    // repositories and the user provider in SetUp share this one store object, so what one writes
    // the other reads.
    store = std::make_shared<PreferencesLocalStorage>(home->path() + "/preferences.json");
    run(store->init());
    RepositoryList::build(store);
    ApplicationSettingsBloc::registerFactory();
    NotificationsAndSoundsSettingsBloc::registerFactory();
    VoIPSettingsBloc::registerFactory();
    PowerDialerSettingsBloc::registerFactory();
    VantixSettingsBloc::registerFactory();
    CallHistorySettingsBloc::registerFactory();
    MediaSettingsBloc::registerFactory();
    DebugBloc::registerFactory();
    i18n::registerQmlTypes();
    bloc::registerQmlTypes();
    i18n::Translations::instance().init("en", "en");
  }
  // Deletes in the reverse order of creation, the service before the sound server, and clears the
  // pointers because they are static and outlive the fixture objects.
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
    delete pulse;
    pulse = nullptr;
  }

  // Puts the shared state back to a known start, as the service, store and translations carry over
  // from the test before. A failed ASSERT here makes the framework skip the test body, but
  // TearDown still runs.
  void SetUp() override {
    service->reset();
    repo().setSettings(Settings::defaultState());
    UserDataProvider(store).setUser(secretUser());
    i18n::Translations::instance().setLanguage("en");
    i18n::Translations::instance().attach(&engine);

    core = std::make_unique<RecordingCore>();
    // Like the main window: the cloud copy on a page's back action, the stored language on ApplyAppSettingsEvent.
    core->onAdded = [this](const RecordingCore::Added& a) {
      // The save is run to its end inside the handler, so its answer is in cloudAnswers by the
      // time the handler returns. Tests can therefore look at the answers right after leaving a
      // page.
      if (a.name == "CoreSaveSettingsToCloudEvent") cloudAnswers.push_back(run(repo().saveSettingsToCloud()));
      if (a.name == "ApplyAppSettingsEvent")
        i18n::Translations::instance().setLanguage(repo().getSettings().applicationSettings.lang);
    };
    context = std::make_unique<TestViewContext>(core.get());
    window.resize(400, 710);
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.Ui\nNavigator { objectName: \"nav\" }", QUrl("qrc:/settings_test.qml"));
    nav = qobject_cast<QQuickItem*>(c.create());
    ASSERT_TRUE(nav) << c.errorString().toStdString();
    // An item created from C++ has no visual parent and would not be drawn until it is given one.
    // Nothing ties its size to the window either, which is why each window.resize() in these tests
    // is followed by nav->setSize().
    nav->setParentItem(window.contentItem());
    nav->setSize(window.size());
    // Has to be set before the first page that receives the context is pushed; the main page below
    // is pushed without it.
    context->navigator = nav;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The main window's page, which the settings pages are pushed over.
    push("/core", "qrc:/Voxline/Core/CorePage.qml", {}, false);
    // Depth 1 is the base for the later checks: the settings list makes it 2 and a page opened
    // from the list makes it 3.
    ASSERT_EQ(depth(), 1);
  }
  // The navigator goes first, while the core and context its pages refer to are still alive; the
  // fixture's members are destroyed only after this. The short spin gives pending events, such as
  // deferred deletions, a turn.
  void TearDown() override {
    delete nav;
    nav = nullptr;
    testing_support::spin(20);
  }

  static SettingsRepository& repo() { return RepositoryList::instance().settingsRepository(); }
  int depth() const { return nav->property("depth").toInt(); }
  QQuickItem* top() const { return nav->property("currentItem").value<QQuickItem*>(); }
  // Pushes a page as the main window's routes do, with the view context (and the back action of the settings list).
  QQuickItem* push(const QString& route, const QString& url, QVariantMap args = {}, bool withContext = true) {
    // The context goes in as a plain QObject pointer, the form QML can take as a property value.
    // The map is a by-value parameter, so the caller's arguments stay unchanged.
    if (withContext) args.insert("context", QVariant::fromValue<QObject*>(context.get()));
    bool ok = false;
    // The method is looked up by name and argument types at run time. As ok starts out false, a
    // failed lookup is reported by the check below just like a refused push. The empty QJSValue is
    // undefined in QML, so no callback is handed over.
    QMetaObject::invokeMethod(nav, "pushPage", Q_RETURN_ARG(bool, ok), Q_ARG(QString, route), Q_ARG(QUrl, QUrl(url)),
                              Q_ARG(QVariantMap, args), Q_ARG(QJSValue, QJSValue()));
    EXPECT_TRUE(ok) << url.toStdString();
    settle();
    // After a refused push this is still the page that was on top before, so callers that need a
    // certain page also check currentRoute.
    return top();
  }
  // The navigator's push transition ends with the new page in place and opaque.
  // A fixed wait ran short on a loaded machine under the sanitizers, where the
  // suite's first frames over the main window took seconds.
  void settle() {
    // Serves pops as well as pushes, since it looks at whatever page is on top now. A missing page
    // counts as not settled. The y test uses qFuzzyIsNull because qFuzzyCompare is of no use
    // against zero.
    EXPECT_TRUE(waitUntil([this] {
      QQuickItem* t = top();
      return t && qFuzzyCompare(t->opacity(), 1.0) && qFuzzyIsNull(t->y());
    }, 30000)) << "the page transition did not end: " << (top() ? top()->objectName().toStdString() : "no page") << " at y "
        << (top() ? top()->y() : -1) << ", opacity " << (top() ? top()->opacity() : -1);
    testing_support::spin(50);
  }
  QQuickItem* openSettings() { return push("SettingsView", "qrc:/Voxline/Settings/SettingsView.qml"); }
  // A page opened from the settings list, as a row click does.
  QQuickItem* openFromSettings(const QString& route) {
    QQuickItem* list = openSettings();
    click(list, "settingsItem_" + route);
    settle();
    EXPECT_EQ(nav->property("currentRoute").toString(), route);
    return top();
  }

  // Searches depth first through the visual children and returns the first match, or null. Hidden
  // items are found too, so callers check isVisible() where it matters. Popups are not visual
  // children and have to be reached through their owner's property.
  static QQuickItem* find(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
      if (QQuickItem* hit = find(child, name)) return hit;
    return nullptr;
  }
  // Every text the page shows (labels, fields, selectable lines).
  static void texts(QQuickItem* root, QStringList& out) {
    // isVisible() takes the parents into account, so a hidden branch is dropped whole. Text that
    // is visible but scrolled out of view is still collected. A control and the label inside it
    // may both carry the same text, so one caption can appear twice.
    if (!root || !root->isVisible()) return;
    const QVariant t = root->property("text");
    if (t.isValid() && !t.toString().isEmpty()) out << t.toString();
    for (QQuickItem* child : root->childItems()) texts(child, out);
  }
  QString pageText(QQuickItem* page) {
    QStringList out;
    texts(page, out);
    return out.join('\n');
  }
  // Sends a real mouse click to the middle of the item, so whatever lies on top at that point
  // receives it. A failed ASSERT leaves only this helper; the calling test goes on with the
  // failure recorded.
  void click(QQuickItem* root, const QString& name) {
    QQuickItem* i = find(root, name);
    ASSERT_TRUE(i) << name.toStdString();
    ASSERT_TRUE(i->isVisible()) << name.toStdString();
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    testing_support::spin(50);
  }
  void typeInto(QQuickItem* root, const QString& field, const QString& text) {
    QQuickItem* input = find(root, field + "Input");
    ASSERT_TRUE(input) << field.toStdString();
    input->forceActiveFocus();
    // Selecting all and deleting first makes the field hold just the new text. The characters then
    // go in one key at a time, so the page's checks run on each partial value as they would for a
    // user.
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Backspace);
    // toLatin1() limits this helper to Latin-1 text; other characters would not arrive as typed.
    for (const QChar ch : text) QTest::keyClick(&window, ch.toLatin1());
    testing_support::spin(50);
  }
  // Emits the box's activated signal directly instead of opening its list, so it tests the page's
  // reaction and not the popup. The signal alone does not move the box's current index; what the
  // box shows afterwards has to come from the page's state.
  void choose(QQuickItem* root, const QString& name, int index) {
    QQuickItem* box = find(root, name);
    ASSERT_TRUE(box) << name.toStdString();
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
    testing_support::spin(50);
  }
  void back(QQuickItem* page) { click(page, "backButton"); }
  // Leaves a settings page by its back button: the cloud copy the service then
  // receives is the stored record (the debug override aside, which stays here).
  void leaveAndExpectCloudCopy(QQuickItem* page) {
    // Counted before leaving, so that copies sent earlier in the same test do not satisfy the
    // wait. The wait asks for exactly one more: with 2 copies before, it ends at 3.
    const size_t before = service->requests("/rpc/backend", "saveSettings").size();
    back(page);
    ASSERT_TRUE(waitUntil([&] { return service->requests("/rpc/backend", "saveSettings").size() == before + 1; }));
    const auto sent = service->requests("/rpc/backend", "saveSettings");
    Settings expected = repo().getSettings();
    // The debug override is not part of the cloud copy, so the expected record gets the default
    // there. The rest of the record has to match exactly once the base64 text is decoded.
    expected.debugSettings = DebugSettings::defaultState();
    EXPECT_EQ(Settings::fromBase64(QString::fromStdString(sent.back()["params"]["settings"].get<std::string>())), expected);
  }
  // At each width: a screenshot, and no text of the page runs out of its place.
  void screenshots(const QString& name, bool checkClipping = true) {
    // The layout gets time to follow each new width before the picture is taken. Afterwards the
    // window returns to the size from SetUp, so the rest of the test does not depend on whether
    // pictures were taken.
    for (int width : {320, 400, 600}) {
      window.resize(width, 710);
      nav->setSize(window.size());
      testing_support::spin(200);
      testing_support::saveScreenshot(window, QString("settings_%1_%2").arg(name).arg(width));
      if (checkClipping) {
        EXPECT_EQ(testing_support::clippedTexts(window), QStringList()) << name.toStdString() << " at " << width;
      }
    }
    window.resize(400, 710);
    nav->setSize(window.size());
    testing_support::spin(50);
  }

  // Shared by all tests of the suite and filled in SetUpTestSuite, because static members are the
  // only ones reachable from there.
  static inline testing_support::HeadlessPulse* pulse = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  static inline testing_support::TempHome* home = nullptr;
  static inline std::shared_ptr<PreferencesLocalStorage> store;
  // Members are destroyed in reverse order, so declaring the engine first lets it outlive the
  // window and the items in it.
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* nav = nullptr;
  // Declared before the context, which is built on a pointer to it, so the context is destroyed
  // first.
  std::unique_ptr<RecordingCore> core;
  std::unique_ptr<TestViewContext> context;
  // One entry per cloud save, in order. An empty answer and a false one both differ from true, so
  // a check against true catches either.
  std::vector<std::optional<bool>> cloudAnswers;
};

}  // namespace

// Leaves each of the seven pages twice, once by button and once by key, so the running count ends
// at 14.
TEST_F(SettingsViewsTest, SettingsListOpensEveryPageAndEachBackActionSendsOneCloudCopy) {
  QQuickItem* list = openSettings();
  for (const char* route : {"ApplicationSettingsView", "NotificationsAndSoundsSettingsView", "MediaSettingsView",
                            "VantixSettingsView", "CallHistorySettings", "VoIPSettingsView", "PowerDialerSettingsView"})
    EXPECT_TRUE(find(list, QString("settingsItem_") + route)) << route;
  QQuickItem* version = find(list, "versionLine");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->property("text").toString(), appVersion().fullName());
  // A click on the version line is expected to copy its text, which is compared with the full
  // version name and not with the label.
  click(list, "versionLine");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), appVersion().fullName());
  screenshots("settings_list");

  // Each page: its back button and the system back (Escape) leave through the back action.
  int expectedCopies = 0;
  for (const char* route : {"ApplicationSettingsView", "NotificationsAndSoundsSettingsView", "MediaSettingsView",
                            "VantixSettingsView", "CallHistorySettings", "VoIPSettingsView", "PowerDialerSettingsView"}) {
    SCOPED_TRACE(route);
    click(list, QString("settingsItem_") + route);
    settle();
    ASSERT_EQ(nav->property("currentRoute").toString(), route);
    ASSERT_EQ(depth(), 3);
    back(top());
    EXPECT_EQ(core->count("CoreSaveSettingsToCloudEvent"), ++expectedCopies);
    // added.back() is the latest event, so this also requires that nothing else was recorded after
    // the save request.
    EXPECT_EQ(core->added.back().fields.value("show").toBool(), true);
    settle();
    // The list must still be there: the back action may not close it along with the page. The same
    // list item is used again for the next click.
    EXPECT_EQ(depth(), 2) << "exactly that page closed";
    click(list, QString("settingsItem_") + route);
    settle();
    // The key goes where a user's would: no focus is forced onto the page.
    QTest::keyClick(&window, Qt::Key_Escape);
    settle();
    EXPECT_EQ(core->count("CoreSaveSettingsToCloudEvent"), ++expectedCopies);
    EXPECT_EQ(depth(), 2);
  }
  // Leaving the list itself sends nothing.
  back(list);
  settle();
  EXPECT_EQ(depth(), 1);
  EXPECT_EQ(core->count("CoreSaveSettingsToCloudEvent"), expectedCopies);
  for (const auto& a : cloudAnswers) EXPECT_EQ(a, std::optional<bool>(true));
}

TEST_F(SettingsViewsTest, ApplicationSettingsStoreTheChangeAndTheLanguageSwitchRetranslatesTheWindow) {
  QQuickItem* page = openFromSettings("ApplicationSettingsView");
  ASSERT_TRUE(page);
  EXPECT_TRUE(pageText(page).contains("Application window settings"));
  screenshots("application_settings");
  // SetUp stored the default settings, in which this box is on, so one click turns it off.
  click(page, "alwaysOnTopCheckbox");
  EXPECT_FALSE(repo().getSettings().applicationSettings.alwaysOnTop);

  choose(page, "languageDropdown", 1);  // Ukrainian
  EXPECT_EQ(repo().getSettings().applicationSettings.lang, "uk");
  // The fixture's handler for this event reads the language from the store. The new texts below
  // therefore appear only if the page stored the choice before it added the event.
  EXPECT_EQ(core->count("ApplyAppSettingsEvent"), 1);
  testing_support::spin(100);
  const QString shown = pageText(page);
  EXPECT_TRUE(shown.contains("Налаштування вікна застосунку")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Завжди поверх інших вікон"));
  EXPECT_FALSE(shown.contains("Always on top"));
  EXPECT_EQ(find(page, "languageDropdown")->property("displayText").toString(), "Українська") << "the choice survives the switch";
  screenshots("application_settings_uk");

  back(page);
  // No wait is needed, because the handler finishes the save before it returns and click() spins
  // afterwards.
  ASSERT_EQ(cloudAnswers.size(), 1u);
  const auto sent = service->requests("/rpc/backend", "saveSettings");
  ASSERT_FALSE(sent.empty());
  // The language travels twice: as a parameter of its own and inside the encoded settings record.
  EXPECT_EQ(sent.back()["params"]["lang"], "uk");
  const Settings copy = Settings::fromBase64(QString::fromStdString(sent.back()["params"]["settings"].get<std::string>()));
  EXPECT_FALSE(copy.applicationSettings.alwaysOnTop);
  // The whole record can be compared directly here, because the debug settings are still at their
  // defaults and nothing has to be left out.
  EXPECT_EQ(copy, repo().getSettings());
  // The pages beneath were switched too: the settings list and the main window's page.
  settle();
  const QString list = pageText(top());
  EXPECT_TRUE(list.contains("Налаштування застосунку")) << list.toStdString();
  EXPECT_TRUE(list.contains("Сповіщення та звуки"));
  EXPECT_FALSE(list.contains("Notifications and sounds"));
  back(top());
  settle();
  ASSERT_EQ(nav->property("currentRoute").toString(), "/core");
  EXPECT_TRUE(pageText(top()).contains("Набір номера")) << pageText(top()).toStdString();
  i18n::Translations::instance().setLanguage("en");
}

TEST_F(SettingsViewsTest, NotificationsPageShowsTheMainWindowDevicesAndStoresItsSwitches) {
  QQuickItem* page = openFromSettings("NotificationsAndSoundsSettingsView");
  QQuickItem* input = find(page, "audioInputDropdown");
  ASSERT_TRUE(input);
  // Nothing has been published yet, so this is how the page looks with an empty device list. The
  // same item is checked again after the devices arrive, which shows that it follows the state
  // without being reopened.
  EXPECT_FALSE(input->isEnabled()) << "no devices: disabled";
  EXPECT_EQ(input->property("displayText").toString(), "Unknown");

  RecordingCoreState s;
  const QVariantMap mic{{"id", "m1"}, {"label", "Desk microphone"}, {"type", 0}};
  const QVariantMap headset{{"id", "h1"}, {"label", "USB headset"}, {"type", 0}};
  s.listAudioInputDevices = {mic, headset};
  s.listAudioOutputDevices = {QVariantMap{{"id", "s1"}, {"label", "Speakers"}, {"type", 1}}};
  s.selectedAudioInput = mic;
  core->publish(s);
  testing_support::spin(100);
  EXPECT_TRUE(input->isEnabled());
  EXPECT_EQ(input->property("displayText").toString(), "Desk microphone");
  // Index 1 of the published inputs is the headset, so the event has to carry the device with id
  // h1 although m1 is the selected one.
  choose(page, "audioInputDropdown", 1);
  ASSERT_EQ(core->count("CoreUpdateAudioInputEvent"), 1);
  EXPECT_EQ(core->added.back().fields.value("device").toMap().value("id").toString(), "h1");

  click(page, "pushNotificationCheckbox");
  const auto n = repo().getSettings().notificationsAndSoundsSettings;
  // After one click on the push switch, both the messenger's push and its sound within a dialogue
  // are expected to be off.
  EXPECT_FALSE(n.isMessengerPushNotificationEnabled);
  EXPECT_FALSE(n.isMessengerSoundNotificationOnDialogueEnabled);
  EXPECT_FALSE(find(page, "defaultRingtoneButton")->isVisible()) << "the built-in ringtone has no reset";
  EXPECT_TRUE(pageText(page).contains("ringtone.mp3"));
  // The ringtone's file name whole at every width, not cut after a few letters.
  for (int width : {320, 400, 600}) {
    window.resize(width, 710);
    nav->setSize(window.size());
    testing_support::spin(100);
    // The text property keeps the full string even when the label is drawn shortened, so only the
    // truncated flag below tells whether the name is really shown whole.
    EXPECT_EQ(find(page, "ringtoneName")->property("text").toString(), "ringtone.mp3") << width;
    EXPECT_FALSE(find(page, "ringtoneName")->property("truncated").toBool()) << width;
  }
  screenshots("notifications_and_sounds");
  leaveAndExpectCloudCopy(page);
}

TEST_F(SettingsViewsTest, VoIPPageValidatesAsTheUserTypesAndAppliesOnlyAValidServer) {
  QQuickItem* page = openFromSettings("VoIPSettingsView");
  const QStringList servers = VoIPSettingsBloc::builtInStunServers();
  ASSERT_FALSE(servers.isEmpty());
  for (const QString& s : servers) EXPECT_TRUE(pageText(page).contains(s)) << s.toStdString();
  // Nothing has been changed yet, so there is nothing to apply.
  EXPECT_FALSE(find(page, "applyChangesButton")->isVisible());

  // 999 is beyond the 255 an IPv4 part can hold. The page has to show the error, keep the apply
  // button hidden and leave the stored server empty.
  typeInto(page, "stunServerField", "999.1.1.1");
  EXPECT_TRUE(pageText(page).contains("STUN server is wrong format"));
  EXPECT_FALSE(find(page, "applyChangesButton")->isVisible());
  EXPECT_EQ(repo().getSettings().voIPSettings.userSTUNServer, "");
  typeInto(page, "stunServerField", "stun.voxline.lan:3478");
  EXPECT_FALSE(pageText(page).contains("wrong format"));
  // A valid server is stored while typing, before the apply button is clicked. The button's own
  // part is to ask for the reconnect, which the event count below checks.
  EXPECT_EQ(repo().getSettings().voIPSettings.userSTUNServer, "stun.voxline.lan:3478");
  screenshots("voip_settings");
  click(page, "applyChangesButton");
  EXPECT_EQ(core->count("ReconnectVoIPEvent"), 1);
  testing_support::spin(50);
  EXPECT_FALSE(find(page, "applyChangesButton")->isVisible());
  click(page, "declineInboundCheckbox");
  EXPECT_FALSE(repo().getSettings().voIPSettings.declineInbound);
  leaveAndExpectCloudCopy(page);
}

TEST_F(SettingsViewsTest, PowerDialerPageStoresEachChoice) {
  QQuickItem* page = openFromSettings("PowerDialerSettingsView");
  QQuickItem* box = find(page, "timeoutChoiceDropdown");
  ASSERT_TRUE(box);
  // The stored default. The choices are kept as strings, so the checks compare with text: index 0
  // of this box stands for "1", and index 2 of the duration box for "45".
  EXPECT_EQ(box->property("currentText").toString(), "60");
  choose(page, "timeoutChoiceDropdown", 0);
  EXPECT_EQ(repo().getSettings().powerDialerSettings.timeoutBetweenCalls, "1");
  choose(page, "dialingDurationChoiceDropdown", 2);
  EXPECT_EQ(repo().getSettings().powerDialerSettings.dialingDuration, "45");
  click(page, "isPriorityCheckbox");
  EXPECT_TRUE(repo().getSettings().powerDialerSettings.isPriority);
  screenshots("power_dialer_settings");
  leaveAndExpectCloudCopy(page);
}

TEST_F(SettingsViewsTest, AboutPageChecksTheVersionOnceOnLeavingAndListsTheLicences) {
  // Pushed straight over the main page, so the stack is about at 2, the licence list at 3 and a
  // single licence at 4. Three back actions lead down to 1 again.
  QQuickItem* about = push("AboutView", "qrc:/Voxline/About/AboutView.qml");
  EXPECT_TRUE(pageText(about).contains("Zavotel Voxline"));
  screenshots("about");
  click(about, "licensesLink");
  settle();
  ASSERT_EQ(nav->property("currentRoute").toString(), "LicensesView");
  QQuickItem* licenses = top();
  // The total is read from the list's count, since a list view creates items just for the rows
  // near its visible part and counting those could fall short.
  EXPECT_EQ(find(licenses, "licensesList")->property("count").toInt(), Licenses::entries().size());
  // The descriptions read in the interface's language.
  ASSERT_TRUE(i18n::Translations::instance().setLanguage("uk"));
  testing_support::spin(100);
  EXPECT_EQ(pageText(licenses).contains("Основа Qt 6: ядро, графічний інтерфейс, мережа, D-Bus"), true)
      << pageText(licenses).toStdString();
  i18n::Translations::instance().setLanguage("en");
  testing_support::spin(100);
  screenshots("licenses", false);  // a scrolled list: the cards below the fold are clipped by design
  click(licenses, "license_0");
  settle();
  QQuickItem* detail = top();
  ASSERT_EQ(nav->property("currentRoute").toString(), "LicenceDetailPage");
  ASSERT_TRUE(find(detail, "licenceText"));
  // Row 0 has to open the first entry, so the list must keep the order of Licenses::entries().
  EXPECT_EQ(find(detail, "licenceText")->property("text").toString(), Licenses::entries().first().text);
  screenshots("licence_detail", false);
  back(detail);
  settle();
  back(top());
  settle();
  // Two pages have been left by now and the about page is on top again. The check is expected from
  // the next back action alone.
  EXPECT_EQ(core->count("CheckVersionEvent"), 0) << "the licence pages check nothing";
  back(top());
  settle();
  EXPECT_EQ(core->count("CheckVersionEvent"), 1);
  EXPECT_EQ(depth(), 1);
}

TEST_F(SettingsViewsTest, DebugPageMasksSecretsAndSavesTheOverrideOnlyOnSave) {
  // Debug mode is set before the page is pushed, and it is state of the whole process, so the end
  // of the test switches it off again.
  appDebug().apply({{"ZVX_DEBUG", "true"}});
  QQuickItem* page = push("DebugView", "qrc:/Voxline/Debug/DebugView.qml");
  ASSERT_TRUE(find(page, "debugTabs"));
  // Every tab is opened and searched, as a secret could show up in any of them. Tabs 1 and 5 get
  // their pictures further down, after their own checks.
  for (int tab = 0; tab < 6; ++tab) {
    click(page, QString("debugTab_%1").arg(tab));
    const QString shown = pageText(page);
    EXPECT_FALSE(shown.contains("SECRET")) << shown.toStdString();
    // The lines scroll: those below the fold are clipped by design.
    if (tab == 0 || tab == 2 || tab == 3 || tab == 4) screenshots(QString("debug_tab_%1").arg(tab), false);
  }
  click(page, "debugTab_1");
  // The label stays readable while its value is replaced by dots, so the line is masked and not
  // simply left out.
  EXPECT_TRUE(pageText(page).contains("password: ••••••••"));
  screenshots("debug_account", false);  // the lines scroll: those below the fold are clipped by design
  click(page, "debugTab_5");
  EXPECT_FALSE(find(page, "overrideWarning")->isVisible());
  typeInto(page, "registrationServerField", "sip.lan");
  // Unlike the server field on the VoIP page, this one keeps its text to itself until Save is
  // clicked.
  EXPECT_EQ(repo().getSettings().debugSettings.registrationServer, "") << "typing stores nothing";
  click(page, "saveButton");
  EXPECT_EQ(repo().getSettings().debugSettings.registrationServer, "sip.lan");
  EXPECT_EQ(core->count("ReconnectVoIPEvent"), 1);
  EXPECT_EQ(core->count("CoreSaveSettingsToCloudEvent"), 1);
  const auto sent = service->requests("/rpc/backend", "saveSettings");
  ASSERT_FALSE(sent.empty());
  // Saving does send a cloud copy, but the override in it is empty although the local record now
  // holds "sip.lan": it applies to this machine alone.
  EXPECT_EQ(Settings::fromBase64(QString::fromStdString(sent.back()["params"]["settings"].get<std::string>()))
                .debugSettings.registrationServer,
            "");
  testing_support::spin(100);
  // With an override in force the warning is shown, and with nothing left unsaved the save button
  // goes away.
  EXPECT_TRUE(find(page, "overrideWarning")->isVisible());
  EXPECT_FALSE(find(page, "saveButton")->isVisible());
  // Two characters are below the minimum length, and the message appears while typing, without a
  // click on Save.
  typeInto(page, "registrationServerField", "ab");
  EXPECT_TRUE(pageText(page).contains("Registration server is too short"));
  screenshots("debug_settings");
  click(page, "testExceptionButton");  // reported, and the page goes on
  EXPECT_TRUE(find(page, "debugTabs")->isVisible());
  appDebug().apply({{"ZVX_DEBUG", "false"}});
}

// The push itself still succeeds outside debug mode; it is the page that shows neither its tabs
// nor anything of the signed-in account.
TEST_F(SettingsViewsTest, DebugPageOutsideDebugModeIsEmpty) {
  appDebug().apply({{"ZVX_DEBUG", "false"}});
  QQuickItem* page = push("DebugView", "qrc:/Voxline/Debug/DebugView.qml");
  EXPECT_FALSE(find(page, "debugTabs"));
  EXPECT_FALSE(pageText(page).contains("olena"));
}

// The visitor-insight page's two choices stand side by side under their
// captions; each opens where it is drawn, above the section check boxes.
TEST_F(SettingsViewsTest, VantixChoicesOpenWhereTheyAreDrawn) {
  QQuickItem* page = openFromSettings("VantixSettingsView");
  ASSERT_TRUE(page);
  screenshots("vantix_settings");
  // Remembered before the clicks. If a click meant for a choice went through to a check box, this
  // value would flip and the comparison after the loop would fail.
  const bool allSessions = repo().getSettings().vantixSettings.enabledAllSessionsForPeriod;
  for (int width : {320, 400, 600}) {
    SCOPED_TRACE(width);
    window.resize(width, 710);
    nav->setSize(window.size());
    testing_support::spin(200);
    for (const char* name : {"vantixPeriodChoice", "vantixSessionsChoice"}) {
      SCOPED_TRACE(name);
      QQuickItem* choice = find(page, name);
      QQuickItem* box = find(page, QString(name) + "Dropdown");
      QQuickItem* first = find(page, "vantixGeneralInfoCheckbox");
      ASSERT_TRUE(choice && box && first);
      // The three items have different parents, so their rectangles are brought into scene
      // coordinates before they are compared.
      const QRectF drawn = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
      const QRectF area = choice->mapRectToScene(QRectF(0, 0, choice->width(), choice->height()));
      const QRectF check = first->mapRectToScene(QRectF(0, 0, first->width(), first->height()));
      // A collapsed box would pass the position checks below without being usable, so a real
      // height is required first.
      EXPECT_GT(drawn.height(), 20);
      EXPECT_TRUE(area.contains(drawn)) << "the box lies within its choice";
      EXPECT_LE(drawn.bottom(), check.top()) << "the box lies above the check boxes";
      QObject* popup = box->property("popup").value<QObject*>();
      ASSERT_TRUE(popup);
      // A real click, not choose(), because the test is about whether the box opens at the place
      // where it is drawn.
      QTest::mouseClick(&window, Qt::LeftButton, {}, drawn.center().toPoint());
      EXPECT_TRUE(waitUntil([&] { return popup->property("visible").toBool(); }, 3000)) << "a click on the box opens it";
      // The popup has to be open when Escape is sent, hence the wait before it. With no popup to
      // close, the same key would leave the page, as the first test shows.
      QTest::keyClick(&window, Qt::Key_Escape);
      EXPECT_TRUE(waitUntil([&] { return !popup->property("visible").toBool(); }, 3000));
      testing_support::spin(100);
    }
  }
  window.resize(400, 710);
  nav->setSize(window.size());
  testing_support::spin(100);
  EXPECT_EQ(repo().getSettings().vantixSettings.enabledAllSessionsForPeriod, allSessions) << "no click reached a check box";
  choose(page, "vantixPeriodChoiceDropdown", 3);
  EXPECT_EQ(repo().getSettings().vantixSettings.periodInDays, "14");
  leaveAndExpectCloudCopy(page);
}

// What a user sets on every page stays set at the next start: each page left
// with Back sends its copy, and the next start's sign-in brings that copy back
// in place of the stored record.
TEST_F(SettingsViewsTest, ChangesOnEveryPageComeBackWithTheNextStartsSignIn) {
  // The user from SetUp is replaced by one with a password and the credentials login type, so that
  // refreshUser() at the end has something to sign in with.
  User user = secretUser();
  user.password = "olena-demo-pw";
  user.loginType = LoginType::credentials;
  UserDataProvider(store).setUser(user);

  QQuickItem* page = openFromSettings("ApplicationSettingsView");
  click(page, "alwaysOnTopCheckbox");
  leaveAndExpectCloudCopy(page);
  // Closes the settings list too, as openFromSettings() pushes a new one for the next page.
  back(top());
  settle();
  page = openFromSettings("NotificationsAndSoundsSettingsView");
  click(page, "pushNotificationCheckbox");
  leaveAndExpectCloudCopy(page);
  back(top());
  settle();
  page = openFromSettings("CallHistorySettings");
  choose(page, "callHistoryPeriodChoiceDropdown", 3);
  leaveAndExpectCloudCopy(page);
  back(top());
  settle();
  page = openFromSettings("PowerDialerSettingsView");
  choose(page, "timeoutChoiceDropdown", 1);
  leaveAndExpectCloudCopy(page);
  back(top());
  settle();
  page = openFromSettings("VoIPSettingsView");
  click(page, "declineInboundCheckbox");
  typeInto(page, "stunServerField", "stun.voxline.lan:3478");
  // The page is left without clicking apply. The server still has to be in the copy, because a
  // valid value is stored as it is typed.
  leaveAndExpectCloudCopy(page);
  back(top());
  settle();
  page = openFromSettings("VantixSettingsView");
  choose(page, "vantixPeriodChoiceDropdown", 4);
  leaveAndExpectCloudCopy(page);
  back(top());
  settle();

  // Taken before the store is reset below, as the record to compare the restored settings with.
  // The indexes chosen above map to these values: index 3 of the call history period is "14" and
  // index 4 of the visitor-insight period is "28".
  const Settings set = repo().getSettings();
  EXPECT_FALSE(set.applicationSettings.alwaysOnTop);
  EXPECT_FALSE(set.notificationsAndSoundsSettings.isMessengerPushNotificationEnabled);
  EXPECT_EQ(set.callHistorySettings.periodInDays, "14");
  EXPECT_EQ(set.powerDialerSettings.timeoutBetweenCalls, "10");
  EXPECT_FALSE(set.voIPSettings.declineInbound);
  EXPECT_EQ(set.voIPSettings.userSTUNServer, "stun.voxline.lan:3478");
  EXPECT_EQ(set.vantixSettings.periodInDays, "28");

  // The next start signs in again and stores the account's copy of the settings.
  repo().setSettings(Settings::defaultState());
  // The store holds plain defaults at this point, so the changed values can come back only through
  // the sign-in.
  testing_support::run(RepositoryList::instance().authenticationRepository().refreshUser());
  const Settings again = repo().getSettings();
  // Compared group by group, so a failure names the group that was lost. The debug settings are
  // not compared, as the cloud copy does not carry them.
  EXPECT_EQ(again.applicationSettings, set.applicationSettings);
  EXPECT_EQ(again.notificationsAndSoundsSettings, set.notificationsAndSoundsSettings);
  EXPECT_EQ(again.callHistorySettings, set.callHistorySettings);
  EXPECT_EQ(again.powerDialerSettings, set.powerDialerSettings);
  EXPECT_EQ(again.voIPSettings, set.voIPSettings);
  EXPECT_EQ(again.vantixSettings, set.vantixSettings);
}
