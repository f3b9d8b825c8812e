#pragma once
// The visitor insight: the service's web analytics about one site visitor.
// Page addresses and session links are kept as data: whoever opens one
// checks its scheme first.
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

struct PageView {
  qint64 count = 0;
  qint64 lastIner = 0;  // Unix seconds of the last view
  QString path;
  qint64 time = 0;
  QString title;
  static PageView fromJson(const nlohmann::ordered_json& json);
  bool operator==(const PageView&) const = default;
};

struct SummarySession {
  QString browser;
  qint64 dateOfSession = 0;
  QString device;
  QString geostation;
  QString operatingSystem;
  QString city;
  QString countryIso;
  static SummarySession fromJson(const nlohmann::ordered_json& json);
  bool operator==(const SummarySession&) const = default;
};

struct UTMSession {
  QString campaign, content, medium, referral, source, term;
  static UTMSession fromJson(const nlohmann::ordered_json& json);
  bool operator==(const UTMSession&) const = default;
};

struct SessionData {
  QString callee;
  QString caller;
  qint64 date = 0;
  qint64 duration = -1;
  QString status;
  QString title;
  qint64 time = -1;
  QString type;  // "pageview" or "call"
  QString path;
  QString link;  // the call's card in the reports, "" without a call id

  static SessionData fromJson(const nlohmann::ordered_json& json, const QString& projectId, const QString& clientId);
  // The time since `date` in words.
  QString whenSessionStarted() const;
  bool operator==(const SessionData&) const = default;
};

struct Session {
  // The events of one session kept from an answer: a session is a list on
  // screen, and the service's own sessions stay far below this.
  static constexpr int kMaxEvents = 200;
  QList<SessionData> sessionData;
  SummarySession summarySession;
  UTMSession utmSession;
  static Session fromJson(const nlohmann::ordered_json& json, const QString& projectId, const QString& clientId);
  std::optional<SessionData> getSessionDataByType() const;  // the first page view
  bool operator==(const Session&) const = default;
};

struct InsideInfo {
  QString device, browser, city, countryIso, source, medium, campaign, content, term, operatingSystem;
  qint64 countOfPagesViews = 0;
  qint64 totalCalls = 0;
  QString referral, geostation;
  qint64 sessionsForPeriod = 0;
  qint64 forPeriodCalls = 0;
  qint64 daysFromLastSession = 0;
  qint64 daysFromFirstSession = 0;
  QList<PageView> topPageviews;
  QList<Session> allSessions;

  // A session (or top page) that does not read is skipped and logged; the
  // rest of the answer stands.
  static InsideInfo fromJson(const nlohmann::ordered_json& map, const QString& projectId, const QString& clientId);
  bool isEmptyData() const;
  // Keeps the first `limit` sessions (the sessions limit of the settings, as
  // sent; one that does not read as a positive number keeps the default 10).
  void limitSessions(const QString& limit);
  static int sessionsLimitOf(const QString& limit);
  bool operator==(const InsideInfo&) const = default;
};
