/*
 * Gives the panel four alternatives: nothing to show, a lookup under way, a record, or an error.
 * The loaded and error states are gadgets, so QML can read their fields as properties, while the
 * other two carry no data.
 */
#pragma once
// States of the CRM caller panel.
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"
#include "models/crm_call_data.h"
#include "models/qml_values.h"

struct InsideInfoCRMState : AbstractState {};

// With an empty tuple as its value, any two of these states compare equal.
struct InsideInfoCRMEmptyState : bloc::ValueOf<InsideInfoCRMEmptyState, InsideInfoCRMState> {
  auto props() const { return std::tuple<>(); }
};

struct InsideInfoCRMLoadingState : bloc::ValueOf<InsideInfoCRMLoadingState, InsideInfoCRMState> {
  auto props() const { return std::tuple<>(); }
};

struct InsideInfoCRMLoadedState : bloc::ValueOf<InsideInfoCRMLoadedState, InsideInfoCRMState> {
  // Q_GADGET leaves the section private, hence the public label before the constructors.
  Q_GADGET
  Q_PROPERTY(QString number MEMBER number)
  Q_PROPERTY(bool fromWebhook MEMBER fromWebhook)
  Q_PROPERTY(bool hasId READ hasId)
  // The record as QML reads it (its value form).
  Q_PROPERTY(QVariantMap data READ dataMap)

 public:
  InsideInfoCRMLoadedState() = default;
  InsideInfoCRMLoadedState(QString number, CRMCallData data, bool fromWebhook)
      : number(std::move(number)), data(std::move(data)), fromWebhook(fromWebhook) {}
  QString number;
  CRMCallData data;
  // True only when pushed data was merged into a loaded record without an id; shownRecord then
  // prefers this state's data to the call's.
  bool fromWebhook = false;
  bool hasId() const { return data.id.has_value(); }
  // Converted anew on each read of the property.
  QVariantMap dataMap() const { return toVariantMap(data); }
  auto props() const { return std::tie(number, data, fromWebhook); }
};

struct InsideInfoCRMErrorState : bloc::ValueOf<InsideInfoCRMErrorState, InsideInfoCRMState> {
  Q_GADGET
  Q_PROPERTY(QString message MEMBER message)
  Q_PROPERTY(bool show MEMBER show)

 public:
  InsideInfoCRMErrorState() = default;
  InsideInfoCRMErrorState(QString message, bool show) : message(std::move(message)), show(show) {}
  QString message;
  // True for a failed request, false for a notice raised by InsideInfoCRMShowErrorMessageEvent.
  bool show = false;
  auto props() const { return std::tie(message, show); }
};
