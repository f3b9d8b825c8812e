/*
 * Holds an immutable-style snapshot of the application settings for the page. fromSettings() fills
 * it from the stored section, copyWith() derives the next snapshot from a set of changes, and
 * props() supplies the fields for comparison.
 */
#pragma once
// The application settings page's state: the four fields of the section.
#include <QObject>
#include <QString>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/settings/application_settings.h"

struct ApplicationSettingsState : bloc::ValueOf<ApplicationSettingsState, AbstractState> {
  Q_GADGET
  Q_PROPERTY(bool alwaysOnTop MEMBER alwaysOnTop)
  Q_PROPERTY(QString lang MEMBER lang)
  Q_PROPERTY(double appWidth MEMBER appWidth)
  Q_PROPERTY(double appHeight MEMBER appHeight)

 public:
  // These defaults matter only for a default-made state; fromSettings() overwrites all four.
  bool alwaysOnTop = true;
  QString lang = QStringLiteral("en");
  double appWidth = 400;
  double appHeight = 710;

  static ApplicationSettingsState fromSettings(const ApplicationSettings& s) {
    ApplicationSettingsState st;
    st.alwaysOnTop = s.alwaysOnTop;
    st.lang = s.lang;
    st.appWidth = s.appWidth;
    st.appHeight = s.appHeight;
    return st;
  }
  ApplicationSettingsState copyWith(const ApplicationSettings::Changes& c) const {
    ApplicationSettingsState st = *this;
    // Tests whether a value is present, not whether it is true: a change holding false is still
    // copied.
    if (c.alwaysOnTop) st.alwaysOnTop = *c.alwaysOnTop;
    if (c.lang) st.lang = *c.lang;
    if (c.appWidth) st.appWidth = *c.appWidth;
    if (c.appHeight) st.appHeight = *c.appHeight;
    return st;
  }
  // Equality rests on this tuple, so a field left out of it would not count as a difference.
  auto props() const { return std::tie(alwaysOnTop, lang, appWidth, appHeight); }
  bool operator==(const ApplicationSettingsState& o) const { return props() == o.props(); }
};
