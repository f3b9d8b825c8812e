#pragma once
// The employees and departments the transfer and new-call sheets list, with
// their extension numbers, loaded once from the contact book and filtered by
// the sheet's search text.
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class CallContactsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QString error READ error NOTIFY loadingChanged)

 public:
  enum Roles { NameRole = Qt::UserRole + 1, NumberRole, KindRole };
  explicit CallContactsModel(QObject* parent = nullptr);
  ~CallContactsModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QString search() const { return _search; }
  void setSearch(const QString& s);
  bool loading() const { return _loading; }
  QString error() const { return _error; }

  Q_INVOKABLE void load();

 signals:
  void searchChanged();
  void loadingChanged();

 private:
  struct Row {
    QString name;
    QString number;
    QString kind;  // "employee" or "department"
  };
  void apply();
  QList<Row> _all;
  QList<Row> _rows;
  QString _search;
  bool _loading = false;
  QString _error;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
