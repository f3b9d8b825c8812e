/*
 * Holds what the page shows as a plain value that is replaced, not edited: fromSettings makes the
 * first one from the stored section and copyWith derives each later one from a set of changes. A
 * field added to the section needs a line in fromSettings, copyWith and props, or it is not
 * loaded, not changed or not compared.
 */
#pragma once
// The visitor-insight settings page's state: the five fields of the section.
#include <QObject>
#include <QString>

#include "bloc/bloc/abstract_state.h"
#include "models/settings/vantix_settings.h"

struct VantixSettingsState : bloc::ValueOf<VantixSettingsState, AbstractState> {
  // A gadget has properties without being a QObject, so the state can still be copied by value.
  Q_GADGET
  Q_PROPERTY(QString periodInDays MEMBER periodInDays)
  Q_PROPERTY(QString sessionsLimit MEMBER sessionsLimit)
  Q_PROPERTY(bool enabledGeneralInfo MEMBER enabledGeneralInfo)
  Q_PROPERTY(bool enabledTopPagesForPeriod MEMBER enabledTopPagesForPeriod)
  Q_PROPERTY(bool enabledAllSessionsForPeriod MEMBER enabledAllSessionsForPeriod)

 public:
  // These defaults hold for a state built without settings; fromSettings overwrites all five.
  QString periodInDays = QStringLiteral("7");
  QString sessionsLimit = QStringLiteral("10");
  bool enabledGeneralInfo = true;
  bool enabledTopPagesForPeriod = true;
  bool enabledAllSessionsForPeriod = true;

  static VantixSettingsState fromSettings(const VantixSettings& s) {
    VantixSettingsState st;
    st.periodInDays = s.periodInDays;
    st.sessionsLimit = s.sessionsLimit;
    st.enabledGeneralInfo = s.enabledGeneralInfo;
    st.enabledTopPagesForPeriod = s.enabledTopPagesForPeriod;
    st.enabledAllSessionsForPeriod = s.enabledAllSessionsForPeriod;
    return st;
  }
  VantixSettingsState copyWith(const VantixSettings::Changes& c) const {
    // The tests below ask whether a field is set, not what it holds, so a set false is a change
    // too.
    VantixSettingsState st = *this;
    if (c.periodInDays) st.periodInDays = *c.periodInDays;
    if (c.sessionsLimit) st.sessionsLimit = *c.sessionsLimit;
    if (c.enabledGeneralInfo) st.enabledGeneralInfo = *c.enabledGeneralInfo;
    if (c.enabledTopPagesForPeriod) st.enabledTopPagesForPeriod = *c.enabledTopPagesForPeriod;
    if (c.enabledAllSessionsForPeriod) st.enabledAllSessionsForPeriod = *c.enabledAllSessionsForPeriod;
    return st;
  }
  auto props() const {
    return std::tie(periodInDays, sessionsLimit, enabledGeneralInfo, enabledTopPagesForPeriod, enabledAllSessionsForPeriod);
  }
  // Compares the five fields by value through props.
  bool operator==(const VantixSettingsState& o) const { return props() == o.props(); }
};
