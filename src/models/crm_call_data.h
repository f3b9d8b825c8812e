#pragma once
// What a CRM says about the other party of a number: the name, the
// organisations, links into the CRM and two flags of the CRM integration.
// The same reader serves the CRM integration's answer, a mini-CRM contact and
// the "text" object of the "crmData" server event. Links are kept as data:
// whoever opens one checks its scheme first.
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

#include "models/client.h"

struct CRMCallData {
  std::optional<qint64> id;
  QString firstName;
  QString lastName;
  QString patronymic;
  QString contactLink;
  QString dealLink;
  QString leadLink;
  bool integrationIsActive = false;
  bool crmDataIsPresent = false;
  QList<Organization> organizations;

  // Each value from the first present key ("firstName", then "fullName"; "contact",
  // then "contactLink"; ...). Throws TypeError for a present value of another type.
  static CRMCallData fromJson(const nlohmann::ordered_json& map);
  // First name, patronymic and last name joined by single blanks, trimmed; none when all are empty.
  std::optional<QString> getClientName() const;
  QString getOrganizationsNames() const;

  struct Changes {
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> patronymic;
    std::optional<bool> integrationIsActive;
    std::optional<bool> crmDataIsPresent;
  };
  // An empty link or name keeps the current one; the answer has no id.
  CRMCallData copyWith(const QString& contactLink, const QString& dealLink, const QString& leadLink,
                       const Changes& changes = {}) const;

  bool operator==(const CRMCallData&) const = default;
};
