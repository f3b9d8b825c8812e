#pragma once
// Caller information: who the other party of a number is (the project's CRM
// integration when the account has one, the mini-CRM otherwise; exactly one
// of them is asked), the CRM link buttons of a number, and the visitor
// insight of a visitor id.
#include <QList>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

#include "data_providers/inside_info_api_data_provider.h"
#include "data_providers/settings_data_provider.h"
#include "models/crm_entity.h"
#include "repositories/mini_crm_repository.h"

class InsideInfoRepository : public MiniCrmRepository {
 public:
  using Entities = std::optional<QList<std::shared_ptr<const CRMEntity>>>;

  InsideInfoRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                       std::shared_ptr<SettingsDataProvider> settingsDataProvider,
                       std::shared_ptr<InsideInfoAPIDataProvider> insideInfoAPIDataProvider,
                       std::shared_ptr<MiniCrmAPIDataProvider> miniCrmAPIDataProvider);

  QCoro::Task<CRMCallData> getCallerDataFromCRM(QString number, std::optional<QString> id = std::nullopt,
                                               std::optional<QString> leadId = std::nullopt,
                                               std::optional<QString> externalId = std::nullopt);
  // None without a CRM integration; else the entities and the client name of the number.
  QCoro::Task<std::optional<std::pair<Entities, std::optional<QString>>>> getCRMEntity(QString number);
  // With the period and the number of sessions of the visitor-insight settings.
  QCoro::Task<InsideInfo> getZVXInsideInfo(QString clientId);

 private:
  std::shared_ptr<SettingsDataProvider> _settingsDataProvider;
  std::shared_ptr<InsideInfoAPIDataProvider> _insideInfoAPIDataProvider;
};
