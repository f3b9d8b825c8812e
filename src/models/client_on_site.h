#pragma once
// One visitor on the customer's website now. The page address is kept as
// data: whoever opens it checks its scheme first.
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

struct ClientOnSite {
  QString name;
  QString userfield;  // the number the visitor left
  QString pages;
  QString avatar = QStringLiteral("assets/images/user/user_3.svg");
  QString currentPage;
  QDateTime calldate;  // local time
  QString clientId;
  qint64 sessionDuration = 0;  // seconds
  std::optional<qint64> zvotlContactId;

  static ClientOnSite fromJson(const nlohmann::ordered_json& json);
  QString getDuration() const;
  QString getClientTitle() const;
  QString getClearedPhoneNumber() const;

  bool operator==(const ClientOnSite& o) const {
    return name == o.name && userfield == o.userfield && pages == o.pages && avatar == o.avatar &&
           currentPage == o.currentPage && calldate == o.calldate && clientId == o.clientId &&
           sessionDuration == o.sessionDuration;
  }
};
