#include "scroll_input.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <numeric>

#include "test_support.h"

namespace testing_support {

double residentMb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

bool waitFrame(QQuickWindow& window, int timeoutMs) {
  QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
  // A frame of an unchanged scene is skipped: ask for a repaint, not only an update.
  window.update();
  window.requestUpdate();
  return waitUntil([&] { return swapped.size() > 0; }, timeoutMs);
}

PointerInput::PointerInput(QQuickWindow& window) : _window(window) { _clock.start(); }

quint64 PointerInput::stamp() {
  // At least a millisecond after the last event: events of one stamp carry no velocity.
  _last = std::max(_last + 1, quint64(_clock.elapsed()) + 1);
  return _last;
}

void PointerInput::wheel(QPointF at, bool down) {
  // A mouse wheel's notch: 120 eighths of a degree, no pixel delta (as X11 gives a wheel mouse).
  QWheelEvent e(at, _window.mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), _buttons, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  e.setTimestamp(stamp());
  QGuiApplication::sendEvent(&_window, &e);
}

void PointerInput::mouse(QEvent::Type type, QPointF at, Qt::MouseButton button) {
  QMouseEvent e(type, at, at, _window.mapToGlobal(at), button, _buttons, Qt::NoModifier);
  e.setTimestamp(stamp());
  QGuiApplication::sendEvent(&_window, &e);
}

void PointerInput::press(QPointF at) {
  _buttons = Qt::LeftButton;
  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
}

void PointerInput::move(QPointF at) { mouse(QEvent::MouseMove, at, Qt::NoButton); }

void PointerInput::release(QPointF at) {
  _buttons = Qt::NoButton;
  mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

FrameTimes::FrameTimes(QQuickWindow& window) : _window(window) {
  _clock.start();
  // Direct: with the threaded render loop both come on the render thread.
  _onSync = QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [this] {
    std::lock_guard<std::mutex> g(_lock);
    _syncAt = _clock.nsecsElapsed();
  }, Qt::DirectConnection);
  _onSwap = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
    std::lock_guard<std::mutex> g(_lock);
    if (_syncAt >= 0) _durations.push_back((_clock.nsecsElapsed() - _syncAt) / 1e6);
    _syncAt = -1;
    ++_swaps;
  }, Qt::DirectConnection);
}

FrameTimes::~FrameTimes() {
  QObject::disconnect(_onSync);
  QObject::disconnect(_onSwap);
}

void FrameTimes::clear() {
  std::lock_guard<std::mutex> g(_lock);
  _durations.clear();
}

int FrameTimes::count() const {
  std::lock_guard<std::mutex> g(_lock);
  return int(_durations.size());
}

std::vector<double> FrameTimes::durations() const {
  std::lock_guard<std::mutex> g(_lock);
  return _durations;
}

double FrameTimes::longest() const {
  const std::vector<double> d = durations();
  return d.empty() ? 0 : *std::max_element(d.begin(), d.end());
}

double FrameTimes::mean() const {
  const std::vector<double> d = durations();
  return d.empty() ? 0 : std::accumulate(d.begin(), d.end(), 0.0) / double(d.size());
}

double FrameTimes::p95() const {
  std::vector<double> d = durations();
  if (d.empty()) return 0;
  std::sort(d.begin(), d.end());
  return d[std::min(d.size() - 1, size_t(double(d.size()) * 0.95))];
}

bool FrameTimes::waitNext(int timeoutMs) {
  long before;
  {
    std::lock_guard<std::mutex> g(_lock);
    before = _swaps;
  }
  return waitUntil([&] {
    std::lock_guard<std::mutex> g(_lock);
    return _swaps > before;
  }, timeoutMs);
}

namespace {
// The vertical scroll bar attached to a flickable (it is the flickable's child, not its content's).
QQuickItem* scrollBarOf(QQuickItem* flickable) {
  for (QQuickItem* child : flickable->childItems())
    if (child->inherits("QQuickScrollBar") && child->property("orientation").toInt() == Qt::Vertical) return child;
  return nullptr;
}
}  // namespace

void scrollLikeAUser(QQuickWindow& window, QQuickItem* list, FrameTimes& frames, UserScroll& run) {
  PointerInput input(window);
  const QPointF centre = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
  input.move(centre);
  waitFrame(window);
  QElapsedTimer clock;
  clock.start();
  // One input step and the frame after it; the frame is asked for, so an input that changed nothing ends too.
  auto step = [&](UserScroll::Part& part, const std::function<void()>& act) {
    const qint64 at = clock.nsecsElapsed();
    act();
    window.update();
    if (!frames.waitNext(run.stallMs)) part.stalled = true;
    const double ms = (clock.nsecsElapsed() - at) / 1e6;
    if (ms > part.longestStepMs) {
      part.longestStepMs = ms;
      part.longestAt = part.steps;
    }
    if (ms > 100) ++part.over100Ms;
    ++part.steps;
    return !part.stalled;
  };

  for (int i = 0; i < run.wheelSteps; ++i)
    if (!step(run.wheel, [&] {
          for (int n = 0; n < 3; ++n) input.wheel(centre, true);
        }))
      break;
  // Until the wheel's flick has run out.
  QElapsedTimer coasting;
  coasting.start();
  while (list->property("moving").toBool() && coasting.elapsed() < 15000 && step(run.wheel, [] {})) {
  }
  run.wheelEndY = list->property("contentY").toReal();

  if (QQuickItem* bar = scrollBarOf(list); bar && !run.wheel.stalled) {
    auto* handle = bar->property("contentItem").value<QQuickItem*>();
    const qreal x = bar->width() / 2;
    const qreal from = handle ? handle->y() + handle->height() / 2 : 0;
    const qreal to = bar->height() + 20;  // past the end, as a hand overshoots
    step(run.drag, [&] { input.press(bar->mapToScene(QPointF(x, from))); });
    for (int i = 1; i <= run.dragSteps && !run.drag.stalled; ++i)
      step(run.drag, [&] { input.move(bar->mapToScene(QPointF(x, from + (to - from) * i / run.dragSteps))); });
    step(run.drag, [&] { input.release(bar->mapToScene(QPointF(x, to))); });
    run.reachedEnd = list->property("atYEnd").toBool();
  }

  for (int f = 0; f < run.flicks && !run.drag.stalled && !run.flick.stalled; ++f) {
    // A quick stroke up the list's middle, the finger lifted while moving.
    const QPointF start = centre + QPointF(0, -list->height() / 4);
    step(run.flick, [&] { input.press(start); });
    for (int i = 1; i <= 5 && !run.flick.stalled; ++i)
      step(run.flick, [&] { input.move(start + QPointF(0, list->height() / 2 * i / 5)); });
    step(run.flick, [&] { input.release(start + QPointF(0, list->height() / 2)); });
    QElapsedTimer flight;
    flight.start();
    while (list->property("moving").toBool() && flight.elapsed() < 15000 && step(run.flick, [] {})) {
    }
  }
}

}  // namespace testing_support
