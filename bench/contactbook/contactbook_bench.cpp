// The contact book's clients tab over the local service's demo project (120
// mini-CRM clients, 50 a page), rendered on the UI thread (basic render loop):
//
//   BookFirstFrame/<warm>: from the book's creation to the first frame that
//     shows its 50 rows; cold (0): nothing cached, the staff, departments and
//     the mini-CRM token come too; warm (1): the repository's cache answers.
//   ScrollClients: a deferred cache update of the plain first page (one
//     client renamed) applied to the shown book: rows changed and delegates
//     made by it (the aim: none); then the list scrolled from the top to its
//     end in 40-pixel steps, one step a frame, the pages loading on the way:
//     the frame time (synchronise, render, swap) as mean, p95 and max, and the
//     delegates made meanwhile.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/app_config.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/contact_book/contact_book_model.h"
#include "bloc/provider.h"
#include "data_providers/preferences_local_storage.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "repositories/contact_book_repository.h"
#include "repositories/repository_list.h"
#include "repositories/user_repository.h"
#include "test_support.h"
#include "ui_checks.h"
#include "voxline_qml_plugins.h"

using testing_support::spin;
using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Every client row delegate the list has made so far (an address freed and
// reused by a new delegate counts again).
struct DelegateCounter {
  std::vector<QPointer<QQuickItem>> seen;
  int made = 0;
  void sample(QQuickItem* list) {
    if (!list) return;
    auto* content = list->property("contentItem").value<QQuickItem*>();
    if (!content) return;
    for (QQuickItem* child : content->childItems()) {
      if (!child->objectName().startsWith(QLatin1String("clientRow_"))) continue;
      const bool known = std::any_of(seen.begin(), seen.end(), [&](const QPointer<QQuickItem>& p) { return p == child; });
      if (known) continue;
      seen.emplace_back(child);
      ++made;
    }
    seen.erase(std::remove_if(seen.begin(), seen.end(), [](const QPointer<QQuickItem>& p) { return p.isNull(); }),
               seen.end());
  }
};

struct Scene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
  Scene() {
    i18n::Translations::instance().attach(&engine);
    window.resize(400, 710);
    window.show();
    spin(300);
  }
  bool build() {
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.ContactBook\nContactBookView { main: true }", QUrl("qrc:/book_bench.qml"));
    view.reset(qobject_cast<QQuickItem*>(c.create()));
    if (!view) return false;
    view->setParentItem(window.contentItem());
    view->setSize(window.size());
    return true;
  }
  QQuickItem* list() { return testing_support::findVisible(window, "clientsList"); }
  int rows() {
    QQuickItem* l = list();
    return l ? l->property("count").toInt() : -1;
  }
  ContactBookBloc* machine() { return qobject_cast<ContactBookBloc*>(view->property("bloc").value<QObject*>()); }
  ContactBookModel* model() { return qobject_cast<ContactBookModel*>(view->property("book").value<QObject*>()); }
  bool waitFrame(int timeoutMs = 2000) {
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.requestUpdate();
    return waitUntil([&] { return swapped.size() > 0; }, timeoutMs);
  }
};

void BM_BookFirstFrame(benchmark::State& st) {
  const bool warm = st.range(0) != 0;
  Scene s;
  if (warm) {
    // One opening fills the cache.
    if (!s.build() || !waitUntil([&] { return s.rows() == 50; }, 30000)) {
      st.SkipWithError("the book did not load");
      return;
    }
    s.view.reset();
    spin(100);
  }
  std::vector<double> first;
  for (auto _ : st) {
    if (!warm) RepositoryList::instance().contactBookRepository().dispose();
    QElapsedTimer t;
    t.start();
    if (!s.build()) {
      st.SkipWithError("the book did not build");
      return;
    }
    qint64 frameAt = -1;
    auto onSwap = QObject::connect(&s.window, &QQuickWindow::frameSwapped, &s.window, [&] {
      if (frameAt < 0 && s.rows() == 50) frameAt = t.nsecsElapsed();
    });
    const bool shown = waitUntil([&] { return frameAt >= 0; }, 30000);
    QObject::disconnect(onSwap);
    if (!shown) {
      st.SkipWithError("no frame with 50 rows");
      return;
    }
    st.SetIterationTime(frameAt / 1e9);
    first.push_back(frameAt / 1e6);
    s.view.reset();
    spin(100);
  }
  st.counters["first_frame_ms"] = median(first);
}

