// The media cache page over the real media repository and store, pushed as
// the settings list pushes it and rendered under Xvfb: the size line by the
// cache's size, clearing after the confirmation, the stored download flag,
// and clearing that never reaches what a link in the cache points at.
#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include "app/app_config.h"
#include "bloc/media_settings/media_settings_bloc.h"
#include "bloc/provider.h"
#include "data_providers/media/media_data_provider.h"
#include "data_providers/preferences_local_storage.h"
#include "i18n/i18n.h"
#include "qml_warnings.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "test_support.h"
#include "ui_checks.h"

using namespace Qt::StringLiterals;
using testing_support::run;
using testing_support::waitUntil;

namespace {

// Transitions take 0 ms, so a pushed page stands at once. The return handler both counts in backs
// and pops the page, which lets a test wait on the counter to know that the back button was
// handled. C++ reaches open, page and backs by their string names, so renaming one here breaks the
// fixture only at run time.
const char* kSettingsHost = R"(
import QtQuick
import Voxline.Ui
Item {
    id: host
    property int backs: 0
    Navigator { id: nav; objectName: "nav"; anchors.fill: parent; transitionMs: 0 }
    function open() {
        return nav.push("MediaSettingsView", { "returnButtonHandler": function() { host.backs++; nav.pop() } })
    }
    function page() { return nav.currentItem }
}
)";

// Makes the parent folders first, since QFile::open does not create them, then writes exactly size
// bytes, so the sizes the tests expect can be added up from the calls. A failed ASSERT_TRUE
// returns from this helper only; the calling test goes on.
void writeFile(const QString& path, qint64 size) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(QByteArray(size, 'x'));
}

// The store, the repositories and the translations are set up once and shared by the tests, while
// engine, window and host belong to one test, because gtest constructs a new fixture object for
// each.
class MediaSettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    // The temporary home comes first because the store's path lies inside it, and the store is
    // initialised before the repositories are built over it.
    home = new testing_support::TempHome();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    store = std::make_shared<PreferencesLocalStorage>(home->path() + "/preferences.json");
    run(store->init());
    RepositoryList::build(store);
    MediaSettingsBloc::registerFactory();
    i18n::registerQmlTypes();
    bloc::registerQmlTypes();
    i18n::Translations::instance().init("en", "en");
  }
  void SetUp() override {
    cache = media_paths::mediaCacheFolder();
    QDir(cache).removeRecursively();
    // Covers a cache path that is itself a link or a plain file, which removing a folder does not
    // take away. With nothing there it returns false, and the result is ignored.
    QFile::remove(cache);
    // The settings outlive a test, so a flag stored by an earlier one is put back to its default
    // here.
    RepositoryList::instance().settingsRepository().setSettings(Settings::defaultState());
    i18n::Translations::instance().attach(&engine);
    window.resize(400, 700);
    QQmlComponent c(&engine);
    c.setData(kSettingsHost, QUrl("qrc:/media_settings_test.qml"));
    host = qobject_cast<QQuickItem*>(c.create());
    ASSERT_TRUE(host) << c.errorString().toStdString();
    // This sets the visual parent only. Ownership stays with the test, which is why TearDown
    // deletes host itself.
    host->setParentItem(window.contentItem());
    host->setSize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    // The page goes while the engine and the window it was made with still exist; both are members
    // and are destroyed only after TearDown.
    delete host;
    host = nullptr;
    testing_support::spin(50);
  }
  void open() {
    QVariant ok;
    QMetaObject::invokeMethod(host, "open", Q_RETURN_ARG(QVariant, ok));
    ASSERT_TRUE(ok.toBool());
  }
  // QML functions return their value as a QVariant. With no current item the cast yields null, and
  // the helpers below check for that.
  QQuickItem* page() const {
    QVariant p;
    QMetaObject::invokeMethod(host, "page", Q_RETURN_ARG(QVariant, p));
    return qobject_cast<QQuickItem*>(p.value<QObject*>());
  }
  QString stateName() const {
    auto* b = page() ? page()->property("bloc").value<QObject*>() : nullptr;
    return b ? b->property("stateName").toString() : QString();
  }
  QVariant stateField(const char* name) const {
    auto* b = page() ? page()->property("bloc").value<QObject*>() : nullptr;
    if (!b) return {};
    const QVariant st = b->property("state");
    const QMetaObject* mo = QMetaType(st.metaType()).metaObject();
    if (!mo) return {};
    const int i = mo->indexOfProperty(name);
    return i < 0 ? QVariant() : mo->property(i).readOnGadget(st.constData());
  }
  QQuickItem* item(const QString& name) { return testing_support::findVisible(window, name); }
  // Sends a mouse event to the window at the item's centre and does not call the item directly, so
  // an item lying on top would take the click.
  void click(const QString& name) {
    auto* i = item(name);
    ASSERT_TRUE(i) << "no visible " << name.toStdString();
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  }
  bool loaded() const { return stateName() == u"MediaSettingsLoaded"_s; }
  // Checks the current page for cut-off texts at three widths and saves a picture of each, then
  // goes back to the 400 by 700 that SetUp chose, so later clicks meet the same layout.
  void shoot(const QString& name) {
    for (int w : {320, 400, 600}) {
      window.resize(w, 700);
      // The host is not anchored to the window, so its size has to be set again after every
      // resize.
      host->setSize(window.size());
      testing_support::spin(250);
      // A dialog that is still opening (faded in, moved in) is measured once it stands.
      waitUntil([&] { return testing_support::clippedTexts(window).isEmpty(); }, 3000);
      // The wait above may run out without failing anything; this check is the one that fails, and
      // it lists the clipped texts.
      EXPECT_EQ(testing_support::clippedTexts(window), QStringList()) << name.toStdString() << " at " << w;
      testing_support::saveScreenshot(window, u"media_settings_"_s + name + u"_"_s + QString::number(w));
    }
    window.resize(400, 700);
    host->setSize(window.size());
    testing_support::spin(250);  // the popups follow the window's size
  }

  static inline testing_support::TempHome* home = nullptr;
  static inline std::shared_ptr<PreferencesLocalStorage> store;
  QString cache;
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* host = nullptr;
};

