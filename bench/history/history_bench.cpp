// The call-history tab's first frame with a long list: the real tab (its
// state machine, the repository's cache, the list model) over the local
// service answering 500 calls, rendered on the UI thread (basic render loop).
//
//   CallHistoryFirstFrame/<calls>: from the tab's creation to the first frame
//     on screen that shows its rows; also the UI thread's CPU over that span
//     and the time of the answer alone (request to loaded state).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <vector>

#include "app/app_config.h"
#include "bloc/call_history/call_history_bloc.h"
#include "bloc/provider.h"
#include "data_providers/preferences_local_storage.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "repositories/call_history_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "test_support.h"
#include "ui_checks.h"

using testing_support::spin;
using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

// Measures how long the call-history tab takes from its creation to the first frame drawn after
// its data has loaded. Each run gives the service a generated list and sets the same number as the
// calls limit; each iteration then clears the repository, creates the view, and notes the clocks
// in two signal handlers. The basic render loop set in main is essential: it draws on the UI
// thread, so this thread's CPU clock covers drawing too. Medians over the iterations become the
// counters.
double threadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}
// The monotonic clock isn't moved by changes to the system time. 2 s and 500,000 ns give 2,000,500
// µs.
double wallUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}
// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

testing_support::LocalService* service = nullptr;

json calls(int n) {
  json list = json::array();
  const char* types[] = {"in", "out", "transitin", "transitout", "callback", "internal"};
  const char* outcomes[] = {"ANSWERED", "NO ANSWER", "BUSY", "FAILED"};
  for (int i = 0; i < n; ++i) {
    // Newest first, ten minutes apart, so 500 calls reach back about three and a half days.
    const QDateTime at = QDateTime::currentDateTime().addSecs(-600 * i);
    // The remainders mix filled and empty fields. The talk time follows the outcome, as both use i
    // % 4: call 4 is ANSWERED with 34 s, call 5 is NO ANSWER with 0.
    list.push_back({{"client_id", i % 3 ? "" : "GA1.2." + std::to_string(i)},
                    {"calldate", at.toString("yyyy-MM-dd HH:mm:ss").toStdString()},
                    {"caller", "38097" + std::to_string(1000000 + i)},
                    {"dst", "101"},
                    {"disposition", outcomes[i % 4]},
                    {"billsec", i % 4 ? 0 : 30 + i},
                    {"call_type", types[i % 6]},
                    {"client_name", i % 2 ? "Client number " + std::to_string(i) : ""},
                    {"zvotl_contact_id", i % 5}});
  }
  return list;
}

void BM_CallHistoryFirstFrame(benchmark::State& st) {
  const int n = int(st.range(0));
  // The rule of an earlier run, with its other list length, must not answer this one.
  service->clearRules();
  service->addRule({{"path", "/api/calls/list"}, {"json", calls(n)}});
  Settings s = Settings::defaultState();
  s.callHistorySettings.callsLimit = QString::number(n);
  RepositoryList::instance().settingsRepository().setSettings(s);
  QQmlEngine engine;
  i18n::Translations::instance().attach(&engine);
  QQuickWindow window;
  window.resize(400, 710);
  window.show();
  spin(300);
  std::vector<double> first, cpu, answer;
  for (auto _ : st) {
    // Drops what the last iteration left held, so that the list is asked for again.
    RepositoryList::instance().callHistoryRepository().dispose();
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.CallHistory\nCallHistoryView {}", QUrl("qrc:/history_bench.qml"));
    // -1 means not seen yet, and the handlers fill each value once.
    double loadedAt = -1, frameAt = -1;
    const double t0 = wallUs();
    const double cpu0 = threadCpuUs();
    double cpuAtFrame = 0;
    auto* view = qobject_cast<QQuickItem*>(c.create());
    if (!view) {
      st.SkipWithError(qPrintable(c.errorString()));
      return;
    }
    // create() gives the item no visual parent, and without one it isn't drawn.
    view->setParentItem(window.contentItem());
    view->setSize(window.size());
    auto* b = view->property("bloc").value<bloc::BlocBase*>();
    // Connected after create(), so it relies on the loaded state being reached later, from the
    // event loop.
    auto onState = QObject::connect(b, &bloc::BlocBase::stateChanged, &window, [&] {
      if (loadedAt < 0 && b->stateName() == "CallHistoryLoadedState") loadedAt = wallUs();
    });
    auto onSwap = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
      // Frames drawn before the data loaded are passed over.
      if (loadedAt >= 0 && frameAt < 0) {
        frameAt = wallUs();
        // Called directly on the drawing thread, which here is the UI thread, so the reading can
        // be compared with cpu0.
        cpuAtFrame = threadCpuUs();
      }
    }, Qt::DirectConnection);
    if (!waitUntil([&] { return frameAt >= 0; }, 30000)) {
      st.SkipWithError("no frame with the list");
      return;
    }
    // Both handlers refer to this iteration's locals and must be gone before those are, as the
    // window lives on and keeps drawing.
    QObject::disconnect(onState);
    QObject::disconnect(onSwap);
    const double us = frameAt - t0;
    st.SetIterationTime(us / 1e6);
    first.push_back(us);
    cpu.push_back(cpuAtFrame - cpu0);
    // Counted from the tab's creation, so it includes building the view as well as the answer.
    answer.push_back(loadedAt - t0);
    // Checked after the times are taken, so the search costs the figures nothing.
    QQuickItem* rows = testing_support::findVisible(window, "myCallsListRows");
    if (!rows || rows->property("count").toInt() != n) st.SkipWithError("the list did not show every call");
    delete view;
    spin(100);
  }
  st.counters["first_frame_ms"] = median(first) / 1e3;
  st.counters["ui_thread_cpu_ms"] = median(cpu) / 1e3;
  st.counters["answer_to_loaded_ms"] = median(answer) / 1e3;
}

BENCHMARK(BM_CallHistoryFirstFrame)->Arg(500)->Arg(25)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR")) qputenv("VOXLINE_BINARY_DIR", VOXLINE_BINARY_DIR_DEFAULT);
  // The platform is read when the application object is built, so it is set before that. A display
  // or a platform already chosen is respected.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QSG_RENDER_LOOP", "basic");
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle("Material");
  testing_support::LocalService local;
  service = &local;
  local.useAsConfig();
  local.trustCa();
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  QTemporaryDir storeDir;
  auto store = std::make_shared<PreferencesLocalStorage>(storeDir.path() + "/preferences.json");
  testing_support::run(store->init());
  RepositoryList::build(store);
  User u;
  u.id = 1001;
  u.userId = 501;
  u.kongAuthKey = QStringLiteral("local-kong-1001");
  u.extensionNumber = QStringLiteral("101");
  RepositoryList::instance().userRepository().setUser(u);
  // The factory and the QML types must be registered before a benchmark creates the view.
  CallHistoryBloc::registerFactory();
  bloc::registerQmlTypes();
  i18n::registerQmlTypes();
  i18n::Translations::instance().init("en", "en");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
