#pragma once
// The QML value forms of the records the screens show: one converter per
// record, `toVariantMap(record)`, with one key per field (named as the field)
// and the derived values a view shows (hasPhone, initials, ...). An absent
// value is null in QML; enums are their names; a list of records is a list of
// their value forms. QML never sees JSON: a record reaches it only this way.
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include "models/call_records.h"
#include "models/client.h"
#include "models/client_on_site.h"
#include "models/crm_call_data.h"
#include "models/crm_entity.h"
#include "models/employee.h"
#include "models/inside_info.h"
#include "models/messenger/messenger_dialog.h"
#include "models/messenger/messenger_dialog_chat.h"

// Contacts and the mini-CRM.
QVariantMap toVariantMap(const ClientContact& r);
QVariantMap toVariantMap(const Organization& r);
QVariantMap toVariantMap(const Client& r);
QVariantMap toVariantMap(const EmployeeContact& r);
QVariantMap toVariantMap(const Employee& r);
QVariantMap toVariantMap(const Department& r);
// The way back, for what QML hands to C++ (a route's client or new direction):
// the keys toVariantMap writes; a missing or null key leaves the field empty.
ClientContact clientContactFromVariantMap(const QVariantMap& m);
Organization organizationFromVariantMap(const QVariantMap& m);
Client clientFromVariantMap(const QVariantMap& m);
// Calls and visitors.
QVariantMap toVariantMap(const MyCall& r);
QVariantMap toVariantMap(const MissedCall& r);
QVariantMap toVariantMap(const ClientOnSite& r);
// CRM data and the visitor insight.
QVariantMap toVariantMap(const CRMCallData& r);
QVariantMap toVariantMap(const CRMEntity& r);
QVariantMap toVariantMap(const PageView& r);
QVariantMap toVariantMap(const SummarySession& r);
QVariantMap toVariantMap(const UTMSession& r);
QVariantMap toVariantMap(const SessionData& r);
QVariantMap toVariantMap(const Session& r);
QVariantMap toVariantMap(const InsideInfo& r);
// Messenger.
QVariantMap toVariantMap(const MessengerDialog& r);
QVariantMap toVariantMap(const MessengerDialogMedia& r);
QVariantMap toVariantMap(const MessengerDialogChatMessage& r);
QVariantMap toVariantMap(const MessengerDialogChat& r);
QVariantMap toVariantMap(const DialogTemplateText& r);
QVariantMap toVariantMap(const DialogTemplate& r);
QVariantMap toVariantMap(const SMSMessengerNumber& r);

namespace qml_values {

template <class T>
QVariant optional(const std::optional<T>& v) {
  return v ? QVariant::fromValue(*v) : QVariant();
}

template <class List>
QVariantList list(const List& records) {
  QVariantList out;
  out.reserve(records.size());
  for (const auto& r : records) out.push_back(toVariantMap(r));
  return out;
}

template <class T>
QVariant optionalRecord(const std::optional<T>& v) {
  return v ? QVariant(toVariantMap(*v)) : QVariant();
}

}  // namespace qml_values
