/*
 * Turns the service's call rows into MyCall and MissedCall records. Both fromJson functions fill
 * the shared fields through readCommon, then add their own and read the contact id by different
 * rules. Direction, displayed number and time are not stored: the getters work them out from the
 * raw texts on each call.
 */
#include "models/call_records.h"

#include <QDateTime>
#include <QTimeZone>

#include "i18n/i18n.h"
#include "models/answer_fields.h"
#include "services/transformer_helper.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

// The dispositions the service sends whose tooltips the call rows translate.
[[maybe_unused]] static const QStringList kDispositionKeys{VX_KEY("ANSWERED"), VX_KEY("NO ANSWER"), VX_KEY("BUSY"),
                                                           VX_KEY("FAILED")};

// Position 10 is the separator after a ten-character date, so "2024-05-01 10:20:30" becomes
// "2024-05-01T10:20:30", the form the ISO parser is given.
QDateTime parseServiceDateTime(const QString& text) {
  QString t = text.trimmed();
  if (t.size() > 10 && t.at(10) == u' ') t[10] = u'T';
  QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
  return dt;
}

void CallAbstract::readCommon(const Json& json, const char* callerKey) {
  af::object(json);
  clientId = af::textForm(json, "client_id");
  // A date that does not read costs the row its time, not its place in the list.
  const Json* date = json.contains("calldate") ? &json.at("calldate") : nullptr;
  // A date that is missing or not a text is left empty, and getCallTime then returns an empty
  // text.
  calldate = date && date->is_string() ? QString::fromStdString(date->get<std::string>()) : QString();
  caller = af::textForm(json, callerKey);
  dst = af::textForm(json, "dst");
  callType = af::textForm(json, "call_type");
  disposition = af::textForm(json, "disposition");
  clientName = af::textForm(json, "client_name");
}

// Transit calls fold into their plain direction. Every text not listed here, the empty one
// included, counts as internal.
QString CallAbstract::getCallType() const {
  if (callType == u"in" || callType == u"transitin") return QStringLiteral("incoming");
  if (callType == u"out" || callType == u"transitout") return QStringLiteral("outgoing");
  if (callType == u"callback") return QStringLiteral("callback");
  return QStringLiteral("internal");
}

// Picks the other party's number: with caller "101" and dst "555", both "out" and "transitout"
// give "555", and the other types give "101".
QString CallAbstract::getCallerNumber() const { return getCallType() == u"outgoing" ? dst : caller; }
QString CallAbstract::getClearedPhoneNumber() const { return TransformerHelper::clearedPhoneNumber(getCallerNumber()); }
QString CallAbstract::getFormattedCallerNumber() const { return TransformerHelper::prettyDirectionTransformer(getCallerNumber()); }

QString CallAbstract::getCallTime() const {
  const QDateTime parsed = parseServiceDateTime(calldate);
  if (!parsed.isValid()) return QString();
  // Converted before the comparison with today, because the day can change: 23:30 UTC is 02:30 of
  // the next day at UTC+3.
  const QDateTime local = parsed.toLocalTime();
  const QString time = local.toString(QStringLiteral("HH:mm"));
  if (local.date() == QDate::currentDate()) return time;
  // An older call's date as the interface language writes a short date.
  return i18n::locale().toString(local.date(), QLocale::ShortFormat) + u' ' + time;
}

MyCall MyCall::fromJson(const Json& json) {
  MyCall c;
  c.readCommon(json, "caller");
  const Json& contact = af::member(json, "zvotl_contact_id");
  if (!contact.is_null()) {
    if (!contact.is_number_integer()) af::mismatch(&contact, "int?");
    const qint64 id = contact.get<qint64>();
    // An id of 0 means no contact and leaves the field empty, as null and a missing key do.
    if (id != 0) c.zvotlContactId = id;
  }
  c.billsec = af::integerOr(json, "billsec", 0);
  return c;
}

QString MyCall::getDuration() const { return TransformerHelper::prettyDurationTransformer(billsec); }

// Any disposition outside these three counts as unsuccessful, an empty one too.
bool MyCall::isNotSuccessFullCall() const {
  return disposition != u"ANSWERED" && disposition != u"PROPER" && disposition != u"REPEATED";
}

MissedCall MissedCall::fromJson(const Json& json) {
  MissedCall c;
  c.readCommon(json, "client");
  const QString contact = af::text(json, "zvotl_contact_id");  // required, a text
  bool ok = false;
  const qint64 id = contact.toLongLong(&ok);
  // Here the id arrives as text: "15" is kept as 15, while "0" or a text that is not a number
  // leaves the contact empty without an error.
  if (ok && contact != u"0") c.zvotlContactId = id;
  c.schemeName = af::textForm(json, "scheme_name");
  return c;
}
