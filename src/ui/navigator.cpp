/*
 * Keeps a stack of QML pages and shows only the top one. A push by name goes through resolve,
 * which finds the page's address and checks table arguments, then pageArguments and pushEntry,
 * which creates the page and stacks it. Each way off the stack follows one order: the entry leaves
 * _stack, visibility is updated, the signals go out, and finish answers the caller and schedules
 * the page's deletion. Observers and callbacks therefore see the stack as it is after the change.
 * Once a route is stacked, pop, popItem and removeRoute refuse to empty the stack.
 */
#include "navigator.h"

#include <QDebug>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "base/log.h"
#include "route_table.h"

namespace {
const QString kNavigatorTag = QStringLiteral("Navigator");
}

// The navigator paints nothing itself; it is only the parent and the size of its pages.
Navigator::Navigator(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, false); }

Navigator::~Navigator() {
  for (auto& e : _stack) {
    // Pages are owned from C++ (see create), so the stack has to delete them. The QPointer is null
    // for a page that was destroyed elsewhere.
    if (e->item) delete e->item.data();
  }
}

void Navigator::setRoutes(const QVariantMap& routes) {
  _routes = routes;
  emit routesChanged();
}

void Navigator::setInitialRoute(const QString& name) {
  _initialRoute = name;
  emit routesChanged();
}

void Navigator::componentComplete() {
  QQuickItem::componentComplete();
  // The first push waits until QML has set the properties, so `routes` is known whatever order
  // they are written in. A route pushed earlier takes the place of the initial one.
  if (!_initialRoute.isEmpty() && _stack.empty()) push(_initialRoute);
}

void Navigator::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // Covered pages are resized too, so they have the right size when they are uncovered.
  for (auto& e : _stack) {
    if (e->item) e->item->setSize(newGeometry.size());
  }
}

QString Navigator::currentRoute() const { return _stack.empty() ? QString() : _stack.back()->name; }

QStringList Navigator::routeNames() const {
  QStringList names;
  for (const auto& e : _stack) names << e->name;
  return names;
}

QQuickItem* Navigator::currentItem() const { return _stack.empty() ? nullptr : _stack.back()->item.data(); }

bool Navigator::hasRoute(const QString& name) const {
  for (const auto& e : _stack)
    if (e->name == name) return true;
  return false;
}

// Loads and creates the page synchronously, and returns null with a log entry on failure. `args`
// become initial properties, so they are set before the page's bindings and completion handlers
// run.
QQuickItem* Navigator::create(const QUrl& url, const QVariantMap& args) {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) {
    vx::log(vx::LogLevel::Error, kNavigatorTag, QStringLiteral("no QML engine"));
    return nullptr;
  }
  QQmlComponent component(engine, url);
  if (component.isError()) {
    vx::log(vx::LogLevel::Error, kNavigatorTag, QStringLiteral("cannot load ") + url.toString(), component.errorString());
    return nullptr;
  }
  QVariantMap props = args;
  QObject* obj = component.createWithInitialProperties(props, qmlContext(this));
  auto* item = qobject_cast<QQuickItem*>(obj);
  if (!item) {
    vx::log(vx::LogLevel::Error, kNavigatorTag, QStringLiteral("not a visual page: ") + url.toString(), component.errorString());
    delete obj;
    return nullptr;
  }
  // Without this the QML engine could garbage-collect the page while the stack still points to it.
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  item->setParentItem(this);
  item->setSize(size());
  return item;
}

