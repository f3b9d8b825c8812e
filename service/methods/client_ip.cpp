// "getClientIP" on the main backend: the caller's address, then a comma and
// the rest of the line, the way the cloud service answers it.
#include "registry.h"

VOXLINE_SERVICE_METHODS(client_ip) {
  r.rpc(QStringLiteral("backend"), QStringLiteral("getClientIP"), [](service::RpcCall& c) -> service::json {
    QString address = QString::fromUtf8(c.request.header("x-forwarded-for"));
    if (address.isEmpty()) address = QStringLiteral("127.0.0.1");
    return (address + QStringLiteral(",local")).toStdString();
  });
}
