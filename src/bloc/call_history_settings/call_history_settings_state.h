/*
 * Mirrors the stored section for display: fromSettings() fills it from the settings, and
 * copyWith() then applies the same Changes that are applied to the stored section.
 */
#pragma once
// The call-history settings page's state: the two fields of the section.
#include <QObject>
#include <QString>

#include "bloc/bloc/abstract_state.h"
#include "models/settings/call_history_settings.h"

struct CallHistorySettingsState : bloc::ValueOf<CallHistorySettingsState, AbstractState> {
  Q_GADGET
  Q_PROPERTY(QString periodInDays MEMBER periodInDays)
  Q_PROPERTY(QString callsLimit MEMBER callsLimit)

 public:
  // Holds just for a default-built state; fromSettings() overwrites both fields.
  QString periodInDays = QStringLiteral("7");
  QString callsLimit = QStringLiteral("25");

  static CallHistorySettingsState fromSettings(const CallHistorySettings& s) {
    CallHistorySettingsState st;
    st.periodInDays = s.periodInDays;
    st.callsLimit = s.callsLimit;
    return st;
  }
  // Works on a copy and leaves this state untouched. A field not set in the changes keeps its
  // value.
  CallHistorySettingsState copyWith(const CallHistorySettings::Changes& c) const {
    CallHistorySettingsState st = *this;
    if (c.periodInDays) st.periodInDays = *c.periodInDays;
    if (c.callsLimit) st.callsLimit = *c.callsLimit;
    return st;
  }
  auto props() const { return std::tie(periodInDays, callsLimit); }
  bool operator==(const CallHistorySettingsState& o) const { return props() == o.props(); }
};
