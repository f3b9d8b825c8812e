#include "snack_bar_area.h"

#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {
constexpr qreal kNoLimit = 1e9;
std::vector<QPointer<QQuickItem>>& keptClear() {
  static std::vector<QPointer<QQuickItem>> items;
  return items;
}
// Later, from the window's own queue: an item leaves its window also while the
// window itself goes down with its items (its content item already gone).
void placeLater(QQuickWindow* window) {
  QTimer::singleShot(0, window, [window] { SnackBarArea::place(window); });
}
}  // namespace

SnackBarAreaAttached::SnackBarAreaAttached(QObject* parent) : QObject(parent), _item(qobject_cast<QQuickItem*>(parent)) {
  if (!_item) return;
  // Any move, resize or change of visibility may move the bar.
  for (auto signal : {&QQuickItem::visibleChanged, &QQuickItem::yChanged, &QQuickItem::heightChanged})
    connect(_item, signal, this, &SnackBarAreaAttached::update);
  connect(_item, &QQuickItem::windowChanged, this, &SnackBarAreaAttached::update);
}

SnackBarAreaAttached::~SnackBarAreaAttached() {
  auto& items = keptClear();
  items.erase(std::remove_if(items.begin(), items.end(), [this](const QPointer<QQuickItem>& p) { return !p || p == _item; }),
              items.end());
  if (QQuickWindow* window = _window) placeLater(window);
}

void SnackBarAreaAttached::setKeepClear(bool on) {
  if (on == _keepClear) return;
  _keepClear = on;
  auto& items = keptClear();
  items.erase(std::remove_if(items.begin(), items.end(), [this](const QPointer<QQuickItem>& p) { return !p || p == _item; }),
              items.end());
  if (on && _item) items.push_back(_item);
  update();
  emit keepClearChanged();
}

void SnackBarAreaAttached::update() {
  QQuickWindow* now = _item ? _item->window() : nullptr;
  if (_window && _window != now) placeLater(_window);
  if (_window != now) {
    if (_window) disconnect(_window, nullptr, this, nullptr);
    _window = now;
    if (_window) {
      connect(_window, &QQuickWindow::heightChanged, this, &SnackBarAreaAttached::update);
      // A page that moves carries the item without moving it within the page (the
      // navigator's pages rise into place): each frame, a bar that shows follows.
      connect(_window, &QQuickWindow::afterAnimating, this, [this] {
        if (_keepClear && _window && SnackBarArea::barShown(_window)) SnackBarArea::place(_window);
      });
    }
  }
  if (_window) SnackBarArea::place(_window);
}

qreal SnackBarArea::clearTop(QQuickWindow* window) {
  if (!window || !window->contentItem()) return kNoLimit;
  const qreal height = window->contentItem()->height();
  qreal top = kNoLimit;
  for (const QPointer<QQuickItem>& item : keptClear()) {
    if (!item || item->window() != window || !item->isVisible() || item->height() <= 0) continue;
    const qreal itemTop = item->mapToScene(QPointF(0, 0)).y();
    // An item near the top (a call bar in a header) is never under the bar.
    if (itemTop + item->height() <= height / 2) continue;
    top = std::min(top, itemTop);
  }
  return std::max<qreal>(top, 0);  // kNoLimit when nothing is kept clear
}

void SnackBarArea::place(QQuickWindow* window) {
  if (!window || !window->contentItem()) return;
  for (QQuickItem* child : window->contentItem()->childItems()) {
    if (child->objectName() != u"snackBarHost") continue;
    const qreal top = clearTop(window);
    if (child->property("clearTop").toReal() != top) child->setProperty("clearTop", top);
  }
}

bool SnackBarArea::barShown(QQuickWindow* window) {
  if (!window || !window->contentItem()) return false;
  for (QQuickItem* child : window->contentItem()->childItems())
    if (child->objectName() == u"snackBarHost" && child->isVisible()) return true;
  return false;
}

#include "moc_snack_bar_area.cpp"
