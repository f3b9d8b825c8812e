/*
 * Reads client records from the service's answers and prepares edited ones for saving. Strictness
 * differs by part: a contact direction that does not read is skipped, while a bad organization or
 * a bad required field rejects the whole client. The editing functions return changed copies and
 * rely on ClientContacts copying its lists, not sharing them. TextFieldData::toJson then turns
 * each edited row into its save entry.
 */
#include "models/client.h"

#include "models/answer_fields.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

QString clientContactTypeName(ClientContactType type) {
  switch (type) {
    case ClientContactType::phone: return QStringLiteral("phone");
    case ClientContactType::email: return QStringLiteral("email");
    case ClientContactType::messenger: return QStringLiteral("messenger");
    case ClientContactType::unknown: return QStringLiteral("unknown");
  }
  return QStringLiteral("unknown");
}

// Compares against clientContactTypeName, so "Phone" gives phone and "fax" gives none. The text
// "unknown" is a match of its own, not a failure. A new enumerator has to be added to the loop's
// list to be found.
std::optional<ClientContactType> clientContactTypeFromName(const QString& name) {
  const QString n = name.toLower();
  for (auto t : {ClientContactType::phone, ClientContactType::email, ClientContactType::messenger, ClientContactType::unknown})
    if (n == clientContactTypeName(t)) return t;
  return std::nullopt;
}

QDebug operator<<(QDebug d, ClientContactType type) {
  // Restores the stream's quoting and spacing settings on return, so the caller's later output
  // keeps its format.
  QDebugStateSaver saver(d);
  d.noquote().nospace() << "ClientContactType." << clientContactTypeName(type);
  return d;
}

ClientContact ClientContact::fromJson(const Json& json) {
  af::object(json);
  ClientContact c;
  c.iri = af::optionalText(json, "@id");
  c.id = af::integer(json, "id");
  const auto type = clientContactTypeFromName(af::text(json, "type"));
  if (!type) throw TypeError::subtype(QStringLiteral("String"), QStringLiteral("ClientContactType"));
  c.type = *type;
  c.name = af::text(json, "name");
  c.value = af::text(json, "value");
  // Read and not kept.
  af::optionalText(json, "@type");
  // These reads still check their values: a "deleted" of 1 is not a boolean, so it throws and the
  // direction is rejected.
  af::booleanOr(json, "deleted", false);
  return c;
}

// Every type other than phone and email gets the messenger list, unknown included. That is why
// fromJson and removeDirection test for unknown before they call this.
ClientContacts::List& ClientContacts::listOf(ClientContactType type) {
  switch (type) {
    case ClientContactType::phone: return phones;
    case ClientContactType::email: return emails;
    default: return messengers;
  }
}

ClientContacts ClientContacts::fromJson(const Json& list) {
  ClientContacts out;
  if (!list.is_array() && !list.is_object()) af::mismatch(&list, "List<dynamic>");
  qsizetype index = 0;
  for (const Json& item : list) {
    try {
      // Take a phone followed by a "fax" with "@id" "/d/7". The first joins phones; the second
      // throws, is logged at position 1, and "/d/7" goes to unshown.
      const ClientContact c = ClientContact::fromJson(item);
      if (c.type != ClientContactType::unknown) out.listOf(c.type)->append(c);
      else if (c.iri) out.unshown << *c.iri;
    } catch (const std::exception& e) {
      af::logSkipped("ClientContacts", index, QString::fromUtf8(e.what()));
      // Kept by its address, when it has one, so that a save leaves it stored.
      if (item.is_object() && item.contains("@id") && item["@id"].is_string())
        out.unshown << QString::fromStdString(item["@id"].get<std::string>());
    }
    // Advances for skipped elements too, so a logged position matches the element's place in the
    // list.
    ++index;
  }
  return out;
}

ClientContacts ClientContacts::copyWith(QList<ClientContact> phones, QList<ClientContact> emails, QList<ClientContact> messengers) {
  ClientContacts out;
  *out.phones = std::move(phones);
  *out.emails = std::move(emails);
  *out.messengers = std::move(messengers);
  return out;
}

ClientContacts ClientContacts::removeDirection(const ClientContacts& contacts, ClientContactType type, qint64 id) {
  ClientContacts out = copyWith(*contacts.phones, *contacts.emails, *contacts.messengers);
  // copyWith fills only the three lists. Without this line the hidden directions would be lost,
  // and a later save would drop them.
  out.unshown = contacts.unshown;
  if (type == ClientContactType::unknown) return out;
  // Only the list of the given type is searched, so an equal id in another list stays. When no id
  // matches, the result is an unchanged copy.
  out.listOf(type)->removeIf([id](const ClientContact& c) { return c.id == id; });
  return out;
}

