/*
 * Turns the page's events into states: a load takes its client from the event, the mini-CRM or the
 * last one shown, the add and remove handlers rebuild that client, and a save sends the fields and
 * answers with the stored client. _shown ties them together: load, save, add and remove update it,
 * and a reload reads it to bring back directions not saved yet. _unshown is filled from the client
 * the repository returns and goes back with a save. Add, remove and the Save flag act only while a
 * Loaded state is current.
 */
#include "bloc/contact_page_client_action/contact_page_client_action_bloc.h"

#include <algorithm>

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "repositories/mini_crm_repository.h"

namespace {

// Rethrows the stored exception to choose the text by its type. ApiException is tried first, so
// its own message is used even where the std::exception handler would match too; what() is read as
// UTF-8, and anything else gives "Unknown error".
QString failureText(std::exception_ptr p) {
  try {
    std::rethrow_exception(p);
  } catch (const ApiException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("Unknown error");
}

// Directions made on the page that the stored client does not hold yet.
QList<ClientContact> unsavedDirections(const ClientContacts& shown, const ClientContacts& stored, ClientContactType type) {
  QList<ClientContact> out;
  const QList<ClientContact>& storedList = *stored.listOf(type);
  for (const ClientContact& c : *shown.listOf(type)) {
    // Only an entry marked new and without an iri counts as unsaved. The id check then keeps one
    // already in the target list from being added twice: shown 7 (with an iri) and 9 (new), stored
    // 7, gives just 9.
    if (!c.isNew || c.iri) continue;
    const bool known = std::any_of(storedList.begin(), storedList.end(), [&](const ClientContact& s) { return s.id == c.id; });
    if (!known) out << c;
  }
  return out;
}

}  // namespace

ContactPageClientActionBloc::ContactPageClientActionBloc(std::optional<qint64> contactId, EventsRepository& eventsRepository,
                                                         MiniCrmRepository& miniCrmRepository, QObject* parent)
    : AbstractEventsBloc(eventsRepository, std::make_shared<ContactPageClientActionLoadingState>(), parent),
      _contactId(contactId),
      _miniCrm(miniCrmRepository) {
  AppLogs::d(this, QStringLiteral("constructor"));
  // Registering the handlers loads nothing: the state stays Loading until the owner adds a Load
  // event.
  on<ContactPageClientActionLoadEvent>(&ContactPageClientActionBloc::_onLoad);
  on<ContactPageClientActionSaveEvent>(&ContactPageClientActionBloc::_onSave);
  on<ContactPageClientActionRemoveDirectionEvent>(&ContactPageClientActionBloc::_onRemoveDirection);
  on<ContactPageClientActionAddNewDirectionEvent>(&ContactPageClientActionBloc::_onAddNewDirection);
  on<ContactPageClientActionDisabledSaveBtnEvent>(&ContactPageClientActionBloc::_onDisabledSaveBtn);
}

void ContactPageClientActionBloc::close() {
  AppLogs::d(this, QStringLiteral("close"));
  AbstractEventsBloc::close();
}

void ContactPageClientActionBloc::onInternetOnline() {
  AbstractEventsBloc::onInternetOnline();
  // No client is passed, so this is a reload, and Save starts disabled; a closed bloc gets no
  // event.
  if (!isClosed()) add<ContactPageClientActionLoadEvent>(&_miniCrm, true, true);
}

QCoro::Task<> ContactPageClientActionBloc::_onLoad(std::shared_ptr<const ContactPageClientActionLoadEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral(" _onContactPageClientActionLoadedEvent"));
  const std::optional<Client> before = _shown;
  emitter(ContactPageClientActionLoadingState());
  Client client;
  // A client in the event wins over the id, so loading a template makes no request.
  if (e->client) {
    client = *e->client;
  } else if (_contactId) {
    try {
      MiniCrmRepository& repo = e->repository ? *e->repository : _miniCrm;
      client = co_await repo.getClientById(QString::number(*_contactId));
      _unshown = client.contactDirections.unshown;
    } catch (...) {
      const QString text = failureText(std::current_exception());
      AppLogs::e(this, QStringLiteral("_onContactPageClientActionLoadedEvent: ") + text);
      // _shown is left as it was, so a later reload can still restore the unsaved directions.
      emitter(ContactPageClientActionErrorState(text));
      co_return;
    }
  } else if (before) {
    // A client not stored yet has nothing to fetch: the page goes on with what it showed.
    client = *before;
  } else {
    emitter(ContactPageClientActionErrorState(QStringLiteral("No client to load")));
    co_return;
  }
  // Counted on the client as stored: the directions the page added and has not saved yet (a reload
  // puts them back below) do not make it full.
  const bool phonesFull = client.contactDirections.phones->size() >= 5;
  if (!e->client && before) {
    // Directions the user added and has not saved stay on the page.
    const ClientContacts& shown = before->contactDirections;
    // When the client came from _shown itself, its ids are all found in the target list and
    // nothing is appended.
    client.contactDirections.phones->append(unsavedDirections(shown, client.contactDirections, ClientContactType::phone));
    client.contactDirections.emails->append(unsavedDirections(shown, client.contactDirections, ClientContactType::email));
    client.contactDirections.messengers->append(
        unsavedDirections(shown, client.contactDirections, ClientContactType::messenger));
  }
  // Added after the phone count, so a client stored with 4 phones is not reported full when this
  // contact is the fifth.
  if (e->contact) client = Client::addNewContact(client, *e->contact, e->contact->type);
  _shown = client;
  emitter(ContactPageClientActionLoadedState(e->crmIntegrationExists, e->isDisabledSave, phonesFull, std::move(client)));
}

