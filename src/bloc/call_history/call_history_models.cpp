/*
 * Fills two keyed list models from the loaded state of the call-history machine. follow() does the
 * copying and runs on a new state, a new machine or a change of language; show() gives each call a
 * key and hands the rows to the keyed model.
 */
#include "bloc/call_history/call_history_models.h"

#include <QHash>

#include "bloc/call_history/call_history_bloc.h"
#include "i18n/i18n.h"
#include "models/qml_values.h"

QString CallsListModel::keyOf(const CallAbstract& c) {
  return c.calldate + u'|' + c.caller + u'|' + c.dst + u'|' + c.callType;
}

template <class Call>
void CallsListModel::show(const QList<Call>& calls) {
  QList<Row> rows;
  rows.reserve(calls.size());
  QHash<QString, int> seen;
  for (const Call& c : calls) {
    QString key = keyOf(c);
    // Keeps keys unique within a list: three calls with the same key K become K, K#1 and K#2, in
    // list order.
    const int n = seen[key]++;
    if (n > 0) key += u'#' + QString::number(n);
    rows.push_back({key, toVariantMap(c)});
  }
  setRows(std::move(rows));
}

CallHistoryModels::CallHistoryModels(QObject* parent) : QObject(parent), _my(this), _missed(this) {
  // The call times are written the interface language's way.
  connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, this, &CallHistoryModels::follow);
}

void CallHistoryModels::setBloc(bloc::BlocBase* b) {
  if (_bloc == b) return;
  // Without this the model would go on following the previous machine as well.
  QObject::disconnect(_connection);
  _bloc = b;
  if (b) _connection = connect(b, &bloc::BlocBase::stateChanged, this, &CallHistoryModels::follow);
  // A machine that is already loaded fills the rows now, not at its next state, and before
  // blocChanged is emitted.
  follow();
  emit blocChanged();
}

void CallHistoryModels::follow() {
  auto* b = qobject_cast<CallHistoryBloc*>(_bloc.data());
  if (!b) return;
  // Only a loaded state has lists; loading and errors keep the rows for the next answer.
  if (const auto loaded = b->stateAs<CallHistoryLoadedState>()) {
    _my.show(loaded->myCallsList);
    _missed.show(loaded->missedCallsList);
  }
}

#include "moc_call_history_models.cpp"