TEST_F(MediaSettingsTest, SizeLineAndTheClearButtonFollowTheCacheSize) {
  struct Case {
    const char* name;
    qint64 bytes;  // -1: no cache folder at all
    const char* shown;
    bool clearEnabled;
    const char* shownInUkrainian = nullptr;
  };
  // 1000 bytes is under one KB, so the line still reads "No cached files", yet the button is
  // enabled because the size is not 0. 3 * 1024 * 1024 + 512 * 1024 is 3670016 bytes, or 3.5 MB,
  // and is shown rounded as 4 MB.
  for (const Case& c : {Case{"missing", -1, "No cached files", false}, Case{"empty", 0, "No cached files", false},
                        Case{"tiny", 1000, "No cached files", true}, Case{"just_over", 1025, "1 KB", true, "1 КБ"},
                        Case{"megabytes", 3 * 1024 * 1024 + 512 * 1024, "4 MB", true, "4 МБ"}}) {
    SCOPED_TRACE(c.name);
    QDir(cache).removeRecursively();
    // A size of -1 leaves no folder at all, 0 makes a folder without files, and a larger size puts
    // one file in it.
    if (c.bytes >= 0) QDir().mkpath(cache + "/d-1001");
    if (c.bytes > 0) writeFile(cache + "/d-1001/picture.png", c.bytes);
    open();
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000)) << stateName().toStdString();
    // The missing folder is expected to measure 0, not -1, hence the max.
    EXPECT_EQ(stateField("cacheSize").toDouble(), double(std::max<qint64>(c.bytes, 0)));
    testing_support::spin(50);
    if (QString(c.shown) == u"No cached files"_s) {
      ASSERT_TRUE(item(u"mediaNoCache"_s));
      EXPECT_FALSE(item(u"mediaCacheSize"_s));
    } else {
      ASSERT_TRUE(item(u"mediaCacheSize"_s));
      EXPECT_EQ(item(u"mediaCacheSize"_s)->property("text").toString(), QString(c.shown));
      EXPECT_EQ(item(u"mediaCacheSizeLabel"_s)->property("text").toString(), u"Cache size: "_s);
      // The size follows a language switch, in that language's units.
      auto& translations = i18n::Translations::instance();
      ASSERT_TRUE(translations.setLanguage(u"uk"_s));
      // The translations are one shared instance, so the guard brings English back even when an
      // assertion leaves the test early. It runs at the end of this block, before the screenshots
      // and the next case.
      const auto restore = qScopeGuard([&] { translations.setLanguage(u"en"_s); });
      EXPECT_TRUE(waitUntil([&] {
        return item(u"mediaCacheSize"_s)->property("text").toString() == QString::fromUtf8(c.shownInUkrainian);
      }, 3000)) << item(u"mediaCacheSize"_s)->property("text").toString().toStdString();
    }
    ASSERT_TRUE(item(u"mediaClearCache"_s));
    EXPECT_EQ(item(u"mediaClearCache"_s)->isEnabled(), c.clearEnabled);
    if (c.bytes == 0 || c.bytes == 3 * 1024 * 1024 + 512 * 1024) shoot(c.name);
    click(u"backButton"_s);
    ASSERT_TRUE(waitUntil([&] { return host->property("backs").toInt() > 0; }));
    // The host lives through the whole loop. Without this reset the next case's wait for backs > 0
    // would be met before its page had closed.
    host->setProperty("backs", 0);
    testing_support::spin(50);
  }
}