QCoro::Task<> ContactPageClientActionBloc::_onSave(std::shared_ptr<const ContactPageClientActionSaveEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactPageClientActionSaveEvent"));
  // loaded() points into the current state, which the Loading state replaces, so the form is
  // copied first for use after a failure.
  const std::optional<ContactPageClientActionLoadedState> before =
      loaded() ? std::optional<ContactPageClientActionLoadedState>(*loaded()) : std::nullopt;
  emitter(ContactPageClientActionLoadingState());
  try {
    const std::optional<QString> id = e->id ? std::optional<QString>(QString::number(*e->id)) : std::nullopt;
    // A save replaces the stored list: what the page does not show goes back untouched.
    QList<TextFieldData> fields = e->fields;
    if (id) {
      // With _unshown A and B and a field already carrying A, only B is appended, so a kept iri is
      // not sent twice.
      for (const QString& iri : _unshown) {
        const bool sent = std::any_of(fields.begin(), fields.end(), [&](const TextFieldData& f) { return f.iri == iri; });
        if (sent) continue;
        TextFieldData kept;
        kept.type = ClientContactType::unknown;
        kept.initialValue = QString();
        kept.iri = iri;
        fields << kept;
      }
    }
    Client saved = co_await _miniCrm.saveClient(fields, id, e->fullName);
    _unshown = saved.contactDirections.unshown;
    // A client just created gets its id here, so the next reload fetches it instead of falling
    // back on _shown.
    if (saved.id) _contactId = saved.id;
    _shown = saved;
    emitter(ContactPageClientActionSavedState(std::move(saved)));
  } catch (...) {
    const QString text = failureText(std::current_exception());
    AppLogs::e(this, QStringLiteral("_onContactPageClientActionSaveEvent: ") + text);
    emitter(ContactPageClientActionErrorState(text));
    // Nothing stored changed: the form comes back as the user left it, Save enabled, to try again.
    if (before && !emitter.isDone()) emitter(before->copyWith(before->client, false));
  }
}

QCoro::Task<> ContactPageClientActionBloc::_onRemoveDirection(
    std::shared_ptr<const ContactPageClientActionRemoveDirectionEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactPageClientActionRemoveDirectionEvent"));
  const auto* l = loaded();
  // Outside a Loaded state there is no client to change, and the event is dropped.
  if (!l) co_return;
  Client client = l->client.copyWith(ClientContacts::removeDirection(l->client.contactDirections, e->type, e->id));
  _shown = client;
  emitter(l->copyWith(std::move(client)));
}

QCoro::Task<> ContactPageClientActionBloc::_onAddNewDirection(
    std::shared_ptr<const ContactPageClientActionAddNewDirectionEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral(" _onContactPageClientActionAddNewDirectionEvent"));
  const auto* l = loaded();
  if (!l) co_return;
  const ClientContacts& d = l->client.contactDirections;
  QList<ClientContact> phones = *d.phones, emails = *d.emails, messengers = *d.messengers;
  // Whatever is neither phone nor email, unknown included, lands among the messengers.
  if (e->contact.type == ClientContactType::phone)
    phones << e->contact;
  else if (e->contact.type == ClientContactType::email)
    emails << e->contact;
  else
    messengers << e->contact;
  ClientContacts directions = ClientContacts::copyWith(phones, emails, messengers);
  // copyWith is given just the three lists, so the unshown directions are carried over by hand.
  directions.unshown = d.unshown;
  Client client = l->client.copyWith(std::move(directions));
  _shown = client;
  emitter(l->copyWith(std::move(client)));
}

QCoro::Task<> ContactPageClientActionBloc::_onDisabledSaveBtn(
    std::shared_ptr<const ContactPageClientActionDisabledSaveBtnEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral(" _onContactPageClientActionDisabledSaveBtnEvent"));
  const auto* l = loaded();
  if (!l) co_return;
  emitter(l->copyWith(l->client, e->isDisabled));
}