void Navigator::animateIn(QQuickItem* item) {
  // Called after the entry is stacked, so a size of 1 means the first page, which appears at once.
  // A duration of 0 turns the transition off.
  if (_transitionMs <= 0 || _stack.size() <= 1) return;
  // Fade upwards: the new page rises a little while it fades in.
  auto* group = new QParallelAnimationGroup(item);
  auto* fade = new QPropertyAnimation(item, "opacity", group);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setDuration(_transitionMs);
  auto* rise = new QPropertyAnimation(item, "y", group);
  // A navigator 800 high starts the page at y = 200 and brings it to 0.
  rise->setStartValue(height() * 0.25);
  rise->setEndValue(0.0);
  rise->setDuration(_transitionMs);
  rise->setEasingCurve(QEasingCurve::OutCubic);
  group->addAnimation(fade);
  group->addAnimation(rise);
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Creates the page before touching the stack, so a failed page changes nothing and sends no
// signal. `promise` is null unless the caller awaits the result.
bool Navigator::pushEntry(const QString& name, const QUrl& url, const QVariantMap& args, const QJSValue& onResult,
                          vx::Promise<QVariant>* promise) {
  QQuickItem* item = create(url, args);
  if (!item) return false;
  const QString previous = currentRoute();
  auto e = std::make_unique<Entry>();
  e->name = name;
  e->item = item;
  e->onResult = onResult;
  if (promise) *promise = e->result;
  _stack.push_back(std::move(e));
  // Has to come before animateIn: it puts the top page at full opacity and y = 0, which would undo
  // the animation's start values.
  updateVisibility();
  animateIn(item);
  emit stackChanged();
  emit didPush(name, previous);
  return true;
}

std::optional<QUrl> Navigator::resolve(const QString& name, const QVariantMap& args, const char* what) const {
  // A name in `routes` wins over the table, and its arguments are not checked.
  if (_routes.contains(name)) return _routes.value(name).toUrl();
  const Route* route = RouteTable::find(name);
  if (!route) {
    vx::log(vx::LogLevel::Error, kNavigatorTag, QString::fromLatin1(what) + QStringLiteral(": unknown route ") + name);
    return std::nullopt;
  }
  if (!checked(name, args, what)) return std::nullopt;
  return RouteTable::pageOf(*route);
}

bool Navigator::checked(const QString& name, const QVariantMap& args, const char* what) const {
  const Route* route = RouteTable::find(name);
  // A name the table does not know has no record to check against, so it passes.
  if (!route) return true;
  const QString wrong = RouteTable::checkArguments(*route, args);
  if (wrong.isEmpty()) return true;
  // A caller that does not pass the route's record is a fault of the caller: said loudly.
  qWarning().noquote() << "Navigator:" << what << name << wrong;
  return false;
}

// The coming-soon page is given the route's name and what the caller passed.
QVariantMap Navigator::pageArguments(const QString& name, const QUrl& url, const QVariantMap& args) {
  if (url != RouteTable::comingSoonPage()) return args;
  // The caller's map is nested whole, so arguments of any shape fit the page's two properties.
  return {{QStringLiteral("routeName"), name}, {QStringLiteral("routeArguments"), args}};
}

bool Navigator::push(const QString& name, const QVariantMap& args, const QJSValue& onResult) {
  const auto url = resolve(name, args, "push");
  if (!url) return false;
  return pushEntry(name, *url, pageArguments(name, *url, args), onResult, nullptr);
}

bool Navigator::pushPage(const QString& name, const QUrl& url, const QVariantMap& args, const QJSValue& onResult) {
  return pushEntry(name, url, args, onResult, nullptr);
}

// Awaits the promise that finish() resolves. A failed push answers at once with an invalid
// QVariant, the same value a removed route gives. `name` and `args` are references, so they are
// read only before the co_await.
QCoro::Task<QVariant> Navigator::pushAwait(const QString& name, const QVariantMap& args) {
  vx::Promise<QVariant> promise;
  const auto url = resolve(name, args, "push");
  if (!url || !pushEntry(name, *url, pageArguments(name, *url, args), {}, &promise)) co_return QVariant();
  QVariant result = co_await promise;
  co_return result;
}

// Expects an entry already taken off the stack, since the callback may navigate again. The
// callback runs before the promise is resolved.
void Navigator::finish(Entry& e, const QVariant& result) {
  if (e.onResult.isCallable()) {
    QJSEngine* engine = qjsEngine(this);
    e.onResult.call({engine ? engine->toScriptValue(result) : QJSValue()});
  }
  e.result.resolve(result);
  // Deferred because the page's own handler may be the one that asked to be popped.
  if (e.item) e.item->deleteLater();
}

bool Navigator::pop(const QVariant& result) {
  if (_stack.size() <= 1) return false;
  std::unique_ptr<Entry> top = std::move(_stack.back());
  _stack.pop_back();
  updateVisibility();
  emit stackChanged();
  emit didPop(top->name, currentRoute());
  finish(*top, result);
  return true;
}

bool Navigator::replaceAll(const QString& name, const QVariantMap& args) {
  const auto url = resolve(name, args, "replaceAll");
  if (!url) return false;
  // The new page is created while the old stack is still intact, so an unknown route, wrong
  // arguments or a broken page leave everything as it was.
  QQuickItem* item = create(*url, pageArguments(name, *url, args));
  if (!item) return false;
  auto old = std::move(_stack);
  _stack.clear();
  const QString oldName = old.empty() ? QString() : old.back()->name;
  auto e = std::make_unique<Entry>();
  e->name = name;
  e->item = item;
  _stack.push_back(std::move(e));
  updateVisibility();
  emit stackChanged();
  emit didReplace(name, oldName);
  // The routes below go away: each is reported as removed, newest first.
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    emit didRemove((*it)->name, QString());
    finish(**it, QVariant());
  }
  return true;
}

