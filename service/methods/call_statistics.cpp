// "setVoxlineCallStatisticsRedis" on the main backend: the client reports that
// the SIP account works from the desktop application. Answers "OK" for a
// well-formed request (a rule of the control interface may answer otherwise).
#include "registry.h"

VOXLINE_SERVICE_METHODS(call_statistics) {
  r.rpc(QStringLiteral("backend"), QStringLiteral("setVoxlineCallStatisticsRedis"), [](service::RpcCall& c) -> service::json {
    const auto& p = c.params;
    if (!p.is_object() || !p.value("sip", service::json()).is_string() || !p.value("projectId", service::json()).is_string() ||
        p.value("isZVXApp", service::json()) != true)
      throw service::RpcError(-32602, QStringLiteral("sip and projectId (texts) and isZVXApp true are required"));
    return "OK";
  });
}
