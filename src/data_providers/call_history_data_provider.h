#pragma once
// The call history's two requests: the calls of an extension (REST on the
// `api` endpoint, the auth key in the query) and the project's missed calls
// ("getDataForMissedCallsForZVX" on the reports endpoint, the "apikey"
// header of that request only).
#include <QList>
#include <QString>
#include <QCoroTask>

#include "data_providers/bounded_api_data_provider.h"
#include "models/call_records.h"

class CallHistoryDataProvider : public BoundedAPIDataProvider {
 public:
  QCoro::Task<QList<MyCall>> getMyCallList(QString periodInDays, QString callsLimit, QString extensionNumber, QString authKey);
  QCoro::Task<QList<MissedCall>> getMissedCallList(QString periodInDays, QString callsLimit, qint64 projectId, qint64 userId,
                                                   QString apiKey);
  // The calls-list answer: a list of calls (an unreadable call is skipped), or an error object.
  static QList<MyCall> readMyCalls(const nlohmann::ordered_json& body);
  // The calls-list address, every value percent-encoded.
  QString myCallsUrl(const QString& periodInDays, const QString& callsLimit, const QString& extensionNumber,
                     const QString& authKey) const;
};
