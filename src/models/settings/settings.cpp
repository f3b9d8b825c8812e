/*
 * Joins the nine sections into one record and moves it between memory, JSON and Base64 text.
 * Loading goes from Base64 to bytes, to parsed JSON and then to the sections, each of which reads
 * its own object. Absent sections are filled in on the way, while an error in a present one
 * travels up as an exception until fromBase64 answers with a full set of defaults.
 */
#include "models/settings/settings.h"

#include <QByteArray>

#include "app/app_logs.h"
#include "base/bounded_json.h"

namespace {
// A present section must be an object.
const Json& section(const Json& json, const char* key) {
  const Json& v = JsonFields::member(json, key);
  if (!v.is_object()) throw JsonReadError(std::string("\"") + key + "\": expected an object, got " + v.type_name());
  return v;
}

// A section that is missing (or null) takes its own defaults and costs no
// other section; a present section that does not read still fails the record.
template <class Section>
Section sectionOr(const Json& json, const char* key, Section fallback) {
  // The fallback's type selects which fromJson runs. A null section gives the fallback, while []
  // goes on to section() and throws.
  if (JsonFields::isAbsent(json, key)) return fallback;
  return Section::fromJson(section(json, key));
}
}  // namespace

Settings Settings::fromJson(const Json& json) {
  JsonFields::object(json, "settings");
  Settings s;
  s.accountsSettings = sectionOr(json, "accountsSettings", AccountsSettings::defaultState());
  s.applicationSettings = sectionOr(json, "applicationSettings", ApplicationSettings::defaultState());
  s.notificationsAndSoundsSettings =
      sectionOr(json, "notificationsAndSoundsSettings", NotificationsAndSoundsSettings::defaultState());
  s.vantixSettings = sectionOr(json, "vantixSettings", VantixSettings::defaultState());
  s.callHistorySettings = sectionOr(json, "callHistorySettings", CallHistorySettings::defaultState());
  s.voIPSettings = sectionOr(json, "voIPSettings", VoIPSettings::defaultState());
  // An empty object makes every key absent, so this gives "60", "30" and false, as defaultState
  // does.
  s.powerDialerSettings = sectionOr(json, "powerDialerSettings", PowerDialerSettings::fromJson(Json::object()));
  // DebugSettings::fromJson names no fallback for its key, so the default object carries it.
  s.debugSettings = sectionOr(json, "debugSettings", DebugSettings::fromJson(Json{{"registrationServer", ""}}));
  s.mediaSettings = sectionOr(json, "mediaSettings", MediaSettings::defaultState());
  return s;
}

Json Settings::toJson() const {
  Json j = Json::object();
  j["accountsSettings"] = accountsSettings.toJson();
  j["applicationSettings"] = applicationSettings.toJson();
  j["notificationsAndSoundsSettings"] = notificationsAndSoundsSettings.toJson();
  j["vantixSettings"] = vantixSettings.toJson();
  j["callHistorySettings"] = callHistorySettings.toJson();
  j["voIPSettings"] = voIPSettings.toJson();
  j["powerDialerSettings"] = powerDialerSettings.toJson();
  j["debugSettings"] = debugSettings.toJson();
  j["mediaSettings"] = mediaSettings.toJson();
  return j;
}

Settings Settings::fromBase64(const std::optional<QString>& text) {
  // Returns before the try, so an absent text logs nothing.
  if (!text) return defaultState();
  try {
    // Without the abort flag Qt skips characters outside the Base64 alphabet and decodes whatever
    // remains.
    const auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes to no bytes without an error, so it has its own test.
    if (!decoded || text->isEmpty()) throw std::runtime_error("not Base64");
    return fromJson(vx::parseJson(decoded.decoded, vx::JsonLimits::httpAnswer()));
  } catch (...) {
    AppLogs::eCurrent("Settings", QStringLiteral("fromBase64"));
    return defaultState();
  }
}

// Base64 is pure ASCII, so Latin-1 loses nothing here.
QString Settings::toBase64() const {
  return QString::fromLatin1(QByteArray::fromStdString(toJson().dump()).toBase64());
}

// A given section replaces the old one whole; its fields are not merged.
Settings Settings::copyWith(const Changes& c) const {
  Settings s = *this;
  if (c.accountsSettings) s.accountsSettings = *c.accountsSettings;
  if (c.applicationSettings) s.applicationSettings = *c.applicationSettings;
  if (c.callHistorySettings) s.callHistorySettings = *c.callHistorySettings;
  if (c.debugSettings) s.debugSettings = *c.debugSettings;
  if (c.vantixSettings) s.vantixSettings = *c.vantixSettings;
  if (c.mediaSettings) s.mediaSettings = *c.mediaSettings;
  return s;
}
