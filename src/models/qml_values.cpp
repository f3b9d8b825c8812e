/*
 * Flattens model records into QVariantMap values with fixed string keys, and rebuilds clients,
 * contacts and organizations from such maps. Nested records and lists are converted along with
 * their owner, optional values pass through shared helpers, and results of model methods are
 * stored beside the raw fields. A map is therefore a snapshot: later changes to the record do not
 * reach it. On the way back only the raw fields are read, and the derived entries are ignored. The
 * key strings tie both directions together, so a key renamed on one side alone silently reads back
 * as a default.
 */
#include "models/qml_values.h"

using qml_values::list;
using qml_values::optional;
using qml_values::optionalRecord;

// The type travels as its name rather than its enum number, and clientContactFromVariantMap turns
// that name back into the enum.
QVariantMap toVariantMap(const ClientContact& r) {
  return {{QStringLiteral("iri"), optional(r.iri)},
          {QStringLiteral("id"), r.id},
          {QStringLiteral("type"), clientContactTypeName(r.type)},
          {QStringLiteral("name"), r.name},
          {QStringLiteral("value"), r.value},
          {QStringLiteral("isNew"), r.isNew}};
}

// All six entries are raw fields, and organizationFromVariantMap reads each of them back under the
// same key.
QVariantMap toVariantMap(const Organization& r) {
  return {{QStringLiteral("ldType"), r.ldType},       {QStringLiteral("iri"), r.iri},
          {QStringLiteral("id"), r.id},               {QStringLiteral("projectId"), r.projectId},
          {QStringLiteral("name"), r.name},           {QStringLiteral("deleted"), r.deleted}};
}

// Entries up to "organizations" are stored data that clientFromVariantMap reads back. From
// "organizationsNames" on they are computed from the record at this moment, so editing them in the
// map has no effect on a rebuilt client. The three contact lists are dereferenced without a check
// and must be set before the call.
QVariantMap toVariantMap(const Client& r) {
  return {{QStringLiteral("iri"), r.iri},
          {QStringLiteral("ldType"), r.ldType},
          {QStringLiteral("id"), optional(r.id)},
          {QStringLiteral("projectId"), r.projectId},
          {QStringLiteral("fullName"), r.fullName},
          {QStringLiteral("contactLink"), optional(r.contactLink)},
          {QStringLiteral("leadLink"), optional(r.leadLink)},
          {QStringLiteral("dealLink"), optional(r.dealLink)},
          {QStringLiteral("responsible"), optional(r.responsible)},
          {QStringLiteral("externalId"), optional(r.externalId)},
          {QStringLiteral("leadId"), optional(r.leadId)},
          {QStringLiteral("staffId"), optional(r.staffId)},
          {QStringLiteral("googleClientId"), optional(r.googleClientId)},
          {QStringLiteral("origin"), optional(r.origin)},
          {QStringLiteral("syncedAt"), optional(r.syncedAt)},
          {QStringLiteral("phones"), list(*r.contactDirections.phones)},
          {QStringLiteral("emails"), list(*r.contactDirections.emails)},
          {QStringLiteral("messengers"), list(*r.contactDirections.messengers)},
          {QStringLiteral("organizations"), list(r.organizations.items)},
          {QStringLiteral("organizationsNames"), r.organizations.getNames()},
          {QStringLiteral("hasPhone"), r.hasPhone()},
          {QStringLiteral("hasEmail"), r.hasEmail()},
          {QStringLiteral("hasMessenger"), r.hasMessenger()},
          {QStringLiteral("hasMainContact"), r.hasMainContact()},
          {QStringLiteral("hasAnyContact"), r.hasAnyContact()},
          {QStringLiteral("mainContact"), optionalRecord(r.mainContact())},
          {QStringLiteral("mainPhone"), optionalRecord(r.getMainPhone())}};
}

namespace {
// A missing key gives an invalid QVariant and a null from QML gives a null one; both become
// nullopt. An empty but non-null text stays a set value, so "no link" and "empty link" remain
// distinct.
std::optional<QString> optionalText(const QVariantMap& m, const char* key) {
  const QVariant v = m.value(QString::fromLatin1(key));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toString();
}
// Keeps the order of the entries and any duplicates. A missing or non-list value converts to an
// empty list, so the result is then empty rather than an error.
QList<ClientContact> contactsFrom(const QVariant& v) {
  QList<ClientContact> out;
  for (const QVariant& e : v.toList()) out << clientContactFromVariantMap(e.toMap());
  return out;
}
}  // namespace

