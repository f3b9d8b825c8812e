/*
 * A snapshot of the stored section, taken by fromSettings() and then carried forward by copyWith()
 * as single fields change.
 */
#pragma once
// The power-dialer settings page's state: the three fields of the section.
#include <QObject>
#include <QString>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/settings/power_dialer_settings.h"

struct PowerDialerSettingsState : bloc::ValueOf<PowerDialerSettingsState, AbstractState> {
  Q_GADGET
  Q_PROPERTY(QString timeoutBetweenCalls MEMBER timeoutBetweenCalls)
  Q_PROPERTY(QString dialingDuration MEMBER dialingDuration)
  Q_PROPERTY(bool isPriority MEMBER isPriority)

 public:
  // These defaults show only in a state built without settings; fromSettings() overwrites all
  // three.
  QString timeoutBetweenCalls = QStringLiteral("60");
  QString dialingDuration = QStringLiteral("30");
  bool isPriority = false;

  // An empty optional means keep the field, whereas an optional holding an empty string replaces
  // the text with an empty one.
  struct Changes {
    std::optional<QString> timeoutBetweenCalls;
    std::optional<QString> dialingDuration;
    std::optional<bool> isPriority;
  };

  static PowerDialerSettingsState fromSettings(const PowerDialerSettings& s) {
    PowerDialerSettingsState st;
    st.timeoutBetweenCalls = s.timeoutBetweenCalls;
    st.dialingDuration = s.dialingDuration;
    st.isPriority = s.isPriority;
    return st;
  }
  PowerDialerSettingsState copyWith(const Changes& c) const {
    PowerDialerSettingsState st = *this;
    if (c.timeoutBetweenCalls) st.timeoutBetweenCalls = *c.timeoutBetweenCalls;
    if (c.dialingDuration) st.dialingDuration = *c.dialingDuration;
    if (c.isPriority) st.isPriority = *c.isPriority;
    return st;
  }
  auto props() const { return std::tie(timeoutBetweenCalls, dialingDuration, isPriority); }
  // Compares by value over the tuple from props(), so a field added to the state has to be added
  // there too.
  bool operator==(const PowerDialerSettingsState& o) const { return props() == o.props(); }
};
