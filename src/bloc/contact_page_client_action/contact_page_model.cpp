/*
 * Gives the QML page its properties and calls, and drives the bloc behind them. The bloc starts
 * once both the arguments and componentComplete() have arrived, in either order; after that
 * onState() turns its states into signals and direction rows. The form is split in two: the bloc's
 * Loaded state says which directions exist, while the editor holds their text and errors.
 * saveCheck() judges the two together and sends the Save flag back to the bloc.
 */
#include "bloc/contact_page_client_action/contact_page_model.h"

#include <QJSValue>

#include "app/app_logs.h"
#include "bloc/contact_page_client_action/contact_page_after_save.h"
#include "bloc/contact_page_client_action/contact_page_client_action_bloc.h"
#include "bloc/voip/voip_bloc.h"
#include "models/qml_values.h"
#include "repositories/repository_list.h"

namespace {

const QStringList kDirectionRoles{QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("name"),
                                  QStringLiteral("value"), QStringLiteral("isNew")};

// What QML hands over may hold script values: plain maps and lists from here on.
QVariant plain(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<QJSValue>()) return v.value<QJSValue>().toVariant();
  return v;
}

std::optional<ContactPageClientActionArgs> parseArguments(const QVariantMap& raw) {
  QVariantMap m;
  // Only the top level is unwrapped here; a missing flag or id reads as false or 0 below.
  for (auto it = raw.cbegin(); it != raw.cend(); ++it) m.insert(it.key(), plain(it.value()));
  const QString kind = m.value(QStringLiteral("kind")).toString();
  AbstractContactPageClientActionArgs base;
  base.crmIntegrationExists = m.value(QStringLiteral("crmIntegrationExists")).toBool();
  base.isDisabledSave = m.value(QStringLiteral("isDisabledSave")).toBool();
  base.parentBloc = m.value(QStringLiteral("parentBloc")).value<QObject*>();
  const qint64 contactId = m.value(QStringLiteral("contactId")).toLongLong();
  if (kind == u"add") {
    AddContactPageClientActionArgs a;
    static_cast<AbstractContactPageClientActionArgs&>(a) = base;
    a.contactId = contactId;
    a.contact = clientContactFromVariantMap(m.value(QStringLiteral("contact")).toMap());
    return a;
  }
  if (kind == u"edit") {
    EditContactPageClientActionArgs a;
    static_cast<AbstractContactPageClientActionArgs&>(a) = base;
    a.contactId = contactId;
    const QVariant number = m.value(QStringLiteral("number"));
    // A missing or null number stays absent, while an empty string is kept as a value.
    if (number.isValid() && !number.isNull()) a.number = number.toString();
    return a;
  }
  if (kind == u"create") {
    CreateContactPageClientActionArgs a;
    static_cast<AbstractContactPageClientActionArgs&>(a) = base;
    a.client = clientFromVariantMap(m.value(QStringLiteral("client")).toMap());
    return a;
  }
  return std::nullopt;
}

}  // namespace

ContactPageModel::ContactPageModel(QObject* parent)
    : QObject(parent),
      _phones(new KeyedListModel(kDirectionRoles, this)),
      _emails(new KeyedListModel(kDirectionRoles, this)),
      _messengers(new KeyedListModel(kDirectionRoles, this)) {}

ContactPageModel::~ContactPageModel() {
  // Its handlers may still await the mini-CRM: dispose() deletes it once they are done.
  if (_bloc) _bloc->dispose();
}

void ContactPageModel::setArguments(const QVariantMap& arguments) {
  if (_bloc) return;  // the page's arguments are its route's, once
  _arguments = arguments;
  _args = parseArguments(arguments);
  emit changed();
  // Arguments set before completion only wait here; componentComplete() starts the bloc then.
  if (_complete) start();
}

