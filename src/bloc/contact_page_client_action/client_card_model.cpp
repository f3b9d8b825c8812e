/*
 * Runs one client removal at a time through the contact book's machine. remove() keeps the id in
 * _removing and adds the event; a later signal with the same id ends the wait through finish(),
 * while signals for other ids are ignored.
 */
#include "bloc/contact_page_client_action/client_card_model.h"

#include "app/app_logs.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "repositories/repository_list.h"
#include "repositories/telephony_data_store_repository.h"

ClientCardModel::ClientCardModel(QObject* parent) : QObject(parent) {}

QObject* ClientCardModel::contactBookBloc() const { return _book; }

void ClientCardModel::setContactBookBloc(QObject* b) {
  // An object of another type casts to null and so counts as no contact book.
  auto* machine = qobject_cast<ContactBookBloc*>(b);
  if (_book == machine) return;
  for (const auto& c : _connections) QObject::disconnect(c);
  _connections.clear();
  _book = machine;
  if (machine) {
    _connections << connect(machine, &ContactBookBloc::clientRemoved, this, &ClientCardModel::onRemoved)
                 << connect(machine, &ContactBookBloc::clientRemovalFailed, this, &ClientCardModel::onRemovalFailed);
  }
  emit contactBookBlocChanged();
}

bool ClientCardModel::remove(qint64 id) {
  if (!_book || _book->isClosed() || _removing) return false;
  // Set before add(), so an answer that came during that call would already find its id.
  _removing = id;
  emit removingChanged();
  // The outcome comes from the removal's own answer (clientRemoved or clientRemovalFailed).
  if (!_book->add(QStringLiteral("ContactBookMiniCrmRemoveContactEvent"), {{QStringLiteral("id"), QString::number(id)}})) {
    finish();
    return false;
  }
  return true;
}

void ClientCardModel::onRemoved(qint64 id) {
  if (!_removing || id != _removing) return;
  // The wait ends before removed() is emitted, so a handler sees removing as false and can start
  // another removal.
  finish();
  RepositoryList::instance().telephonyDataStoreRepository().removeClient(id);
  emit removed();
}

void ClientCardModel::onRemovalFailed(qint64 id, const QString& message) {
  if (!_removing || id != _removing) return;
  AppLogs::w(this, QStringLiteral("remove: the mini-CRM refused: ") + message);
  finish();
  emit removeFailed(message);
}

void ClientCardModel::finish() {
  _removing = 0;
  emit removingChanged();
}

#include "moc_client_card_model.cpp"
