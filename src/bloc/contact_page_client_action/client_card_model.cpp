#include "bloc/contact_page_client_action/client_card_model.h"

#include "app/app_logs.h"
#include "bloc/bloc.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "repositories/repository_list.h"
#include "repositories/telephony_data_store_repository.h"

ClientCardModel::ClientCardModel(QObject* parent) : QObject(parent) {}

QObject* ClientCardModel::contactBookBloc() const { return _book; }

void ClientCardModel::setContactBookBloc(QObject* b) {
  auto* machine = qobject_cast<bloc::BlocBase*>(b);
  if (_book == machine) return;
  if (_connection) QObject::disconnect(_connection);
  _book = machine;
  if (machine) _connection = connect(machine, &bloc::BlocBase::stateChanged, this, &ClientCardModel::onBookState);
  emit contactBookBlocChanged();
}

bool ClientCardModel::remove(qint64 id) {
  if (!_book || _book->isClosed() || _removing) return false;
  _removing = id;
  _sawLoading = false;
  emit removingChanged();
  // The book shows its loading state at once, then the book without the client, or its error.
  if (!_book->add(QStringLiteral("ContactBookMiniCrmRemoveContactEvent"), {{QStringLiteral("id"), QString::number(id)}})) {
    finish();
    return false;
  }
  onBookState();
  return true;
}

void ClientCardModel::onBookState() {
  if (!_removing || !_book) return;
  const QString name = _book->stateName();
  if (name == u"ContactBookLoadingState") {
    _sawLoading = true;
  } else if (name == u"ContactBookErrorState") {
    const auto* book = qobject_cast<ContactBookBloc*>(_book.data());
    const auto error = book ? book->stateAs<ContactBookErrorState>() : nullptr;
    const QString text = error ? error->message : QString();
    AppLogs::w(this, QStringLiteral("remove: the mini-CRM refused: ") + text);
    finish();
    emit removeFailed(text);
  } else if (name == u"ContactBookLoadedState" && _sawLoading) {
    const qint64 id = _removing;
    finish();
    RepositoryList::instance().telephonyDataStoreRepository().removeClient(id);
    emit removed();
  }
}

void ClientCardModel::finish() {
  _removing = 0;
  _sawLoading = false;
  emit removingChanged();
}