void ContactPageModel::componentComplete() {
  _complete = true;
  if (!_args) AppLogs::e(QStringLiteral("ContactPageClientActionView"), QStringLiteral("unknown kind of arguments"));
  // Does nothing when the arguments were not understood, and stateName() goes on answering
  // Loading.
  start();
}

void ContactPageModel::start() {
  if (_bloc || !_args) return;
  auto& repos = RepositoryList::instance();
  // Made without a parent: the destructor hands it to dispose() instead of Qt deleting it as a
  // child.
  _bloc = new ContactPageClientActionBloc(contactPageContactId(*_args), repos.eventsRepository(), repos.miniCrmRepository());
  // Connected before the event is added so that no change is missed; the call to onState() at the
  // end picks up the state already there.
  connect(_bloc, &bloc::BlocBase::stateChanged, this, &ContactPageModel::onState);
  _afterLoading = true;
  _bloc->add<ContactPageClientActionLoadEvent>(&repos.miniCrmRepository(), contactPageIsDisabledSave(*_args),
                                               contactPageBaseArgs(*_args).crmIntegrationExists, contactPageClient(*_args),
                                               contactPageContact(*_args));
  onState();
}

QString ContactPageModel::stateName() const { return _bloc ? _bloc->stateName() : QStringLiteral("ContactPageClientActionLoadingState"); }

QString ContactPageModel::errorMessage() const {
  const auto e = _bloc ? _bloc->stateAs<ContactPageClientActionErrorState>() : nullptr;
  return e ? e->message : QString();
}

bool ContactPageModel::saveEnabled() const {
  const auto* l = _bloc ? _bloc->loaded() : nullptr;
  return l && !l->isDisabledSaveBtn;
}

// Points into the bloc's current state, so it must not be kept past the next one.
const Client* ContactPageModel::shown() const {
  const auto* l = _bloc ? _bloc->loaded() : nullptr;
  return l ? &l->client : nullptr;
}

void ContactPageModel::onState() {
  if (!_bloc) return;
  if (_bloc->stateIs<ContactPageClientActionLoadingState>()) {
    _afterLoading = true;
  } else if (const auto* l = _bloc->loaded()) {
    // Both flags are read before they are cleared: fresh marks a Loaded state that comes straight
    // after Loading, afterFailedSave the one that follows a failed save.
    const bool fresh = _afterLoading;
    const bool afterFailedSave = _saving;
    _afterLoading = false;
    _saving = false;
    // Read before takeFullName() sets it: false on the first load, true on later ones.
    const bool reloaded = _editor.fullNameMade;
    if (!_editor.fullNameMade) {
      _editor.takeFullName(l->client);
      emit fullNameChanged();
    }
    // Records come before rows, so a new row's fieldText() finds its text.
    _editor.sync(l->client);
    showDirections();
    // Once per load, not with every change of the loaded state.
    if (fresh && !afterFailedSave && l->phonesFull && std::holds_alternative<AddContactPageClientActionArgs>(*_args))
      emit phonesLimitReached();
    // A reload keeps what was typed: Save follows that text, not the reload's flag.
    if (fresh && reloaded && !afterFailedSave) saveCheck();
  } else if (const auto e = _bloc->stateAs<ContactPageClientActionErrorState>()) {
    _afterLoading = false;
    // _saving stays set here, so the Loaded state that follows is known as the form returning and
    // skips the checks of a normal load.
    if (_saving) {
      // The form comes back with the next state; the page says what failed.
      emit saveFailed(e->message);
      return;
    }
    emit failed(e->message);
  } else if (const auto s = _bloc->stateAs<ContactPageClientActionSavedState>()) {
    _afterLoading = false;
    _saving = false;
    // afterSave() and saved() run for the first Saved state only; its early return keeps changed()
    // from being emitted twice.
    if (!_savedHandled) {
      _savedHandled = true;
      const bool closeOpener = contact_page::afterSave(*_args, s->client, dynamic_cast<VoIPBloc*>(_voip.data()),
                                                       RepositoryList::instance().telephonyDataStoreRepository());
      emit changed();
      emit saved(closeOpener);
      return;
    }
  }
  emit changed();
}

