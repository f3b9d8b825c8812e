#pragma once
// What the client card does beyond showing its record: the removal of the
// client through the contact book's state machine, awaited. The card closes
// only once the mini-CRM has answered that it removed the client (not on a
// state of the book, which a reload or the refresh after the removal may
// bring); then only that client's
// entries leave the telephony data store (live calls of other parties keep
// their visitor ids and names). A failed removal answers its text and the
// card stays.
//   ClientCardModel { id: card; contactBookBloc: ... }
//   card.remove(id); onRemoved: ...; onRemoveFailed: (message) => ...
#include <QObject>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ContactBookBloc;

class ClientCardModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* contactBookBloc READ contactBookBloc WRITE setContactBookBloc NOTIFY contactBookBlocChanged)
  Q_PROPERTY(bool removing READ removing NOTIFY removingChanged)

 public:
  explicit ClientCardModel(QObject* parent = nullptr);

  QObject* contactBookBloc() const;
  void setContactBookBloc(QObject* bloc);
  bool removing() const { return _removing != 0; }

  // False (nothing sent) without a contact book, or while a removal runs.
  Q_INVOKABLE bool remove(qint64 id);

 signals:
  void contactBookBlocChanged();
  void removingChanged();
  void removed();
  void removeFailed(const QString& message);

 private:
  void onRemoved(qint64 id);
  void onRemovalFailed(qint64 id, const QString& message);
  void finish();
  QPointer<ContactBookBloc> _book;
  QList<QMetaObject::Connection> _connections;
  qint64 _removing = 0;
};
