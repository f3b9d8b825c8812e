#pragma once
// The mini-CRM's records: a client ("contact") with its contact directions and
// organizations, one page set of clients, and the edit-form record of one
// direction with the JSON entry that a save sends for it.
#include <QDebug>
#include <QList>
#include <QStringList>
#include <QString>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

enum class ClientContactType { phone, email, messenger, unknown };
QString clientContactTypeName(ClientContactType type);  // "phone", ...
// The type's name matched after lower-casing; none for any other text.
std::optional<ClientContactType> clientContactTypeFromName(const QString& name);
QDebug operator<<(QDebug d, ClientContactType type);  // "ClientContactType.phone"

struct ClientContact {
  std::optional<QString> iri;  // absent for a direction not stored yet
  qint64 id = 0;
  ClientContactType type = ClientContactType::phone;
  QString name;
  QString value;
  bool isNew = false;

  // Throws TypeError when a key is missing or of another type, or the type is unknown.
  static ClientContact fromJson(const nlohmann::ordered_json& json);
  bool operator==(const ClientContact& o) const {
    return type == o.type && name == o.name && value == o.value && id == o.id;
  }
};

// The three direction lists. A copy gets lists of its own: a direction added
// to an editor's client never shows on the record it was copied from.
struct ClientContacts {
  using List = std::shared_ptr<QList<ClientContact>>;
  List phones = std::make_shared<QList<ClientContact>>();
  List emails = std::make_shared<QList<ClientContact>>();
  List messengers = std::make_shared<QList<ClientContact>>();
  // The addresses ("@id") of the stored directions that are not shown: typed
  // "unknown", or not readable (a type such as "fax", a missing name). A save
  // sends them back as they are, since it replaces the whole list.
  QStringList unshown;

  ClientContacts() = default;
  ClientContacts(const ClientContacts& o)
      : phones(std::make_shared<QList<ClientContact>>(*o.phones)),
        emails(std::make_shared<QList<ClientContact>>(*o.emails)),
        messengers(std::make_shared<QList<ClientContact>>(*o.messengers)),
        unshown(o.unshown) {}
  ClientContacts& operator=(const ClientContacts& o) {
    if (this != &o) *this = ClientContacts(o);
    return *this;
  }
  ClientContacts(ClientContacts&&) = default;
  ClientContacts& operator=(ClientContacts&&) = default;

  // Elements typed "unknown" are not shown; an element that does not read (an
  // unknown type among them) is skipped and logged, the others are kept. The
  // addresses of both go to `unshown`.
  static ClientContacts fromJson(const nlohmann::ordered_json& list);
  static ClientContacts empty() { return {}; }
  static ClientContacts copyWith(QList<ClientContact> phones, QList<ClientContact> emails, QList<ClientContact> messengers);
  // Copies of the three lists without the entries of `type` whose id is `id`.
  static ClientContacts removeDirection(const ClientContacts& contacts, ClientContactType type, qint64 id);
  List& listOf(ClientContactType type);
  const List& listOf(ClientContactType type) const { return const_cast<ClientContacts*>(this)->listOf(type); }
  bool operator==(const ClientContacts& o) const { return *phones == *o.phones && *emails == *o.emails && *messengers == *o.messengers; }
};

struct Organization {
  QString ldType;
  QString iri;
  qint64 id = 0;
  qint64 projectId = 0;
  QString name;
  bool deleted = false;

  static Organization fromJson(const nlohmann::ordered_json& json);
  bool operator==(const Organization& o) const {
    return ldType == o.ldType && projectId == o.projectId && iri == o.iri && id == o.id && name == o.name && deleted == o.deleted;
  }
};

struct Organizations {
  QList<Organization> items;
  static Organizations fromJson(const nlohmann::ordered_json& list);
  // The names joined with ", " in list order.
  QString getNames() const;
  bool operator==(const Organizations&) const = default;
};

struct Client {
  QString iri;
  QString ldType;
  std::optional<qint64> id;
  qint64 projectId = 0;
  QString fullName;
  std::optional<QString> contactLink;
  std::optional<QString> leadLink;
  std::optional<QString> dealLink;
  std::optional<QString> responsible;
  std::optional<QString> externalId;
  std::optional<QString> leadId;
  std::optional<QString> staffId;
  std::optional<QString> googleClientId;  // the visitor id in the site analytics
  std::optional<QString> origin;
  std::optional<QString> syncedAt;
  ClientContacts contactDirections;
  Organizations organizations;

  static Client fromJson(const nlohmann::ordered_json& json);

  bool hasPhone() const { return !contactDirections.phones->isEmpty(); }
  bool hasEmail() const { return !contactDirections.emails->isEmpty(); }
  bool hasMessenger() const { return !contactDirections.messengers->isEmpty(); }
  bool hasMainContact() const { return hasPhone() || hasEmail(); }
  bool hasAnyContact() const { return hasMainContact() || hasMessenger(); }
  std::optional<ClientContact> mainContact() const;
  std::optional<ClientContact> getMainPhone() const;

  Client copyWith(ClientContacts directions) const;
  static Client newClientFromTemplate(const ClientContact& contact, const QString& fullName,
                                      const std::optional<QString>& googleClientId, qint64 projectId);
  // Appends to a copy of the list of `type` while it holds fewer than 5
  // entries; `client` stays as it was.
  static Client addNewContact(const Client& client, const ClientContact& contact, ClientContactType type);

  bool operator==(const Client&) const = default;
};

// The mini-CRM clients shown so far; more pages exist while currentPage < nextPage.
struct ClientsData {
  static constexpr int kPageSize = 50;
  QList<Client> clients;
  qint64 totalItems = 0;
  qint64 currentPage = 1;
  qint64 nextPage = 1;

  bool hasMore() const { return currentPage < nextPage; }
  ClientsData copyWith(QList<Client> other) const { return {std::move(other), totalItems, currentPage, nextPage}; }
  bool operator==(const ClientsData& o) const {
    return currentPage == o.currentPage && nextPage == o.nextPage && clients == o.clients && totalItems == o.totalItems;
  }
};

// The text of one form field; the form and its record share it.
struct TextController {
  QString text;
};

// One direction being edited on the client page.
struct TextFieldData {
  std::shared_ptr<TextController> controller = std::make_shared<TextController>();
  qint64 id = 0;
  ClientContactType type = ClientContactType::phone;
  QString name;
  bool isNew = false;
  bool hasError = false;
  std::optional<QString> initialValue;
  std::optional<QString> iri;

  // The "contactDirections" entry of a save: {"@id"} for an untouched stored
  // direction, {"value", "@id"} for an edited one, {"value", "name", "@type",
  // "type"} for a new one.
  nlohmann::ordered_json toJson() const;
  bool operator==(const TextFieldData& o) const {
    return controller == o.controller && id == o.id && type == o.type && name == o.name && isNew == o.isNew && hasError == o.hasError;
  }
};

struct DeleteDirection {
  qint64 id = 0;
  ClientContactType type = ClientContactType::phone;
  bool operator==(const DeleteDirection&) const = default;
};