Organization Organization::fromJson(const Json& json) {
  af::object(json);
  Organization o;
  o.ldType = af::text(json, "@type");
  o.iri = af::text(json, "@id");
  o.id = af::integer(json, "id");
  o.projectId = af::integer(json, "projectId");
  o.name = af::text(json, "name");
  o.deleted = af::boolean(json, "deleted");
  af::optionalText(json, "externalId");
  af::optionalText(json, "origin");
  return o;
}

Organizations Organizations::fromJson(const Json& list) {
  if (!list.is_array()) af::mismatch(&list, "List<dynamic>");
  Organizations out;
  // Nothing is caught here, so one unreadable organization fails the whole list and the client
  // that holds it.
  for (const Json& item : list) out.items.append(Organization::fromJson(item));
  return out;
}

QString Organizations::getNames() const {
  QStringList names;
  for (const auto& o : items) names << o.name;
  return names.join(QStringLiteral(", "));
}

Client Client::fromJson(const Json& json) {
  af::object(json);
  Client c;
  c.iri = af::text(json, "@id");
  c.ldType = af::text(json, "@type");
  // May be missing or null, unlike projectId, which must be an integer.
  c.id = af::optionalInteger(json, "id");
  c.projectId = af::integer(json, "projectId");
  c.fullName = af::text(json, "fullName");
  c.contactLink = af::optionalText(json, "contactLink");
  c.leadLink = af::optionalText(json, "leadLink");
  c.dealLink = af::optionalText(json, "dealLink");
  c.responsible = af::optionalText(json, "responsible");
  c.externalId = af::optionalText(json, "externalId");
  c.leadId = af::optionalText(json, "leadId");
  c.staffId = af::optionalText(json, "staffId");
  c.googleClientId = af::optionalText(json, "googleClientId");
  c.origin = af::optionalText(json, "origin");
  c.syncedAt = af::optionalText(json, "syncedAt");
  c.contactDirections = ClientContacts::fromJson(af::list(json, "contactDirections"));
  c.organizations = Organizations::fromJson(af::list(json, "organizations"));
  return c;
}

// A phone wins over an email. A client with only messengers has no main contact, in step with
// hasMainContact.
std::optional<ClientContact> Client::mainContact() const {
  if (hasPhone()) return contactDirections.phones->first();
  if (hasEmail()) return contactDirections.emails->first();
  return std::nullopt;
}

std::optional<ClientContact> Client::getMainPhone() const {
  if (hasPhone()) return contactDirections.phones->first();
  return std::nullopt;
}

Client Client::copyWith(ClientContacts directions) const {
  Client c = *this;
  c.contactDirections = std::move(directions);
  return c;
}

Client Client::newClientFromTemplate(const ClientContact& contact, const QString& fullName,
                                     const std::optional<QString>& googleClientId, qint64 projectId) {
  Client c;
  c.projectId = projectId;
  c.fullName = fullName;
  c.googleClientId = googleClientId;
  // The links become empty texts, not absent ones. The two differ in Client's equality, which
  // compares the optionals.
  c.contactLink = QString();
  c.leadLink = QString();
  c.dealLink = QString();
  c.contactDirections.listOf(contact.type)->append(contact);
  return c;
}

Client Client::addNewContact(const Client& client, const ClientContact& contact, ClientContactType type) {
  Client c = client;  // copies the lists
  auto& list = c.contactDirections.listOf(type);
  // With five entries already present the contact is dropped without an error, and the caller gets
  // an equal copy back.
  if (list->size() < 5) list->append(contact);
  return c;
}

Json TextFieldData::toJson() const {
  Json j = Json::object();
  const QString value = controller ? controller->text : QString();
  // An unchanged stored text is left out. With an initial value of "123", the text "123" sends
  // only "@id", while "124" sends "value" as well. A new row sends its value even when it is
  // empty.
  if (isNew || !initialValue || value != *initialValue) j["value"] = value.toStdString();
  if (isNew) j["name"] = name.toStdString();
  if (!isNew && iri) {
    j["@id"] = iri->toStdString();
    return j;
  }
  j["@type"] = "ContactDirections";
  j["type"] = clientContactTypeName(type).toStdString();
  return j;
}
