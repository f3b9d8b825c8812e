#include "data_providers/qmt_api_data_provider.h"

Json QMTAPIDataProvider::params(const QString& projectId, const QString& sip, bool isOnline) {
  Json p = Json::object();
  p["projectId"] = JsonFields::s(projectId);
  p["sip"] = JsonFields::s(sip);
  p["qmtOffline"] = !isOnline;
  return p;
}