void ContactPageModel::showDirections() {
  const Client* c = shown();
  if (!c) return;
  // Rows are keyed by the direction id in decimal: 42 becomes "42".
  auto key = [](const ClientContact& d) { return QString::number(d.id); };
  _phones->setRows(KeyedListModel::rowsOf(*c->contactDirections.phones, key));
  _emails->setRows(KeyedListModel::rowsOf(*c->contactDirections.emails, key));
  _messengers->setRows(KeyedListModel::rowsOf(*c->contactDirections.messengers, key));
}

void ContactPageModel::saveCheck(bool forced) {
  const auto* l = _bloc ? _bloc->loaded() : nullptr;
  if (!l) return;
  const bool disabled = _editor.isSaveDisabled(l->client, forced);
  // Comparing with the current flag keeps an unchanged answer from causing another event.
  if (disabled != l->isDisabledSaveBtn) _bloc->add<ContactPageClientActionDisabledSaveBtnEvent>(disabled);
}

QString ContactPageModel::setFullName(const QString& text) {
  _editor.fullName = text;
  _fullNameError = contact_page::fullNameError(text).value_or(QString());
  saveCheck();
  emit fullNameChanged();
  emit changed();
  return _fullNameError;
}

QString ContactPageModel::validate(qint64 id, const QString& text) {
  const QString error = _editor.validate(id, text).value_or(QString());
  // Valid text stores an empty string, the same as fieldError() gives for an id never validated.
  _fieldErrors.insert(id, error);
  saveCheck();
  return error;
}

QString ContactPageModel::fieldText(qint64 id) const {
  for (const TextFieldData& f : _editor.fields())
    if (f.id == id) return f.controller->text;
  return {};
}

QString ContactPageModel::fieldError(qint64 id) const { return _fieldErrors.value(id); }

qint64 ContactPageModel::addDirection(const QString& typeName) {
  const Client* c = shown();
  const auto type = clientContactTypeFromName(typeName);
  // 0 tells the caller that nothing was added; ids made by the editor are never 0.
  if (!c || !type || *type == ClientContactType::unknown) return 0;
  // Counts the directions shown, saved or not: 3 stored and 2 just added refuse another of that
  // type.
  if (c->contactDirections.listOf(*type)->size() >= contact_page::kDirectionsLimit) return 0;
  const ClientContact d = _editor.addDirection(*type);
  _bloc->add<ContactPageClientActionAddNewDirectionEvent>(d);
  // Save waits until the new field is filled.
  saveCheck(true);
  return d.id;
}

void ContactPageModel::removeDirection(qint64 id, const QString& typeName) {
  if (!_bloc) return;
  _bloc->add<ContactPageClientActionRemoveDirectionEvent>(
      id, clientContactTypeFromName(typeName).value_or(ClientContactType::unknown));
  // The record goes before the check, so the field stops counting for Save even while the state
  // still holds its direction.
  _editor.removeDirection(id);
  _fieldErrors.remove(id);
  saveCheck();
}

void ContactPageModel::save() {
  const Client* c = shown();
  if (!c || !saveEnabled()) return;
  // Set before the event is added, so that a failure is reported through saveFailed() and not
  // failed().
  _saving = true;
  _bloc->add<ContactPageClientActionSaveEvent>(_editor.fieldsForSave(*c), c->id, _editor.fullName);
}

void ContactPageModel::reload() {
  if (!_bloc) return;
  // Save arrives disabled, and onState() then runs saveCheck(): with a name and valid fields the
  // flag goes from true back to false.
  _bloc->add<ContactPageClientActionLoadEvent>(&RepositoryList::instance().miniCrmRepository(), true, true);
}

#include "moc_contact_page_model.cpp"