TEST_F(MediaSettingsTest, ClearingAsksFirstThenEmptiesTheCacheAndMeasuresAgain) {
  writeFile(cache + "/d-1001/a.png", 200000);
  writeFile(cache + "/d-1002/b.pdf", 300000);
  open();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  // The close icon (a real click: the dialog's content once covered it) leaves everything as it was.
  click(u"mediaClearCache"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"settingsDialogText"_s) != nullptr; }));
  EXPECT_EQ(item(u"settingsDialogText"_s)->property("text").toString(),
            u"Temporary data will be deleted. This will not affect your personal files or settings"_s);
  shoot(u"confirm"_s);
  click(u"settingsDialogClose"_s);
  ASSERT_TRUE(waitUntil([&] { return !item(u"settingsDialogText"_s); }));
  EXPECT_TRUE(QFile::exists(cache + "/d-1001/a.png"));
  EXPECT_TRUE(loaded());

  // Confirmed: loading, then the new size.
  QStringList seen;
  auto* b = page()->property("bloc").value<QObject*>();
  // Records the name of every state from here on, so that a brief loading state is caught even if
  // no poll happens to see it.
  auto conn = QObject::connect(static_cast<bloc::BlocBase*>(b), &bloc::BlocBase::stateChanged,
                               [&] { seen << static_cast<bloc::BlocBase*>(b)->stateName(); });
  click(u"mediaClearCache"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"settingsDialogButton"_s) != nullptr; }));
  click(u"settingsDialogButton"_s);
  // Both conditions are needed: right after the click the state is still the loaded one with
  // 500000 bytes, so loaded() alone could end the wait too early.
  ASSERT_TRUE(waitUntil([&] { return loaded() && stateField("cacheSize").toDouble() == 0; }, 10000));
  // The lambda refers to locals of this test, while the bloc lives until the page is destroyed in
  // TearDown, so the connection is cut here.
  QObject::disconnect(conn);
  EXPECT_EQ(seen, (QStringList{u"MediaSettingsLoading"_s, u"MediaSettingsLoaded"_s}));
  EXPECT_FALSE(QFile::exists(cache + "/d-1001/a.png"));
  EXPECT_FALSE(QFile::exists(cache + "/d-1002/b.pdf"));
  testing_support::spin(50);
  ASSERT_TRUE(item(u"mediaNoCache"_s));
  EXPECT_FALSE(item(u"mediaClearCache"_s)->isEnabled());
  shoot(u"cleared"_s);
}