// Does not fail on incomplete input: a missing id reads as 0, a missing flag as false and a
// missing text as empty. Callers that need a real contact must check for these defaults
// themselves.
ClientContact clientContactFromVariantMap(const QVariantMap& m) {
  ClientContact c;
  c.iri = optionalText(m, "iri");
  c.id = m.value(QStringLiteral("id")).toLongLong();
  // A type name that is not recognised becomes unknown, so the contact is kept instead of being
  // dropped.
  c.type = clientContactTypeFromName(m.value(QStringLiteral("type")).toString()).value_or(ClientContactType::unknown);
  c.name = m.value(QStringLiteral("name")).toString();
  c.value = m.value(QStringLiteral("value")).toString();
  c.isNew = m.value(QStringLiteral("isNew")).toBool();
  return c;
}

// Absent keys fall back to empty text, 0 or false, as QVariant conversions do, so an empty map
// still yields an Organization.
Organization organizationFromVariantMap(const QVariantMap& m) {
  Organization o;
  o.ldType = m.value(QStringLiteral("ldType")).toString();
  o.iri = m.value(QStringLiteral("iri")).toString();
  o.id = m.value(QStringLiteral("id")).toLongLong();
  o.projectId = m.value(QStringLiteral("projectId")).toLongLong();
  o.name = m.value(QStringLiteral("name")).toString();
  o.deleted = m.value(QStringLiteral("deleted")).toBool();
  return o;
}

// The reverse of toVariantMap(const Client&). Required fields fall back to the QVariant default
// when absent, while optional ones stay unset. A new stored field has to be added in both
// functions, or it is lost when a client goes to the map and back.
Client clientFromVariantMap(const QVariantMap& m) {
  Client c;
  c.iri = m.value(QStringLiteral("iri")).toString();
  c.ldType = m.value(QStringLiteral("ldType")).toString();
  const QVariant id = m.value(QStringLiteral("id"));
  // toLongLong() on a missing value gives 0, which would turn a client without an id into one with
  // id 0. The check leaves the id unset instead.
  if (id.isValid() && !id.isNull()) c.id = id.toLongLong();
  c.projectId = m.value(QStringLiteral("projectId")).toLongLong();
  c.fullName = m.value(QStringLiteral("fullName")).toString();
  c.contactLink = optionalText(m, "contactLink");
  c.leadLink = optionalText(m, "leadLink");
  c.dealLink = optionalText(m, "dealLink");
  c.responsible = optionalText(m, "responsible");
  c.externalId = optionalText(m, "externalId");
  c.leadId = optionalText(m, "leadId");
  c.staffId = optionalText(m, "staffId");
  c.googleClientId = optionalText(m, "googleClientId");
  c.origin = optionalText(m, "origin");
  c.syncedAt = optionalText(m, "syncedAt");
  // The arguments are phones, emails and messengers, in that order. All three have the same type,
  // so the compiler would accept them swapped and the contacts would land in the wrong group.
  c.contactDirections = ClientContacts::copyWith(contactsFrom(m.value(QStringLiteral("phones"))),
                                                 contactsFrom(m.value(QStringLiteral("emails"))),
                                                 contactsFrom(m.value(QStringLiteral("messengers"))));
  // Appends in map order; a missing or non-list value adds nothing.
  for (const QVariant& o : m.value(QStringLiteral("organizations")).toList())
    c.organizations.items << organizationFromVariantMap(o.toMap());
  return c;
}

// The contact type is given as its name, so readers of the map do not depend on the enum's
// numbering.
QVariantMap toVariantMap(const EmployeeContact& r) {
  return {{QStringLiteral("direction"), r.direction}, {QStringLiteral("type"), employeeContactTypeName(r.type)}};
}

// The status appears twice, as the text "online" or "offline" and as a boolean, both taken from
// one comparison so that they cannot disagree. Any status other than online reads as offline. Main
// and additional directions stay in separate lists.
QVariantMap toVariantMap(const Employee& r) {
  const bool online = r.status == EmployeeStatus::online;
  return {{QStringLiteral("staffId"), r.staffId},
          {QStringLiteral("status"), online ? QStringLiteral("online") : QStringLiteral("offline")},
          {QStringLiteral("online"), online},
          {QStringLiteral("fio"), r.fio},
          {QStringLiteral("email"), r.email},
          {QStringLiteral("lumoId"), optional(r.lumoId)},
          {QStringLiteral("extensionNumber"), r.extensionNumber},
          {QStringLiteral("mainDirections"), list(r.directions.main)},
          {QStringLiteral("additionalDirections"), list(r.directions.additional)},
          {QStringLiteral("departments"), r.departments},
          {QStringLiteral("isMe"), r.isMe},
          {QStringLiteral("initials"), r.initials()}};
}

