/*
 * Carries the page's requests to its bloc as plain value objects, each naming in props() the
 * members that stand for its value. props() ties references to those members, so the tuple is only
 * good while the event lives.
 */
#pragma once
// The contact action page's events.
#include <QList>
#include <QString>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/client.h"

class MiniCrmRepository;

struct ContactPageClientActionEvent : AbstractEvent {};

// Opens a struct that passes its own name to ValueOf; the body in braces follows the macro.
#define VOXLINE_CONTACT_PAGE_EVENT(Name) struct Name : bloc::ValueOf<Name, ContactPageClientActionEvent>

// Neither client nor contact: a reload of what the page works on.
VOXLINE_CONTACT_PAGE_EVENT(ContactPageClientActionLoadEvent) {
  // The two flags come as disabled, then crm, the reverse of ContactPageClientActionLoadedState,
  // and swapping them still compiles.
  ContactPageClientActionLoadEvent(MiniCrmRepository* r, bool disabled, bool crm, std::optional<Client> c = std::nullopt,
                                   std::optional<ClientContact> contact = std::nullopt)
      : repository(r), isDisabledSave(disabled), crmIntegrationExists(crm), client(std::move(c)), contact(std::move(contact)) {}
  // Null makes the bloc use its own repository.
  MiniCrmRepository* repository;
  bool isDisabledSave;
  bool crmIntegrationExists;
  std::optional<Client> client;
  std::optional<ClientContact> contact;
  // repository is left out: loads that differ only there have the same props.
  auto props() const { return std::tie(isDisabledSave, crmIntegrationExists, client, contact); }
};

VOXLINE_CONTACT_PAGE_EVENT(ContactPageClientActionSaveEvent) {
  ContactPageClientActionSaveEvent(QList<TextFieldData> f, std::optional<qint64> i, QString n)
      : fields(std::move(f)), id(i), fullName(std::move(n)) {}
  QList<TextFieldData> fields;
  // Empty for a client not stored yet; the save then has no unshown directions to send back.
  std::optional<qint64> id;
  QString fullName;
  auto props() const { return std::tie(fields, id, fullName); }
};

VOXLINE_CONTACT_PAGE_EVENT(ContactPageClientActionRemoveDirectionEvent) {
  ContactPageClientActionRemoveDirectionEvent(qint64 i, ClientContactType t) : id(i), type(t) {}
  qint64 id;
  ClientContactType type;
  auto props() const { return std::tie(id, type); }
};

VOXLINE_CONTACT_PAGE_EVENT(ContactPageClientActionAddNewDirectionEvent) {
  explicit ContactPageClientActionAddNewDirectionEvent(ClientContact c) : contact(std::move(c)) {}
  ClientContact contact;
  auto props() const { return std::tie(contact); }
};

VOXLINE_CONTACT_PAGE_EVENT(ContactPageClientActionDisabledSaveBtnEvent) {
  explicit ContactPageClientActionDisabledSaveBtnEvent(bool d) : isDisabled(d) {}
  bool isDisabled;
  auto props() const { return std::tie(isDisabled); }
};
