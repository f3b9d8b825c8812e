// The chat panel with a 500-message dialog (texts in five scripts, links,
// emoji, pictures, files), rendered on the UI thread (basic render loop):
//
//   FirstFrame: from the messages handed to the view to its first frame.
//   ScrollFrames: the list scrolled from the newest to the oldest message
//     in 40-pixel steps, one step a frame; the frame time (synchronise,
//     render, swap) as mean, p95 and max, and the delegates made meanwhile.
//   ProgressReports: 100 progress reports on one picture's download, each
//     republishing the whole list: delegates created (the aim: none), rows
//     changed, and the time per report to its frame.
//   ReadLongMessage: a 1 MB message as the newest, read to its end with
//     "Show more" (each press a click on the link, the list following it),
//     then the chat closed: the process's resident memory before, at the end
//     and after closing (MB), the presses, and the pieces laid out at the end.
//     "before" is before the chat opens, "open" with its first piece shown.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "chat_message_model.h"
#include "scroll_input.h"
#include "test_support.h"
#include "ui_checks.h"

using namespace Qt::StringLiterals;

namespace {

// Indexed by i % 9 in dialog(), so the same message number carries the same text in each run and
// the timings stay comparable.
const QStringList kTexts = {
    u"Good morning! Is the order still on its way?"_s,
    u"Добрий день! Чи можна змінити адресу доставки?"_s,
    u"Здравствуйте, подскажите, пожалуйста, сроки доставки."_s,
    u"Здравейте! Кога ще пристигне пратката?"_s,
    u"Dzień dobry, czy mogę zapłacić przy odbiorze? 😊"_s,
    u"Here is our site: https://shop.example.com/catalog?page=2 and www.example.org"_s,
    u"Write to orders@example.com or call 050-123-4567"_s,
    u"😀😃😄😁😆 🎉🎂 👍🏽👋🏻"_s,
    u"A longer note to see how the bubble wraps: the parcel was left at the neighbour's door, number 14."_s,
};

// Returns the messages newest first: the loop counts down, so for n = 500 element 0 has id "499"
// and the latest time. That time is start + 499 * 3000 s, about 17.3 days after a start 20 days
// ago, so it is still in the past; from about 577 messages on, the newest would be dated in the
// future.
QList<ChatMessage> dialog(int n, const ChatUserPtr& me, const ChatUserPtr& client) {
  QList<ChatMessage> out;
  const QDateTime start = QDateTime::currentDateTime().addDays(-20);
  for (int i = n - 1; i >= 0; --i) {
    ChatMessage m;
    m.user = i % 3 == 1 ? me : client;
    m.createdAt = start.addSecs(qint64(i) * 3000);
    m.customProperties = QVariantMap{{u"id"_s, QString::number(i)}};
    // One message in twelve carries a medium instead of text: i = 5, 29, 53 give a picture without
    // a URL, i = 17, 41, 65 a file with one.
    if (i % 12 == 5) {
      ChatMedia media;
      media.fileName = i % 24 == 5 ? u"photo.png"_s : u"invoice.pdf"_s;
      media.type = i % 24 == 5 ? MediaType::image : MediaType::file;
      media.url = i % 24 == 5 ? std::optional<QString>() : std::optional<QString>(u"/tmp/invoice.pdf"_s);
      media.sizeText = u"64 KB"_s;
      media.statusText = u"Open"_s;
      m.medias = QList<ChatMedia>{media};
    } else {
      m.text = kTexts[i % kTexts.size()];
    }
    out << m;
  }
  return out;
}

// The member order matters: members are destroyed in reverse, so the view goes before the model it
// shows, the window it is drawn in and the engine that created it.
struct Scene {
  QQmlEngine engine;
  QQuickWindow window;
  ChatMessageModel model;
  std::unique_ptr<QQuickItem> view;
  ChatUserPtr me, client;
  Scene() {
    auto a = std::make_shared<ChatUser>();
    a->id = u"me"_s;
    a->firstName = u"Olena"_s;
    auto b = std::make_shared<ChatUser>();
    b->id = u"client"_s;
    b->firstName = u"Maria"_s;
    me = a;
    client = b;
    model.setCurrentUserId(u"me"_s);
    window.resize(400, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) throw std::runtime_error("the window was not exposed");
    // Must be set before build(), whose QML looks up the name "messages" while it creates the
    // view. The context only refers to the model; Scene keeps owning it.
    engine.rootContext()->setContextProperty(u"messages"_s, &model);
  }
  void build() {
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.Ui\nChatView { currentUser: ({ id: \"me\" }); model: messages }",
              QUrl(u"qrc:/bench/View.qml"_s));
    // The size is passed as initial properties so that the bindings and the first layout already
    // see 400 x 700 and do not start from an empty view.
    view.reset(qobject_cast<QQuickItem*>(
        c.createWithInitialProperties({{u"width"_s, window.width()}, {u"height"_s, window.height()}})));
    if (!view) qFatal("%s", qPrintable(c.errorString()));
    // This sets the visual parent only; the unique_ptr still owns the view, so resetting it is
    // what closes the chat.
    view->setParentItem(window.contentItem());
    view->setSize(window.size());
  }
  QQuickItem* list() { return view->findChild<QQuickItem*>(u"messageListView"_s); }
  // A running total kept by the view, so the benchmarks that reuse a view subtract an earlier
  // reading. Needs build() first, as view is null until then.
  int delegates() { return view->findChild<QObject*>(u"zoriChat"_s)->property("delegatesCreated").toInt(); }
  bool waitFrame(int timeoutMs = 2000) { return testing_support::waitFrame(window, timeoutMs); }
};

void BM_FirstFrame(benchmark::State& st) {
  for (auto _ : st) {
    Scene s;
    const auto messages = dialog(500, s.me, s.client);
    testing_support::spin(50);
    QElapsedTimer t;
    t.start();
    s.model.setMessages(messages);
    s.build();
    // Attached after build() without missing a frame: the basic render loop draws on this thread,
    // so nothing is swapped until waitUntil runs the event loop.
    QSignalSpy swapped(&s.window, &QQuickWindow::frameSwapped);
    testing_support::waitUntil([&] { return swapped.size() > 0; }, 10000);
    // Manual time is given in seconds: 250,000,000 ns becomes 0.25.
    st.SetIterationTime(t.nsecsElapsed() / 1e9);
    st.counters["delegates"] = s.delegates();
  }
}

void BM_ScrollFrames(benchmark::State& st) {
  Scene s;
  s.model.setMessages(dialog(500, s.me, s.client));
  s.build();
  s.waitFrame();
  QQuickItem* list = s.list();
  for (auto _ : st) {
    testing_support::FrameTimes frames(s.window);
    const int before = s.delegates();
    // Goes to index 0, the newest message, while atYBeginning below turns true at the opposite
    // end, at the oldest one, as in a list laid out from bottom to top.
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    s.waitFrame();
    // Drops the frames drawn while jumping to the start, so that the statistics hold scroll steps
    // only.
    frames.clear();
    QElapsedTimer t;
    t.start();
    int steps = 0;
    // The end is checked at each step because a ListView estimates its extent from the rows made
    // so far. The cap of 5000 steps (200,000 pixels) ends the loop if the top is not reached.
    while (!list->property("atYBeginning").toBool() && steps < 5000) {
      list->setProperty("contentY", list->property("contentY").toReal() - 40);
      s.waitFrame();
      ++steps;
    }
    st.SetIterationTime(t.nsecsElapsed() / 1e9);
    st.counters["steps"] = steps;
    st.counters["frame_mean_ms"] = frames.mean();
    st.counters["frame_p95_ms"] = frames.p95();
    st.counters["frame_max_ms"] = frames.longest();
    st.counters["delegates_made"] = s.delegates() - before;
  }
}

void BM_ProgressReports(benchmark::State& st) {
  Scene s;
  auto messages = dialog(500, s.me, s.client);
  ChatMedia pic;
  pic.fileName = u"sunset.png"_s;
  pic.type = MediaType::file;
  pic.isUploading = true;
  pic.progress = 0.0;
  pic.sizeText = u"2 MB"_s;
  pic.statusText = u"Downloading..."_s;
  // Element 0 is the newest message, so its row is on screen when the chat opens. It is number
  // 499, and 499 % 12 = 7 made it a text message, hence the text is cleared below.
  messages[0].medias = QList<ChatMedia>{pic};
  messages[0].text.clear();
  s.model.setMessages(messages);
  s.build();
  s.waitFrame();
  for (auto _ : st) {
    // The spies start after the first frame, so the initial fill is not counted. They count
    // signals: one dataChanged that covers several rows adds one.
    QSignalSpy changed(&s.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&s.model, &QAbstractItemModel::modelReset);
    const int before = s.delegates();
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= 100; ++i) {
      (*messages[0].medias)[0].progress = i / 100.0;
      s.model.setMessages(messages);  // the whole list, as the chat list service republishes it
      // Waiting here gives each report its own frame; without it several reports could share one
      // and the time per report would come out too low.
      s.waitFrame();
    }
    st.SetIterationTime(t.nsecsElapsed() / 1e9);
    st.counters["delegates_created"] = s.delegates() - before;
    st.counters["rows_changed"] = changed.size();
    st.counters["resets"] = reset.size();
    st.counters["ms_per_report"] = t.nsecsElapsed() / 1e6 / 100;
  }
}

// Walks the visual tree with childItems(), not the QObject tree. isVisible() is also false for an
// item under a hidden parent, so only what is effectively visible counts.
int countNamed(QQuickItem* root, const QString& name) {
  int n = root->objectName() == name && root->isVisible() ? 1 : 0;
  for (QQuickItem* c : root->childItems()) n += countNamed(c, name);
  return n;
}

void BM_ReadLongMessage(benchmark::State& st) {
  for (auto _ : st) {
    double before = 0, opened = 0, atEnd = 0, closed = 0;
    int presses = 0, laidOut = 0;
    QElapsedTimer t;
    {
      Scene s;
      auto messages = dialog(20, s.me, s.client);
      ChatMessage mega;
      mega.user = s.client;
      mega.createdAt = QDateTime::currentDateTime();
      mega.customProperties = QVariantMap{{u"id"_s, u"mega"_s}};
      for (int i = 0; mega.text.size() < 1000 * 1000; ++i)
        mega.text += u"word%1 https://shop.example.com/item?id=%1&ref=chat 050 123 %2 and more words "_s.arg(i).arg(1000 + i % 9000);
      // The loop overshoots by less than one phrase; the cut makes the length exactly 1,000,000
      // characters, which a QString stores in about 2 MB.
      mega.text.truncate(1000 * 1000);
      messages.prepend(mega);
      testing_support::spin(200);
      // Read after the text is built, so the message's own string is already in this figure and
      // the later growth comes from showing it.
      before = testing_support::residentMb();
      t.start();
      s.model.setMessages(messages);
      s.build();
      s.waitFrame();
      testing_support::spin(300);
      QQuickItem* row = nullptr;
      testing_support::waitUntil([&] { return (row = testing_support::findVisible(s.window, u"message_id:mega"_s)) != nullptr; }, 20000);
      if (!row) qFatal("the long message is not shown");
      opened = testing_support::residentMb();
      // Looked up anew for each press, since the link moves as the text grows; the loop ends once
      // the row has no visible link.
      while (QQuickItem* more = testing_support::findVisible(row, u"showMore"_s)) {
        const QPointF at = more->mapToScene(QPointF(more->width() / 2, more->height() / 2));
        QTest::mouseClick(&s.window, Qt::LeftButton, {}, at.toPoint());
        ++presses;
        // The piece shown at opening has no slot, so the count of slots equals the count of
        // presses: three after the third. Waiting for it keeps the next click from landing before
        // the text has grown.
        if (!testing_support::waitUntil([&] { return countNamed(row, u"messagePieceSlot"_s) == presses; }, 10000))
          qFatal("press %d read nothing on", presses);
        s.waitFrame();
      }
      s.waitFrame();
      testing_support::spin(300);
      atEnd = testing_support::residentMb();
      laidOut = countNamed(row, u"messagePiece"_s);
      // Set before the chat closes, so closing is not timed; the fixed waits after opening and at
      // the end are included.
      st.SetIterationTime(t.nsecsElapsed() / 1e9);
      // The view goes first, so emptying the model does not make it update its rows. The engine
      // and the window stay alive, and their memory remains in the closing figure.
      s.view.reset();  // the chat closes
      s.model.setMessages({});
      s.waitFrame();
      testing_support::spin(500);
      closed = testing_support::residentMb();
    }
    st.counters["rss_before_mb"] = before;
    st.counters["rss_open_mb"] = opened;
    st.counters["rss_end_mb"] = atEnd;
    st.counters["rss_closed_mb"] = closed;
    st.counters["presses"] = presses;
    st.counters["pieces_laid_out"] = laidOut;
    std::printf("resident memory: %.0f MB before, %.0f MB with the chat open, %.0f MB read to the end (%d presses, %d pieces "
                "laid out), %.0f MB after closing\n", before, opened, atEnd, presses, laidOut, closed);
  }
}

// Counters are assigned, not summed, so a run would keep only its last iteration's values; one
// iteration with repetitions reports each measurement.
BENCHMARK(BM_FirstFrame)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFrames)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressReports)->UseManualTime()->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongMessage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The platform and render loop variables must be set before the application object and the first
  // window read them. A display or platform chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QSG_RENDER_LOOP", "basic");
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(u"Material"_s);
  // Runs after QGuiApplication has taken its own options out of argv, leaving the rest to the
  // benchmark library.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
