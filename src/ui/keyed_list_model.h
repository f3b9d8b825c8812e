#pragma once
// The base of every list model a screen shows: rows keyed by their record's
// id, each holding the record's QML value form (toVariantMap, models/qml_values.h). A new
// list from a state machine is applied row by row — removals, moves, inserts
// and changes of the rows whose value differs — never as a reset, so the
// user's scroll position and an open row survive a deferred cache update or a
// push event. A page of a paged list is appended.
//
// Use: derive (or hold one), and feed it each new list of the state:
//   class ClientsListModel : public KeyedListModel {
//     ClientsListModel() : KeyedListModel({"fullName", "hasPhone"}) {}
//     void show(const ClientsData& d) {
//       setRows(rowsOf(d.clients, [](const Client& c) { return QString::number(c.id.value_or(0)); }));
//     }
//   };
// A delegate reads `model.key`, `model.record` (the whole value) and one role
// per name given (`model.fullName`: record["fullName"]).
#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class KeyedListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a screen's list model derives from it")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  struct Row {
    QString key;
    QVariantMap value;
  };
  // What the model did to its rows so far (tests and benchmarks read it).
  struct Stats {
    int inserted = 0;
    int removed = 0;
    int moved = 0;
    int changed = 0;
  };
  enum Roles { KeyRole = Qt::UserRole + 1, RecordRole, FirstFieldRole };

  explicit KeyedListModel(QStringList fieldRoles = {}, QObject* parent = nullptr);

  // The rows become `rows` (a key seen twice keeps its first row).
  void setRows(QList<Row> rows);
  // A further page: rows of new keys go to the end, rows of known keys are updated in place.
  void appendRows(QList<Row> rows);
  void clear() { setRows({}); }

  template <class List, class KeyOf>
  static QList<Row> rowsOf(const List& records, KeyOf keyOf) {
    QList<Row> rows;
    rows.reserve(records.size());
    for (const auto& r : records) rows.push_back({keyOf(r), toVariantMap(r)});
    return rows;
  }

  int count() const { return int(_rows.size()); }
  const QList<Row>& rows() const { return _rows; }
  QStringList keys() const;
  const Stats& stats() const { return _stats; }
  Q_INVOKABLE QVariantMap get(int row) const;
  Q_INVOKABLE int indexOf(const QString& key) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 protected:
  // The rows become `rows` (keys unique) in one reset: for a list replaced
  // as a whole, where row-by-row changes would only cost the view more.
  void resetRows(QList<Row> rows);
  // The `oldCount` rows from `first` on become `rows`, applied as setRows
  // does but within that range. The keys of `rows` are unique and none is
  // the key of a row outside the range.
  void replaceRows(int first, int oldCount, QList<Row> rows);

 private:
  void update(int row, const QVariantMap& value);
  void replaceRange(int first, int oldCount, const QList<Row>& next, const QSet<QString>& nextKeys);
  QStringList _fieldRoles;
  QList<Row> _rows;
  Stats _stats;
};
