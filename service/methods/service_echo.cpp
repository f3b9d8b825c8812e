// "service.echo" on every JSON-RPC role answers its params: a known-good
// method for checking the transport and the envelope.
#include "registry.h"

VOXLINE_SERVICE_METHODS(service_echo) {
  for (const char* role : {"backend", "v3", "reports", "analytics", "messenger", "platform"})
    r.rpc(QString::fromLatin1(role), QStringLiteral("service.echo"), [](service::RpcCall& c) { return c.params; });
}
