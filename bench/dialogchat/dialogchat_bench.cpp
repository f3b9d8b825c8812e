// The dialog chat screen over the local service, rendered on the UI thread:
//
//   OpenToFirstFrame: a dialog of several hundred messages (d-1006) opened
//     from its route → the newest page on screen (its first frame with rows).
//   PushToScreen: a client message pushed on the event channel → its row on
//     screen (the frame after it joined the list).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

#include "app/app_config.h"
#include "bloc/messenger_dialog_chat/messenger_dialog_chat_view_model.h"
#include "bloc/provider.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "repositories/repository_list.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace {

// Times the chat screen in a real window, with the service, the store and the signed-in user set
// up once in main. A Scene owns the engine, the window and the page; open() creates the page, the
// view model's message count tells when data has arrived, and frame() waits until the window has
// drawn. Both benchmarks report their own time, so scene setup and teardown stay out of the
// figures.
testing_support::LocalService* service = nullptr;

// Members are destroyed in reverse order: the page goes before the window that shows it, and the
// engine goes last.
struct Scene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> page;
  Scene() {
    i18n::Translations::instance().attach(&engine);
    window.resize(400, 700);
    window.show();
    // A window that isn't exposed doesn't render, and frame() would then wait for a swap that
    // doesn't come.
    if (!QTest::qWaitForWindowExposed(&window)) throw std::runtime_error("the window was not exposed");
  }
  void open() {
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.MessengerDialogChat\nMessengerDialogChatView {}", QUrl(u"qrc:/bench/Chat.qml"_s));
    // The size and the dialog are set as initial properties, so they are in place before the
    // component completes. The caller owns the created object, hence the unique_ptr.
    page.reset(qobject_cast<QQuickItem*>(c.createWithInitialProperties(
        {{u"width"_s, window.width()},
         {u"height"_s, window.height()},
         {u"dialog"_s, QVariantMap{{u"id"_s, u"d-1006"_s}, {u"integrationName"_s, u"telegram"_s},
                                   {u"fio"_s, u"Kateryna Bilyk"_s}, {u"phone"_s, u"+380671110066"_s}}}})));
    if (!page) qFatal("%s", qPrintable(c.errorString()));
    page->setParentItem(window.contentItem());
  }
  MessengerDialogChatViewModel* vm() { return qobject_cast<MessengerDialogChatViewModel*>(page->property("model").value<QObject*>()); }
  bool frame(int timeoutMs = 5000) {
    // The spy is connected before the update is requested, so the swap can't slip by in between.
    // The result is false if no frame came in time.
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.requestUpdate();
    return testing_support::waitUntil([&] { return swapped.size() > 0; }, timeoutMs);
  }
};

void BM_OpenToFirstFrame(benchmark::State& st) {
  for (auto _ : st) {
    // A new engine and window for each iteration, built before the timer starts, so only the
    // opening of the page is timed.
    Scene s;
    QElapsedTimer t;
    t.start();
    s.open();
    testing_support::waitUntil([&] { return s.vm()->messages()->count() > 0; }, 20000);
    s.frame();
    // Manual time is given in seconds: 250,000,000 ns becomes 0.25.
    st.SetIterationTime(t.nsecsElapsed() / 1e9);
    st.counters["rows"] = s.vm()->messages()->count();
  }
}

void BM_PushToScreen(benchmark::State& st) {
  // One scene serves all the iterations, so the list is longer with each push.
  Scene s;
  s.open();
  testing_support::waitUntil([&] { return s.vm()->messages()->count() > 0; }, 20000);
  s.frame();
  auto& events = RepositoryList::instance().eventsRepository();
  int n = 0;
  for (auto _ : st) {
    const int before = s.vm()->messages()->count();
    // Each message gets its own id: 900000, then 900001 and so on.
    const std::string id = std::to_string(900000 + n);
    const QString frame = QString::fromStdString(nlohmann::ordered_json{
        {"eventid", "message_from_lumo"},
        {"text", {{"dialog_id", "d-1006"},
                  {"client", ""},
                  {"lastMessage", nlohmann::ordered_json::array({{{"message_id", id}, {"text", "A new question " + id},
                                                                   {"system", false}, {"direction", "1"},
                                                                   {"timestamp", {{"date", "2026-12-16 10:00:00.000000"},
                                                                                  {"timezone_type", 3}, {"timezone", "UTC"}}}}})}}}}.dump());
    ++n;
    QElapsedTimer t;
    t.start();
    // The frame is handed straight to the repository, so no network time is counted, and building
    // the JSON above isn't either.
    events.onData(frame);
    testing_support::waitUntil([&] { return s.vm()->messages()->count() > before; }, 5000);
    s.frame();
    st.SetIterationTime(t.nsecsElapsed() / 1e9);
  }
}

}  // namespace

BENCHMARK(BM_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PushToScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
  QQuickStyle::setStyle("Material");
  testing_support::TempHome home;
  service = new testing_support::LocalService();
  service->useAsConfig();
  service->trustCa();
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  auto store = std::make_shared<PreferencesLocalStorage>(home.path() + "/preferences.json");
  // Runs the store's initialisation to its end before the repositories are built on it.
  testing_support::run(store->init());
  RepositoryList::build(store);
  i18n::registerQmlTypes();
  bloc::registerQmlTypes();
  i18n::Translations::instance().init("en", "en");
  User u;
  u.id = 1001;
  u.userId = 502;
  u.staffId = 7002;
  u.lumoId = u"lumo-502"_s;
  // Written to the same store the repositories use, before the first scene opens.
  UserDataProvider(store).setUser(u);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete service;
  return 0;
}
