#pragma once
// Every named route of the client, once: its page and the argument record a
// caller passes. The navigator resolves names here (a navigator's own
// `routes` map, as tests give one, comes first) and refuses a push whose
// arguments do not fit the record: a missing required field or a field the
// record does not have. A route whose page is not built yet opens the kit's
// coming-soon page, which gets the route's name and arguments.
//
// QML: RouteTable.has(name), RouteTable.fields(name), RouteTable.isBuilt(name).
// The arguments are the pages' properties, so a page declares one property
// per field of its record.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct RouteField {
  QString name;
  bool required = false;
};

struct Route {
  QString name;
  QString record;  // the argument record's name
  QUrl page;       // empty: not built yet
  QList<RouteField> fields;
};

class RouteTable : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  static const QList<Route>& all();
  static const Route* find(const QString& name);
  // The page a push opens: the route's page, or the coming-soon page.
  static QUrl pageOf(const Route& route);
  static QUrl comingSoonPage();
  // Empty when `args` fit the route's record, else what is wrong.
  static QString checkArguments(const Route& route, const QVariantMap& args);

  Q_INVOKABLE bool has(const QString& name) const { return find(name) != nullptr; }
  Q_INVOKABLE bool isBuilt(const QString& name) const;
  Q_INVOKABLE QStringList fields(const QString& name) const;
};
