/*
 * Turns one JSON object into a visitor record and derives display strings from it. The duration,
 * title and cleared number are computed on call from the stored fields, so they follow later
 * changes to them.
 */
#include "models/client_on_site.h"

#include "models/answer_fields.h"
#include "services/transformer_helper.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

ClientOnSite ClientOnSite::fromJson(const Json& json) {
  af::object(json);
  ClientOnSite c;
  if (af::has(json, "fio"))
    c.name = af::text(json, "fio");
  else
    c.name = af::textOr(json, "fullName");
  c.userfield = af::text(json, "userfield");
  c.pages = af::text(json, "pages");
  c.currentPage = af::text(json, "current_page");
  // The time arrives as text holding Unix seconds: "1700000000" passes, while an empty or
  // fractional text leaves ok false and throws instead of yielding a date in 1970.
  bool ok = false;
  const qint64 seconds = af::text(json, "calldate").toLongLong(&ok);
  if (!ok) throw TypeError(std::string("\"calldate\" is not whole seconds"));
  c.calldate = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
  c.clientId = af::text(json, "client_id");
  c.sessionDuration = af::integer(json, "session_duration");
  c.zvotlContactId = af::optionalInteger(json, "zvotlContactId");
  return c;
}

QString ClientOnSite::getDuration() const { return TransformerHelper::prettyDurationTransformer(sessionDuration); }

QString ClientOnSite::getClientTitle() const {
  return name.isEmpty() ? TransformerHelper::prettyDirectionTransformer(userfield) : name;
}

QString ClientOnSite::getClearedPhoneNumber() const { return TransformerHelper::clearedPhoneNumber(userfield); }