void BM_ScrollClients(benchmark::State& st) {
  Scene s;
  for (auto _ : st) {
    st.PauseTiming();
    RepositoryList::instance().contactBookRepository().dispose();
    if (!s.build() || !waitUntil([&] { return s.rows() == 50; }, 30000)) {
      st.SkipWithError("the book did not load");
      return;
    }
    s.waitFrame();
    QQuickItem* list = s.list();
    DelegateCounter delegates;
    delegates.sample(list);
    const int shownRows = delegates.made;

    // A late refresh of the plain first page with one client renamed.
    ContactBookBloc* b = s.machine();
    ContactBook fresh = b->loaded()->contactBook;
    fresh.clientsData.clients[0].fullName += QStringLiteral(" (renamed)");
    const KeyedListModel::Stats before = s.model()->clients()->stats();
    b->add<ContactBookDeferredUpdateEvent>(fresh);
    waitUntil([&] { return s.model()->clients()->stats().changed > before.changed; }, 5000);
    s.waitFrame();
    delegates.sample(list);
    const KeyedListModel::Stats after = s.model()->clients()->stats();
    st.counters["update_rows_changed"] = after.changed - before.changed;
    st.counters["update_rows_reinserted"] = (after.inserted - before.inserted) + (after.removed - before.removed);
    st.counters["update_delegates_made"] = delegates.made - shownRows;
    const int madeBeforeScroll = delegates.made;

    std::vector<double> frames;
    qint64 syncAt = -1;
    QElapsedTimer clock;
    clock.start();
    auto onSync = QObject::connect(&s.window, &QQuickWindow::beforeSynchronizing, &s.window,
                                   [&] { syncAt = clock.nsecsElapsed(); }, Qt::DirectConnection);
    auto onSwap = QObject::connect(&s.window, &QQuickWindow::frameSwapped, &s.window, [&] {
      if (syncAt >= 0) frames.push_back((clock.nsecsElapsed() - syncAt) / 1e6);
      syncAt = -1;
    }, Qt::DirectConnection);
    st.ResumeTiming();
    int steps = 0;
    // To the end of the last page: the list asks for the next pages on the way.
    while (steps < 5000 && !(s.rows() == 120 && list->property("atYEnd").toBool())) {
      if (!list->property("atYEnd").toBool())
        list->setProperty("contentY", list->property("contentY").toReal() + 40);
      s.waitFrame();
      delegates.sample(list);
      ++steps;
    }
    st.PauseTiming();
    QObject::disconnect(onSync);
    QObject::disconnect(onSwap);
    if (s.rows() != 120) st.SkipWithError("the list did not reach 120 clients");
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames) sum += f;
    st.counters["steps"] = steps;
    st.counters["frame_mean_ms"] = frames.empty() ? 0 : sum / frames.size();
    st.counters["frame_p95_ms"] = frames.empty() ? 0 : frames[size_t(frames.size() * 0.95)];
    st.counters["frame_max_ms"] = frames.empty() ? 0 : frames.back();
    st.counters["scroll_delegates_made"] = delegates.made - madeBeforeScroll;
    s.view.reset();
    spin(100);
    st.ResumeTiming();
  }
}

BENCHMARK(BM_BookFirstFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollClients)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR")) qputenv("VOXLINE_BINARY_DIR", VOXLINE_BINARY_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QSG_RENDER_LOOP", "basic");
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle("Material");
  testing_support::LocalService local;
  local.useAsConfig();
  local.trustCa();
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  QTemporaryDir storeDir;
  auto store = std::make_shared<PreferencesLocalStorage>(storeDir.path() + "/preferences.json");
  testing_support::run(store->init());
  RepositoryList::build(store);
  // Olena's own account of project 1001 (staff 7001, extension 101, the mini-CRM token).
  QFile f(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sign_in.json"));
  if (!f.open(QIODevice::ReadOnly)) qFatal("no sign-in fixture");
  const json fixture = json::parse(f.readAll().toStdString());
  for (const json& a : fixture["accounts"])
    if (a["id"] == 1001 && a["userId"] == 501)
      RepositoryList::instance().userRepository().setUser(User::fromAccount(
          Account::fromJson(a), AppStatus::online, QString(), QString(), QString(), QStringLiteral("101"), std::nullopt,
          std::nullopt, LoginType::credentials));
  ContactBookBloc::registerFactory();
  bloc::registerQmlTypes();
  i18n::registerQmlTypes();
  i18n::Translations::instance().init("en", "en");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
