#pragma once
// What the telephony state machine needs of the contacts, CRM and call-history
// subsystem: the caller lookup, what a caller record says, and the refresh of
// the user's calls. That subsystem implements it over its own repositories.
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class CRMCallData;

class VoIPContacts {
 public:
  virtual ~VoIPContacts() = default;
  // InsideInfoRepository.getCallerDataFromCRM with the number only; throws on failure.
  virtual QCoro::Task<std::shared_ptr<const CRMCallData>> getCallerDataFromCRM(QString number) = 0;
  // CRMCallData.getClientName.
  virtual std::optional<QString> clientName(const CRMCallData& data) const = 0;
  // CRMCallData.getOrganizationsNames.
  virtual QString organizationsNames(const CRMCallData& data) const = 0;
  // The stored record with the contact, deal and lead links of the newer one (CRMCallData.copyWith).
  virtual std::shared_ptr<const CRMCallData> withLinksOf(const CRMCallData& stored, const CRMCallData& newer) const = 0;
  // CallHistoryRepository.getCachedMyCallsList, not awaited; failures ignored.
  virtual void refreshMyCalls() = 0;
};