// The client never makes its cache a link, nor links inside it; a link found
// there is removed as a link, and what it points at is neither counted nor touched.
TEST_F(MediaSettingsTest, ClearingNeverReachesWhatALinkInTheCachePointsAt) {
  QTemporaryDir personal;
  writeFile(personal.path() + "/photos/holiday.jpg", 5000);
  writeFile(personal.path() + "/notes.txt", 3000);

  // A link inside the cache, to a folder of the user's own.
  writeFile(cache + "/d-1001/a.png", 2000);
  // QFile::link takes the target first and the name of the new link second.
  ASSERT_TRUE(QFile::link(personal.path() + "/photos", cache + "/d-1001/photos"));
  ASSERT_TRUE(QFile::link(personal.path() + "/notes.txt", cache + "/notes.txt"));
  open();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  // Only a.png counts; the 5000 and 3000 bytes behind the two links would have made it 10000.
  EXPECT_EQ(stateField("cacheSize").toDouble(), 2000.0);
  click(u"mediaClearCache"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"settingsDialogButton"_s) != nullptr; }));
  click(u"settingsDialogButton"_s);
  ASSERT_TRUE(waitUntil([&] { return loaded() && stateField("cacheSize").toDouble() == 0; }, 10000));
  EXPECT_FALSE(QFileInfo::exists(cache + "/d-1001/a.png"));
  EXPECT_TRUE(QFile::exists(personal.path() + "/photos/holiday.jpg"));
  EXPECT_TRUE(QFile::exists(personal.path() + "/notes.txt"));

  // The cache folder itself a link to the user's folder.
  QDir(cache).removeRecursively();
  // The old folder has to be gone before this, as QFile::link does not replace an existing name.
  // Only the parent is made, leaving the cache's own name free for the link.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(cache).absolutePath()));
  ASSERT_TRUE(QFile::link(personal.path(), cache));
  click(u"backButton"_s);
  testing_support::spin(50);
  open();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  EXPECT_EQ(stateField("cacheSize").toDouble(), 0.0) << "what the link points at is not the cache";
  // Clearing is offered only for a cache that has a size; the state machine is asked directly.
  auto* b = static_cast<bloc::BlocBase*>(page()->property("bloc").value<QObject*>());
  ASSERT_TRUE(b->add(u"MediaSettingsClearCache"_s));
  // The state is already loaded with size 0 before the clearing starts, so neither can show that
  // it has finished; the link's disappearance does. A new QFileInfo is made on each poll because
  // one object may keep cached file information.
  ASSERT_TRUE(waitUntil([&] { return loaded() && !QFileInfo(cache).isSymLink(); }, 10000));
  EXPECT_TRUE(QFile::exists(personal.path() + "/photos/holiday.jpg"));
  EXPECT_TRUE(QFile::exists(personal.path() + "/notes.txt"));
}

TEST_F(MediaSettingsTest, TheStoredDownloadFlagIsRead) {
  Settings s = Settings::defaultState();
  s.mediaSettings.allowCellular = false;
  RepositoryList::instance().settingsRepository().setSettings(s);
  open();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  // Comparing with QVariant(false) also fails when the field is missing, whereas toBool() on an
  // invalid QVariant would give false too.
  EXPECT_EQ(stateField("allowCellular"), QVariant(false));
  click(u"backButton"_s);
  testing_support::spin(50);
  // Back to the defaults, where the flag is true, and a newly pushed page has to show it; this
  // proves that the false above came from the store.
  RepositoryList::instance().settingsRepository().setSettings(Settings::defaultState());
  open();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  EXPECT_EQ(stateField("allowCellular"), QVariant(true));
}

}  // namespace
