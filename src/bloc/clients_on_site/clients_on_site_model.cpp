/*
 * Turns the loaded state's visitors into keyed rows. A state change, a new bloc or a language
 * switch leads to show(), which builds the rows anew.
 */
#include "bloc/clients_on_site/clients_on_site_model.h"

#include <QHash>

#include "bloc/clients_on_site/clients_on_site_bloc.h"
#include "i18n/i18n.h"
#include "models/qml_values.h"

ClientsOnSiteModel::ClientsOnSiteModel(QObject* parent) : KeyedListModel({}, parent) {
  // The rows carry their durations as text ("01 min 15 sec"), written in the language of the moment.
  connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, this, [this] { show(_shown); });
}

void ClientsOnSiteModel::setBloc(bloc::BlocBase* b) {
  if (_bloc == b) return;
  // The old bloc must be let go first, or its states would still fill the rows. On the first call
  // the connection is empty and this does nothing.
  QObject::disconnect(_connection);
  _bloc = b;
  if (b) _connection = connect(b, &bloc::BlocBase::stateChanged, this, &ClientsOnSiteModel::follow);
  // Picks up a list that was loaded before the connection was made.
  follow();
  emit blocChanged();
}

void ClientsOnSiteModel::show(const QList<ClientOnSite>& visitors) {
  // The language switch passes _shown itself, which needs no copy.
  if (&visitors != &_shown) _shown = visitors;
  QList<Row> rows;
  rows.reserve(visitors.size());
  QHash<QString, int> seen;
  for (const ClientOnSite& v : visitors) {
    QString key = v.clientId.isEmpty() ? v.userfield : v.clientId;
    // Repeated keys get a number so that rows stay distinct: three visitors with the id "a" become
    // "a", "a#1" and "a#2".
    const int n = seen[key]++;
    if (n > 0) key += u'#' + QString::number(n);
    rows.push_back({key, toVariantMap(v)});
  }
  setRows(std::move(rows));
}

void ClientsOnSiteModel::follow() {
  auto* b = qobject_cast<ClientsOnSiteBloc*>(_bloc.data());
  if (!b) return;
  // Other states leave the rows alone, so the last list stays in the model during a reload or
  // after an error.
  if (const auto loaded = b->stateAs<ClientsOnSiteLoadedState>()) show(loaded->list);
}

#include "moc_clients_on_site_model.cpp"