// Searches from the top. In A B A C, removing A takes the one at index 2 and reports B as the
// route below.
bool Navigator::removeRoute(const QString& name) {
  for (int i = int(_stack.size()) - 1; i >= 0; --i) {
    if (_stack[size_t(i)]->name != name) continue;
    if (_stack.size() == 1) return false;  // the last route stays
    std::unique_ptr<Entry> e = std::move(_stack[size_t(i)]);
    _stack.erase(_stack.begin() + i);
    const QString below = i > 0 ? _stack[size_t(i - 1)]->name : QString();
    // Needed when the removed route was on top: the page below becomes visible.
    updateVisibility();
    emit stackChanged();
    emit didRemove(e->name, below);
    finish(*e, QVariant());
    return true;
  }
  return false;
}

bool Navigator::popItem(QQuickItem* item, const QVariant& result) {
  if (!item) return false;
  // The stack's size stands for "not found".
  size_t at = _stack.size();
  for (size_t i = 0; i < _stack.size(); ++i)
    if (_stack[i]->item == item) at = i;
  if (at == _stack.size() || at == 0) return false;  // not ours, or the last route
  std::vector<std::unique_ptr<Entry>> gone;
  for (size_t i = at; i < _stack.size(); ++i) gone.push_back(std::move(_stack[i]));
  _stack.erase(_stack.begin() + std::ptrdiff_t(at), _stack.end());
  updateVisibility();
  emit stackChanged();
  // The routes answer from the top down, each once the stack no longer holds it.
  for (size_t i = gone.size(); i-- > 0;) {
    // With A B C D and `item` the page of B, this reports D, C and B, each with A as the current
    // route; only B, at i == 0, answers `result`.
    emit didPop(gone[i]->name, currentRoute());
    finish(*gone[i], i == 0 ? result : QVariant());
  }
  return true;
}

void Navigator::updateVisibility() {
  for (size_t i = 0; i < _stack.size(); ++i) {
    if (!_stack[i]->item) continue;
    const bool top = i + 1 == _stack.size();
    _stack[i]->item->setVisible(top);
    _stack[i]->item->setEnabled(top);
    if (top) {
      // Opacity and y return to their resting values, whatever an entry transition left there.
      _stack[i]->item->setOpacity(1.0);
      _stack[i]->item->setY(0);
    }
  }
}

#include "moc_navigator.cpp"
