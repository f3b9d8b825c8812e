#pragma once
// What the telephony machine of the main window needs of the contacts and CRM
// repositories: the caller lookup, what a caller record says, and the refresh
// of the user's calls.
#include "bloc/voip/voip_contacts.h"

class InsideInfoRepository;
class CallHistoryRepository;

class CoreVoIPContacts : public VoIPContacts {
 public:
  CoreVoIPContacts(InsideInfoRepository& insideInfo, CallHistoryRepository& callHistory)
      : _insideInfo(insideInfo), _callHistory(callHistory) {}
  QCoro::Task<std::shared_ptr<const CRMCallData>> getCallerDataFromCRM(QString number) override;
  std::optional<QString> clientName(const CRMCallData& data) const override;
  QString organizationsNames(const CRMCallData& data) const override;
  std::shared_ptr<const CRMCallData> withLinksOf(const CRMCallData& stored, const CRMCallData& newer) const override;
  void refreshMyCalls() override;

 private:
  InsideInfoRepository& _insideInfo;
  CallHistoryRepository& _callHistory;
};
