#pragma once
// The two lists of the call-history page as list models that follow its
// state machine: each new list becomes row changes, so a background refresh
// keeps the user's scroll position and the open row.
//   CallHistoryModels { bloc: provider.bloc }   ->  .my, .missed
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "bloc/bloc.h"
#include "keyed_list_model.h"
#include "models/call_records.h"

class CallsListModel : public KeyedListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit CallsListModel(QObject* parent = nullptr) : KeyedListModel({}, parent) {}
  template <class Call>
  void show(const QList<Call>& calls);
  // A call's key: when and between whom; a second call of the same key gets its ordinal.
  static QString keyOf(const CallAbstract& call);
};

class CallHistoryModels : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bloc::BlocBase* bloc READ bloc WRITE setBloc NOTIFY blocChanged)
  Q_PROPERTY(KeyedListModel* my READ my CONSTANT)
  Q_PROPERTY(KeyedListModel* missed READ missed CONSTANT)

 public:
  explicit CallHistoryModels(QObject* parent = nullptr);

  bloc::BlocBase* bloc() const { return _bloc; }
  void setBloc(bloc::BlocBase* bloc);
  KeyedListModel* my() { return &_my; }
  KeyedListModel* missed() { return &_missed; }

 signals:
  void blocChanged();

 private:
  void follow();
  QPointer<bloc::BlocBase> _bloc;
  QMetaObject::Connection _connection;
  CallsListModel _my;
  CallsListModel _missed;
};