// The initials are computed by the record when the map is built; the other entries are its stored
// fields.
QVariantMap toVariantMap(const Department& r) {
  return {{QStringLiteral("id"), r.id},
          {QStringLiteral("name"), r.name},
          {QStringLiteral("projectId"), r.projectId},
          {QStringLiteral("extensionNumber"), r.extensionNumber},
          {QStringLiteral("initials"), r.initials()}};
}

namespace {
// The part common to MyCall and MissedCall; their overloads add their own entries to it. Note the
// naming: "rawCallType" holds the callType field, while "callType" holds the result of
// getCallType(). The number and time entries that come from getters sit beside the raw caller, dst
// and calldate.
QVariantMap callForm(const CallAbstract& r) {
  return {{QStringLiteral("clientId"), r.clientId},
          {QStringLiteral("calldate"), r.calldate},
          {QStringLiteral("caller"), r.caller},
          {QStringLiteral("dst"), r.dst},
          {QStringLiteral("rawCallType"), r.callType},
          {QStringLiteral("disposition"), r.disposition},
          {QStringLiteral("clientName"), r.clientName},
          {QStringLiteral("zvotlContactId"), optional(r.zvotlContactId)},
          {QStringLiteral("callType"), r.getCallType()},
          {QStringLiteral("callerNumber"), r.getCallerNumber()},
          {QStringLiteral("clearedPhoneNumber"), r.getClearedPhoneNumber()},
          {QStringLiteral("formattedCallerNumber"), r.getFormattedCallerNumber()},
          {QStringLiteral("callTime"), r.getCallTime()}};
}
}  // namespace

// insert() replaces the value of an existing key, so the entries added here must not reuse a key
// of callForm(). "billsec" is the stored field and "duration" is what getDuration() returns.
QVariantMap toVariantMap(const MyCall& r) {
  QVariantMap m = callForm(r);
  m.insert(QStringLiteral("billsec"), r.billsec);
  m.insert(QStringLiteral("duration"), r.getDuration());
  m.insert(QStringLiteral("isInternal"), r.isInternal());
  m.insert(QStringLiteral("isNotSuccessFullCall"), r.isNotSuccessFullCall());
  return m;
}

// Adds only the scheme name to the shared form; "billsec" and "duration" are absent from the map
// of a missed call.
QVariantMap toVariantMap(const MissedCall& r) {
  QVariantMap m = callForm(r);
  m.insert(QStringLiteral("schemeName"), r.schemeName);
  return m;
}

// "sessionDuration" is the stored field and "duration" the result of getDuration(), so the two
// keys are not interchangeable.
QVariantMap toVariantMap(const ClientOnSite& r) {
  return {{QStringLiteral("name"), r.name},
          {QStringLiteral("userfield"), r.userfield},
          {QStringLiteral("pages"), r.pages},
          {QStringLiteral("avatar"), r.avatar},
          {QStringLiteral("currentPage"), r.currentPage},
          {QStringLiteral("calldate"), r.calldate},
          {QStringLiteral("clientId"), r.clientId},
          {QStringLiteral("sessionDuration"), r.sessionDuration},
          {QStringLiteral("zvotlContactId"), optional(r.zvotlContactId)},
          {QStringLiteral("duration"), r.getDuration()},
          {QStringLiteral("clientTitle"), r.getClientTitle()},
          {QStringLiteral("clearedPhoneNumber"), r.getClearedPhoneNumber()}};
}

// The name parts are passed as stored, and "clientName" is the record's own combined result. That
// result is optional, so readers of the map must allow for a client with no name.
QVariantMap toVariantMap(const CRMCallData& r) {
  return {{QStringLiteral("id"), optional(r.id)},
          {QStringLiteral("firstName"), r.firstName},
          {QStringLiteral("lastName"), r.lastName},
          {QStringLiteral("patronymic"), r.patronymic},
          {QStringLiteral("contactLink"), r.contactLink},
          {QStringLiteral("dealLink"), r.dealLink},
          {QStringLiteral("leadLink"), r.leadLink},
          {QStringLiteral("integrationIsActive"), r.integrationIsActive},
          {QStringLiteral("crmDataIsPresent"), r.crmDataIsPresent},
          {QStringLiteral("organizations"), list(r.organizations)},
          {QStringLiteral("clientName"), optional(r.getClientName())},
          {QStringLiteral("organizationsNames"), r.getOrganizationsNames()}};
}

