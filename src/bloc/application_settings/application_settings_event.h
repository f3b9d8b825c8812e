/*
 * Defines the events that ask for a change of the application settings. Each one carries the new
 * values in its fields, offers them as a tuple through props(), and can be built by fromVariant()
 * from a map keyed by the field names. The values are taken as they come, with no range or
 * language check here.
 */
#pragma once
// Events of the application settings: the page's check box and language
// drop-down, and the main window's size after every resize.
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"

struct ApplicationSettingsEvent : AbstractEvent {};

struct ApplicationSettingsUpdateAlwaysOnTopEvent
    : bloc::ValueOf<ApplicationSettingsUpdateAlwaysOnTopEvent, ApplicationSettingsEvent> {
  explicit ApplicationSettingsUpdateAlwaysOnTopEvent(bool v) : alwaysOnTop(v) {}
  bool alwaysOnTop;
  // std::tie holds references to the fields, so the tuple must not outlive the event.
  auto props() const { return std::tie(alwaysOnTop); }
  // {alwaysOnTop}
  static std::shared_ptr<const ApplicationSettingsUpdateAlwaysOnTopEvent> fromVariant(const QVariantMap& f) {
    // A missing key reads as false, which is a real request to switch the mode off.
    return std::make_shared<ApplicationSettingsUpdateAlwaysOnTopEvent>(f.value(QStringLiteral("alwaysOnTop")).toBool());
  }
};

struct ApplicationSettingsUpdateLangEvent : bloc::ValueOf<ApplicationSettingsUpdateLangEvent, ApplicationSettingsEvent> {
  explicit ApplicationSettingsUpdateLangEvent(QString l) : lang(std::move(l)) {}
  QString lang;
  auto props() const { return std::tie(lang); }
  // {lang}
  static std::shared_ptr<const ApplicationSettingsUpdateLangEvent> fromVariant(const QVariantMap& f) {
    // A missing key gives an empty string, which is passed on as the new language.
    return std::make_shared<ApplicationSettingsUpdateLangEvent>(f.value(QStringLiteral("lang")).toString());
  }
};

struct ApplicationSettingsUpdateAppSizeEvent
    : bloc::ValueOf<ApplicationSettingsUpdateAppSizeEvent, ApplicationSettingsEvent> {
  ApplicationSettingsUpdateAppSizeEvent(double w, double h) : width(w), height(h) {}
  double width;
  double height;
  auto props() const { return std::tie(width, height); }
  // {width, height}
  static std::shared_ptr<const ApplicationSettingsUpdateAppSizeEvent> fromVariant(const QVariantMap& f) {
    // A missing or non-numeric value becomes 0, so a map with only a width of 500 asks for 500 by
    // 0.
    return std::make_shared<ApplicationSettingsUpdateAppSizeEvent>(f.value(QStringLiteral("width")).toDouble(),
                                                                   f.value(QStringLiteral("height")).toDouble());
  }
};
