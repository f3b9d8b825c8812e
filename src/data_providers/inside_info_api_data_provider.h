#pragma once
// Caller information from the platform integration: the CRM integration's
// caller lookup ("getCallerDataFromCRM") and the visitor insight
// ("getZvxVantixData", its own envelope with the "apikey" header of that
// request only).
#include <QString>
#include <QCoroTask>

#include "data_providers/bounded_api_data_provider.h"
#include "models/crm_call_data.h"
#include "models/inside_info.h"

class InsideInfoAPIDataProvider : public BoundedAPIDataProvider {
 public:
  // The error code of an answer that means "no data for this visitor".
  static constexpr int kNoDataCode = 32404;

  // A SIP name goes as it is, a number as its digits; with a lead or external
  // id the caller id is null.
  QCoro::Task<CRMCallData> getCallerDataFromCRM(QString projectId, QString number, QString leadId, QString externalId);
  QCoro::Task<InsideInfo> getZVXInsideInfoData(QString projectId, QString clientId, QString periodInDays,
                                               QString sessionsLimit, QString apiKey);
};
