/*
 * Reads the texts token and expired from a JSON object and writes them back under the same keys.
 */
#include "models/mini_crm_access.h"

MiniCrmAccess MiniCrmAccess::fromJson(const Json& json) {
  JsonFields::object(json, "miniCrmAccess");
  return MiniCrmAccess{JsonFields::text(json, "token"), JsonFields::text(json, "expired")};
}

Json MiniCrmAccess::toJson() const {
  Json j = Json::object();
  j["expired"] = JsonFields::s(expired);
  j["token"] = JsonFields::s(token);
  return j;
}
