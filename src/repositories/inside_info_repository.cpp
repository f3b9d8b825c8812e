/*
 * Looks up callers by number and visitors by id. Both number lookups refresh the user through the
 * base class and then branch on crmIntegrationExists: with an integration the inside-info provider
 * is asked, without one the caller lookup goes to the mini-CRM through withAccess and the entity
 * lookup yields nothing. The visitor lookup takes the stored user as it is and adds limits from
 * the settings.
 */
#include "repositories/inside_info_repository.h"

namespace {
const char* kInsideInfoRepositoryTag = "InsideInfoRepository";
}

InsideInfoRepository::InsideInfoRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                                           std::shared_ptr<SettingsDataProvider> settingsDataProvider,
                                           std::shared_ptr<InsideInfoAPIDataProvider> insideInfoAPIDataProvider,
                                           std::shared_ptr<MiniCrmAPIDataProvider> miniCrmAPIDataProvider)
    : MiniCrmRepository(std::move(userDataProvider), std::move(miniCrmAPIDataProvider)),
      _settingsDataProvider(std::move(settingsDataProvider)),
      _insideInfoAPIDataProvider(std::move(insideInfoAPIDataProvider)) {}

QCoro::Task<CRMCallData> InsideInfoRepository::getCallerDataFromCRM(QString number, std::optional<QString> id,
                                                                    std::optional<QString> leadId,
                                                                    std::optional<QString> externalId) {
  AppLogs::d(kInsideInfoRepositoryTag, QStringLiteral("getCallerDataFromCRM: number:%1 id:%2 leadId:%3 externalId:%4")
                       .arg(number, id.value_or(QString()), leadId.value_or(QString()), externalId.value_or(QString())));
  // The refresh comes before the branch, so when it throws, no caller data is requested from
  // either source.
  const User user = co_await refreshUser();
  // Absent lead and external ids are sent as empty strings. This branch does not use id; the
  // mini-CRM branch uses it and leaves out the other two.
  if (user.crmIntegrationExists)
    co_return co_await _insideInfoAPIDataProvider->getCallerDataFromCRM(QString::number(user.id), number, leadId.value_or(QString()),
                                                                        externalId.value_or(QString()));
  auto provider = _miniCrmAPIDataProvider;
  const std::function<QCoro::Task<CRMCallData>(User)> call = [provider, number, id](User u) {
    return provider->getCallerDataFromMiniCRM(std::move(u), number, id);
  };
  co_return co_await withAccess<CRMCallData>(call);
}

QCoro::Task<std::optional<std::pair<InsideInfoRepository::Entities, std::optional<QString>>>> InsideInfoRepository::getCRMEntity(
    QString number) {
  AppLogs::d(kInsideInfoRepositoryTag, QStringLiteral("getCRMEntity: number:") + number);
  const User user = co_await refreshUser();
  // Callers have two levels to check: an empty outer optional means no integration, while a
  // returned pair can still hold an empty Entities, which is optional itself.
  if (!user.crmIntegrationExists) co_return std::nullopt;
  const CRMCallData data =
      co_await _insideInfoAPIDataProvider->getCallerDataFromCRM(QString::number(user.id), number, QString(), QString());
  co_return std::make_pair(CRMEntity::listFromCRMCallData(data), data.getClientName());
}

QCoro::Task<InsideInfo> InsideInfoRepository::getZVXInsideInfo(QString clientId) {
  AppLogs::d(kInsideInfoRepositoryTag, QStringLiteral("getZVXInsideInfo: clientId:") + clientId);
  // No refresh is needed, because the request uses the user's id and kongAuthKey and not the
  // mini-CRM token.
  const User user = storedUser();
  // Before the settings record was ever written, its defaults apply.
  const Settings settings = _settingsDataProvider->getSettings().value_or(Settings::defaultState());
  co_return co_await _insideInfoAPIDataProvider->getZVXInsideInfoData(QString::number(user.id), clientId,
                                                                      settings.vantixSettings.periodInDays,
                                                                      settings.vantixSettings.sessionsLimit, user.kongAuthKey);
}