// "type" is a fixed lower-case key to compare against, while "name" comes from
// crmEntityTypeName().
QVariantMap toVariantMap(const CRMEntity& r) {
  // Indexed by the numeric value of type(), so the order must follow the enum: 0 gives "lead" and
  // 3 gives "vantix". Nothing checks the index, so a new enum value needs an entry here too, or
  // the read goes past the end of the array.
  static const char* const names[] = {"lead", "deal", "contact", "vantix"};
  return {{QStringLiteral("type"), QString::fromLatin1(names[int(r.type())])},
          {QStringLiteral("name"), crmEntityTypeName(r.type())},
          {QStringLiteral("link"), r.link()}};
}

QVariantMap toVariantMap(const PageView& r) {
  return {{QStringLiteral("count"), r.count}, {QStringLiteral("lastIner"), r.lastIner},
          {QStringLiteral("path"), r.path},   {QStringLiteral("time"), r.time},
          {QStringLiteral("title"), r.title}};
}

QVariantMap toVariantMap(const SummarySession& r) {
  return {{QStringLiteral("browser"), r.browser},
          {QStringLiteral("dateOfSession"), r.dateOfSession},
          {QStringLiteral("device"), r.device},
          {QStringLiteral("geostation"), r.geostation},
          {QStringLiteral("operatingSystem"), r.operatingSystem},
          {QStringLiteral("city"), r.city},
          {QStringLiteral("countryIso"), r.countryIso}};
}

QVariantMap toVariantMap(const UTMSession& r) {
  return {{QStringLiteral("campaign"), r.campaign}, {QStringLiteral("content"), r.content},
          {QStringLiteral("medium"), r.medium},     {QStringLiteral("referral"), r.referral},
          {QStringLiteral("source"), r.source},     {QStringLiteral("term"), r.term}};
}

// "whenSessionStarted" is computed by the record; the rest are stored fields.
QVariantMap toVariantMap(const SessionData& r) {
  return {{QStringLiteral("callee"), r.callee}, {QStringLiteral("caller"), r.caller},
          {QStringLiteral("date"), r.date},     {QStringLiteral("duration"), r.duration},
          {QStringLiteral("status"), r.status}, {QStringLiteral("title"), r.title},
          {QStringLiteral("time"), r.time},     {QStringLiteral("type"), r.type},
          {QStringLiteral("path"), r.path},     {QStringLiteral("link"), r.link},
          {QStringLiteral("whenSessionStarted"), r.whenSessionStarted()}};
}

// The summary and UTM parts are nested maps, so they are reached through their own key and not at
// the top level. "firstPageView" uses the default argument of getSessionDataByType() and may hold
// no record.
QVariantMap toVariantMap(const Session& r) {
  return {{QStringLiteral("sessionData"), list(r.sessionData)},
          {QStringLiteral("summarySession"), toVariantMap(r.summarySession)},
          {QStringLiteral("utmSession"), toVariantMap(r.utmSession)},
          {QStringLiteral("firstPageView"), optionalRecord(r.getSessionDataByType())}};
}

// The visit details and counters are copied at the top level, and only the page views and sessions
// are nested lists. "isEmptyData" carries the record's own verdict, so readers of the map need not
// test the fields one by one.
QVariantMap toVariantMap(const InsideInfo& r) {
  return {{QStringLiteral("device"), r.device},
          {QStringLiteral("browser"), r.browser},
          {QStringLiteral("city"), r.city},
          {QStringLiteral("countryIso"), r.countryIso},
          {QStringLiteral("source"), r.source},
          {QStringLiteral("medium"), r.medium},
          {QStringLiteral("campaign"), r.campaign},
          {QStringLiteral("content"), r.content},
          {QStringLiteral("term"), r.term},
          {QStringLiteral("operatingSystem"), r.operatingSystem},
          {QStringLiteral("countOfPagesViews"), r.countOfPagesViews},
          {QStringLiteral("totalCalls"), r.totalCalls},
          {QStringLiteral("referral"), r.referral},
          {QStringLiteral("geostation"), r.geostation},
          {QStringLiteral("sessionsForPeriod"), r.sessionsForPeriod},
          {QStringLiteral("forPeriodCalls"), r.forPeriodCalls},
          {QStringLiteral("daysFromLastSession"), r.daysFromLastSession},
          {QStringLiteral("daysFromFirstSession"), r.daysFromFirstSession},
          {QStringLiteral("topPageviews"), list(r.topPageviews)},
          {QStringLiteral("allSessions"), list(r.allSessions)},
          {QStringLiteral("isEmptyData"), r.isEmptyData()}};
}

