#pragma once
// The navigator: a stack of named routes, each a QML page created from its
// address. Names resolve in `routes` when it is set, else in the client's
// route table (route_table.h), which also checks the arguments of a push. Push answers the popped page's result (awaitable from C++, a
// callback from QML); replaceAll leaves only the new route; removeRoute takes
// out the newest route of a name wherever it stands. Every change is reported
// to observers by route name.
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "base/async.h"

class Navigator : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap routes READ routes WRITE setRoutes NOTIFY routesChanged)
  Q_PROPERTY(QString initialRoute READ initialRoute WRITE setInitialRoute NOTIFY routesChanged)
  Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
  Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
  Q_PROPERTY(QStringList routeNames READ routeNames NOTIFY stackChanged)
  Q_PROPERTY(QQuickItem* currentItem READ currentItem NOTIFY stackChanged)
  Q_PROPERTY(int transitionMs MEMBER _transitionMs NOTIFY routesChanged)

 public:
  explicit Navigator(QQuickItem* parent = nullptr);
  ~Navigator() override;

  QVariantMap routes() const { return _routes; }
  void setRoutes(const QVariantMap& routes);
  QString initialRoute() const { return _initialRoute; }
  void setInitialRoute(const QString& name);

  int depth() const { return int(_stack.size()); }
  QString currentRoute() const;
  QStringList routeNames() const;
  QQuickItem* currentItem() const;

  // A named route of `routes`, or any page: push(name, args, onResult) / pushPage(name, url, ...).
  Q_INVOKABLE bool push(const QString& name, const QVariantMap& args = {}, const QJSValue& onResult = {});
  Q_INVOKABLE bool pushPage(const QString& name, const QUrl& url, const QVariantMap& args = {},
                            const QJSValue& onResult = {});
  // C++: the result the page is popped with (an invalid QVariant when it was removed).
  QCoro::Task<QVariant> pushAwait(const QString& name, const QVariantMap& args = {});
  Q_INVOKABLE bool pop(const QVariant& result = {});
  Q_INVOKABLE bool canPop() const { return _stack.size() > 1; }
  Q_INVOKABLE bool replaceAll(const QString& name, const QVariantMap& args = {});
  Q_INVOKABLE bool removeRoute(const QString& name);
  // Removes the route of `item` and every route above it: that route answers
  // `result`, the ones above it answer nothing. False when `item` is no route
  // of this navigator, or is its last route.
  Q_INVOKABLE bool popItem(QQuickItem* item, const QVariant& result = {});
  Q_INVOKABLE bool hasRoute(const QString& name) const;

 signals:
  void routesChanged();
  void stackChanged();
  // Route observer: the route concerned and the route below or before it.
  void didPush(const QString& route, const QString& previousRoute);
  void didPop(const QString& route, const QString& previousRoute);
  void didRemove(const QString& route, const QString& previousRoute);
  void didReplace(const QString& newRoute, const QString& oldRoute);

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  struct Entry {
    QString name;
    QPointer<QQuickItem> item;
    vx::Promise<QVariant> result;
    QJSValue onResult;
  };
  QQuickItem* create(const QUrl& url, const QVariantMap& args);
  std::optional<QUrl> resolve(const QString& name, const QVariantMap& args, const char* what) const;
  bool checked(const QString& name, const QVariantMap& args, const char* what) const;
  static QVariantMap pageArguments(const QString& name, const QUrl& url, const QVariantMap& args);
  bool pushEntry(const QString& name, const QUrl& url, const QVariantMap& args, const QJSValue& onResult,
                 vx::Promise<QVariant>* promise);
  void finish(Entry& e, const QVariant& result);
  void updateVisibility();
  void animateIn(QQuickItem* item);

  QVariantMap _routes;
  QString _initialRoute;
  std::vector<std::unique_ptr<Entry>> _stack;
  int _transitionMs = 250;
};
