/*
 * Reads a CRM answer into one record, builds display names from it and makes altered copies.
 * Reading accepts two spellings for several keys through one helper. The copy step merges new
 * links and names over the current ones, where an empty text means "no change", so it cannot be
 * used to clear a field.
 */
#include "models/crm_call_data.h"

#include <QRegularExpression>

#include "models/answer_fields.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

namespace {
// The text of the first present key, "" when none is.
QString firstText(const Json& map, const char* key, const char* fallbackKey = nullptr) {
  // A first key that af::has accepts wins even when its text is empty; the fallback is tried for a
  // missing key, not for an empty value.
  if (af::has(map, key)) return af::text(map, key);
  if (fallbackKey && af::has(map, fallbackKey)) return af::text(map, fallbackKey);
  return {};
}
}  // namespace

CRMCallData CRMCallData::fromJson(const Json& map) {
  af::object(map);
  CRMCallData d;
  d.id = af::optionalInteger(map, "id");
  d.firstName = firstText(map, "firstName", "fullName");
  d.lastName = firstText(map, "lastName");
  d.patronymic = firstText(map, "patronymic");
  d.contactLink = firstText(map, "contact", "contactLink");
  d.dealLink = firstText(map, "deal", "dealLink");
  d.leadLink = firstText(map, "lead", "leadLink");
  d.integrationIsActive = af::booleanOr(map, "integrationIsActive", false);
  d.crmDataIsPresent = af::booleanOr(map, "crmDataIsPresent", false);
  if (af::has(map, "organizations")) d.organizations = Organizations::fromJson(af::list(map, "organizations")).items;
  return d;
}

std::optional<QString> CRMCallData::getClientName() const {
  if (firstName.isEmpty() && patronymic.isEmpty() && lastName.isEmpty()) return std::nullopt;
  static const QRegularExpression blanks(QStringLiteral(" +"));
  // An empty part leaves two blanks in a row: "Ann", "" and "Lee" give "Ann  Lee", which the
  // replacement turns into "Ann Lee". Parts made of blanks pass the check above and end as an
  // empty text, not as none.
  QString name = firstName + u' ' + patronymic + u' ' + lastName;
  return name.replace(blanks, QStringLiteral(" ")).trimmed();
}

QString CRMCallData::getOrganizationsNames() const {
  QString out;
  for (const Organization& o : organizations) {
    if (!out.isEmpty()) out += QStringLiteral(", ");
    out += o.name;
  }
  return out;
}

CRMCallData CRMCallData::copyWith(const QString& contact, const QString& deal, const QString& lead, const Changes& c) const {
  CRMCallData d = *this;
  d.id.reset();
  if (!contact.isEmpty()) d.contactLink = contact;
  if (!deal.isEmpty()) d.dealLink = deal;
  if (!lead.isEmpty()) d.leadLink = lead;
  if (c.firstName && !c.firstName->isEmpty()) d.firstName = *c.firstName;
  if (c.lastName && !c.lastName->isEmpty()) d.lastName = *c.lastName;
  if (c.patronymic && !c.patronymic->isEmpty()) d.patronymic = *c.patronymic;
  // Flags need no emptiness test: a given false replaces true, and an unset optional keeps the
  // current flag.
  if (c.integrationIsActive) d.integrationIsActive = *c.integrationIsActive;
  if (c.crmDataIsPresent) d.crmDataIsPresent = *c.crmDataIsPresent;
  return d;
}
