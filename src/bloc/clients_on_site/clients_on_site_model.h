#pragma once
// The visitors of the clients-on-site page as a list model that follows its
// state machine (rows keyed by the visitor id).
//   ClientsOnSiteModel { bloc: provider.bloc }
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "bloc/bloc.h"
#include "keyed_list_model.h"
#include "models/client_on_site.h"

class ClientsOnSiteModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bloc::BlocBase* bloc READ bloc WRITE setBloc NOTIFY blocChanged)

 public:
  explicit ClientsOnSiteModel(QObject* parent = nullptr);

  bloc::BlocBase* bloc() const { return _bloc; }
  void setBloc(bloc::BlocBase* bloc);
  void show(const QList<ClientOnSite>& visitors);

 signals:
  void blocChanged();

 private:
  void follow();
  QPointer<bloc::BlocBase> _bloc;
  QMetaObject::Connection _connection;
  QList<ClientOnSite> _shown;  // written anew in the new language on a switch
};