// The direction is reduced to one boolean: fromManager gives true and fromClient gives false. The
// last three entries are answers from the dialog's methods, taken when the map is built.
QVariantMap toVariantMap(const MessengerDialog& r) {
  return {{QStringLiteral("id"), r.id},
          {QStringLiteral("externalChatId"), r.externalChatId},
          {QStringLiteral("userName"), r.userName},
          {QStringLiteral("integrationName"), r.integrationName},
          {QStringLiteral("googleClientId"), r.googleClientId},
          {QStringLiteral("fio"), r.fio},
          {QStringLiteral("phone"), r.phone},
          {QStringLiteral("lastMessage"), r.lastMessage},
          {QStringLiteral("lastMessageMediaType"), optional(r.lastMessageMediaType)},
          {QStringLiteral("fromManager"), r.direction == MessengerDialogChatMessageDirection::fromManager},
          {QStringLiteral("isChat"), r.isChat()},
          {QStringLiteral("isSmsMessengerDialog"), r.isSmsMessengerDialog()},
          {QStringLiteral("dialogName"), r.dialogName()}};
}

// The chat panel reads a media item in the service's own key names.
QVariantMap toVariantMap(const MessengerDialogMedia& r) { return r.toVariantMap(); }

// The time is passed as a QDateTime, which is invalid when the service's date cannot be read.
// Missing media stays an invalid QVariant, distinct from an empty list, although operator== of the
// message treats the two as equal. Two equal messages can therefore give different maps, also
// because the session id is included here. The error is given by name.
QVariantMap toVariantMap(const MessengerDialogChatMessage& r) {
  return {{QStringLiteral("id"), r.id},
          {QStringLiteral("text"), r.text},
          {QStringLiteral("system"), r.system},
          {QStringLiteral("timestamp"), r.timestamp.toDateTime()},
          {QStringLiteral("fromManager"), r.direction == MessengerDialogChatMessageDirection::fromManager},
          {QStringLiteral("dialogSessionId"), r.dialogSessionId},
          {QStringLiteral("media"), r.media ? QVariant(list(*r.media)) : QVariant()},
          {QStringLiteral("error"), r.error ? QVariant(messengerMessageErrorName(*r.error)) : QVariant()}};
}

// "clientName" is fio when that is not empty, otherwise client: with fio "" and client "A1" it is
// "A1". Both sources are also passed unchanged. Every message of the page is converted, so the
// cost grows with its length.
QVariantMap toVariantMap(const MessengerDialogChat& r) {
  return {{QStringLiteral("dialogId"), r.dialogId},
          {QStringLiteral("messages"), list(r.messages)},
          {QStringLiteral("client"), r.client},
          {QStringLiteral("fio"), r.fio},
          {QStringLiteral("phone"), r.phone},
          {QStringLiteral("smsNumber"), r.smsNumber},
          {QStringLiteral("needIntroduce"), r.needIntroduce},
          {QStringLiteral("isLastMessages"), r.isLastMessages},
          {QStringLiteral("clientName"), r.clientName()}};
}

QVariantMap toVariantMap(const DialogTemplateText& r) {
  return {{QStringLiteral("language"), r.language}, {QStringLiteral("text"), r.text},
          {QStringLiteral("isDefault"), r.isDefault}};
}

// The name is optional and so may be unset, unlike the id. The texts are nested, each with its
// language and default flag.
QVariantMap toVariantMap(const DialogTemplate& r) {
  return {{QStringLiteral("id"), r.id}, {QStringLiteral("name"), optional(r.name)},
          {QStringLiteral("texts"), list(r.texts)}};
}

QVariantMap toVariantMap(const SMSMessengerNumber& r) {
  return {{QStringLiteral("nAlias"), r.nAlias}, {QStringLiteral("integration"), r.integration}};
}
