#pragma once
// The presence report to the QMT product: JSON-RPC "catchQmtSipStatus" on the
// main backend. The transport joins with the HTTP client; the request and the
// reading of its answer are fixed here.
#include <QString>
#include <QCoroTask>

#include "models/json_fields.h"

class QMTAPIDataProvider {
 public:
  static constexpr const char* kMethod = "catchQmtSipStatus";

  virtual ~QMTAPIDataProvider() = default;
  // True only when the service answers true; throws the mapped request error on failure.
  virtual QCoro::Task<bool> setQmtSipStatus(const QString& projectId, const QString& sip, bool isOnline) = 0;

  // {"projectId", "sip", "qmtOffline": not isOnline}.
  static Json params(const QString& projectId, const QString& sip, bool isOnline);
  static bool readResult(const Json& result) { return result.is_boolean() && result.get<bool>(); }
};

#include "data_providers/api_data_provider.h"

// The presence report over the main backend's JSON-RPC.
class QMTAPIRpcDataProvider : public QMTAPIDataProvider, public APIDataProvider {
 public:
  QCoro::Task<bool> setQmtSipStatus(const QString& projectId, const QString& sip, bool isOnline) override;
};
