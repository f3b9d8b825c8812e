/*
 * Carries the panel's inputs as plain values, with props() listing the fields that make up each
 * event's value. One request type serves two paths: webhookData, when set, is shown without asking
 * the repository, and when unset the number and the optional ids go into a lookup. The fromVariant
 * builders make the same events from a QVariantMap.
 */
#pragma once
// Events of the CRM caller panel: a lookup (or a server event's data for the
// number) and the one-shot error notice.
#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>
#include <optional>

#include "bloc/bloc/abstract_state.h"

struct InsideInfoCRMEvent : AbstractEvent {};

struct InsideInfoCRMRequestEvent : bloc::ValueOf<InsideInfoCRMRequestEvent, InsideInfoCRMEvent> {
  // The parameters share the members' names: in the initializers the name in parentheses is the
  // parameter, which is moved from, so it must not be used after that.
  InsideInfoCRMRequestEvent(QString number, std::optional<QString> id = std::nullopt, std::optional<QString> leadId = std::nullopt,
                            std::optional<QString> externalId = std::nullopt,
                            std::optional<nlohmann::ordered_json> webhookData = std::nullopt)
      : number(std::move(number)),
        id(std::move(id)),
        leadId(std::move(leadId)),
        externalId(std::move(externalId)),
        webhookData(std::move(webhookData)) {}
  QString number;
  std::optional<QString> id;
  std::optional<QString> leadId;
  std::optional<QString> externalId;
  std::optional<nlohmann::ordered_json> webhookData;  // the "text" object of a "crmData" event
  auto props() const { return std::tie(number, id, leadId, externalId, webhookData); }
  // {number, id?, leadId?, externalId?}: an empty or missing id is none.
  static std::shared_ptr<const InsideInfoCRMRequestEvent> fromVariant(const QVariantMap& f) {
    // A missing key gives an invalid QVariant, whose toString is empty, so absent and empty ids
    // end up alike as nullopt.
    auto opt = [&f](const char* key) -> std::optional<QString> {
      const QString v = f.value(QLatin1String(key)).toString();
      return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    };
    // webhookData stays unset here, so a request built from a map is a lookup.
    return std::make_shared<InsideInfoCRMRequestEvent>(f.value(QStringLiteral("number")).toString(), opt("id"), opt("leadId"),
                                                       opt("externalId"));
  }
};

struct InsideInfoCRMShowErrorMessageEvent : bloc::ValueOf<InsideInfoCRMShowErrorMessageEvent, InsideInfoCRMEvent> {
  InsideInfoCRMShowErrorMessageEvent(QString message, bool show) : message(std::move(message)), show(show) {}
  QString message;
  bool show;
  auto props() const { return std::tie(message, show); }
  // {message, show}
  static std::shared_ptr<const InsideInfoCRMShowErrorMessageEvent> fromVariant(const QVariantMap& f) {
    // A missing message reads as an empty text and a missing show as false.
    return std::make_shared<InsideInfoCRMShowErrorMessageEvent>(f.value(QStringLiteral("message")).toString(),
                                                                f.value(QStringLiteral("show")).toBool());
  }
};
