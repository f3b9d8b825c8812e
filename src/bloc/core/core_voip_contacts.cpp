/*
 * Answers the telephony code's questions about callers by forwarding to the repositories and
 * handing records out as shared, immutable objects. withLinksOf() leaves the stored record
 * untouched and builds a copy that takes just the three links from the newer one.
 */
#include "bloc/core/core_voip_contacts.h"

#include "app/app_logs.h"
#include "base/async.h"
#include "models/crm_call_data.h"
#include "repositories/call_history_repository.h"
#include "repositories/inside_info_repository.h"

namespace {
// Runs detached, with nobody awaiting the result, so a failure is caught and logged here. The
// pointer must stay valid until the request ends.
QCoro::Task<> refresh(CallHistoryRepository* callHistory) {
  try {
    co_await callHistory->getCachedMyCallsList();
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreVoIPContacts"), QStringLiteral("refreshMyCalls"));
  }
}
}  // namespace

QCoro::Task<std::shared_ptr<const CRMCallData>> CoreVoIPContacts::getCallerDataFromCRM(QString number) {
  CRMCallData data = co_await _insideInfo.getCallerDataFromCRM(std::move(number));
  co_return std::make_shared<const CRMCallData>(std::move(data));
}

std::optional<QString> CoreVoIPContacts::clientName(const CRMCallData& data) const { return data.getClientName(); }

QString CoreVoIPContacts::organizationsNames(const CRMCallData& data) const { return data.getOrganizationsNames(); }

std::shared_ptr<const CRMCallData> CoreVoIPContacts::withLinksOf(const CRMCallData& stored,
                                                                 const CRMCallData& newer) const {
  return std::make_shared<const CRMCallData>(stored.copyWith(newer.contactLink, newer.dealLink, newer.leadLink));
}

void CoreVoIPContacts::refreshMyCalls() { vx::detach(refresh(&_callHistory), QStringLiteral("CoreVoIPContacts")); }
