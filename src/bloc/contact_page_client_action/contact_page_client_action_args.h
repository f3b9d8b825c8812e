#pragma once
// The three ways the contact action page is opened, and what the page derives
// from each: the client id it works on, the template or new direction it
// starts from, and the number the opening screen was handling.
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <variant>

#include "models/client.h"

struct AbstractContactPageClientActionArgs {
  bool crmIntegrationExists = false;
  bool isDisabledSave = false;
  QPointer<QObject> parentBloc;  // the opening screen's state machine, or none

  bool baseEquals(const AbstractContactPageClientActionArgs& o) const {
    return crmIntegrationExists == o.crmIntegrationExists && isDisabledSave == o.isDisabledSave &&
           parentBloc.data() == o.parentBloc.data();
  }
};

// Adds `contact` (a new direction) to the stored client `contactId`.
struct AddContactPageClientActionArgs : AbstractContactPageClientActionArgs {
  qint64 contactId = 0;
  ClientContact contact;
  bool operator==(const AddContactPageClientActionArgs& o) const {
    return baseEquals(o) && contactId == o.contactId && contact == o.contact;
  }
};

struct EditContactPageClientActionArgs : AbstractContactPageClientActionArgs {
  qint64 contactId = 0;
  std::optional<QString> number;  // not part of equality
  bool operator==(const EditContactPageClientActionArgs& o) const { return baseEquals(o) && contactId == o.contactId; }
};

// `client` is the template of the client to be created (Client::newClientFromTemplate).
struct CreateContactPageClientActionArgs : AbstractContactPageClientActionArgs {
  Client client;
  bool operator==(const CreateContactPageClientActionArgs& o) const { return baseEquals(o); }
};

using ContactPageClientActionArgs =
    std::variant<AddContactPageClientActionArgs, EditContactPageClientActionArgs, CreateContactPageClientActionArgs>;

const AbstractContactPageClientActionArgs& contactPageBaseArgs(const ContactPageClientActionArgs& args);
std::optional<qint64> contactPageContactId(const ContactPageClientActionArgs& args);
std::optional<Client> contactPageClient(const ContactPageClientActionArgs& args);
std::optional<ClientContact> contactPageContact(const ContactPageClientActionArgs& args);
bool contactPageIsDisabledSave(const ContactPageClientActionArgs& args);
// Create pages log an error and give none when the template has no phone.
std::optional<QString> contactPageNumber(const ContactPageClientActionArgs& args);
bool contactPageIsCreate(const ContactPageClientActionArgs& args);
