/*
 * Flattens an insight record and the panel settings into one nested map that QML can read without
 * knowing the C++ types. present() walks the record once, from the visitor through the current
 * page and the period's totals to the top pages and sessions, while the small helpers above it
 * format dates, durations, titles and events. Nothing is kept between calls, so the same input
 * gives the same structure, and the two list limits are applied here, not in the view.
 */
#include "bloc/inside_info_zvx/inside_info_presentation.h"

#include <QDateTime>
#include <QVariantList>

#include "app_icons.h"
#include "models/inside_info.h"
#include "models/settings/vantix_settings.h"
#include "services/str_helper.h"
#include "services/transformer_helper.h"

namespace inside_info_presentation {

namespace {

QString cutTitle(const QString& title) { return StrHelper::ellipsis(title, kTitleLength); }

// Negative lengths count as zero, so -5 is formatted like 0.
QString duration(qint64 seconds) { return TransformerHelper::prettyDurationTransformer(seconds < 0 ? 0 : seconds); }

QString date(qint64 seconds, const QString& format) { return TransformerHelper::prettyDateTransformer(seconds, format); }

// The view builds the two columns in their order from these fields.
QVariantMap utm(qint64 visits, const QString& term, const QString& referral, const QString& campaign, const QString& source,
                const QString& medium) {
  return {{QStringLiteral("visits"), visits}, {QStringLiteral("term"), term},     {QStringLiteral("referral"), referral},
          {QStringLiteral("campaign"), campaign}, {QStringLiteral("source"), source}, {QStringLiteral("medium"), medium}};
}

// One map shape serves all event types, so the view can read any key without testing for it;
// fields that do not fit the type are empty strings.
QVariantMap event(const SessionData& e) {
  // The type decides three things: a page view takes its length from time and others from
  // duration, only a page view gets a url, and only a call gets a status icon.
  const bool page = e.type == u"pageview";
  return {{QStringLiteral("type"), e.type},
          {QStringLiteral("date"), date(e.date, QStringLiteral(" dd MMM yyyy  HH:mm:ss"))},
          {QStringLiteral("duration"), duration(page ? e.time : e.duration)},
          {QStringLiteral("statusIcon"), e.type == u"call" ? AppIcons::callStatus(e.status) : QString()},
          {QStringLiteral("status"), e.status},
          {QStringLiteral("caller"), e.caller},
          {QStringLiteral("callee"), e.callee},
          {QStringLiteral("link"), e.link},
          {QStringLiteral("title"), cutTitle(e.title)},
          {QStringLiteral("url"), page ? pageUrl(e.path) : QString()}};
}

}  // namespace

QString pageUrl(const QString& path) { return path.isEmpty() ? QString() : QStringLiteral("https://") + path; }

QVariantMap present(const InsideInfo& info, const VantixSettings& settings) {
  QVariantMap m;
  m[QStringLiteral("isEmptyData")] = info.isEmptyData();
  // The three show flags only travel along: the sections they concern are filled below even when a
  // flag is off, so hiding them is up to the view.
  m[QStringLiteral("showGeneralInfo")] = settings.enabledGeneralInfo;
  m[QStringLiteral("showTopPages")] = settings.enabledTopPagesForPeriod;
  m[QStringLiteral("showAllSessions")] = settings.enabledAllSessionsForPeriod;
  m[QStringLiteral("periodInDays")] = settings.periodInDays;
  m[QStringLiteral("forPeriodCalls")] = info.forPeriodCalls;
  // Each icon is chosen from the same raw name that is sent beside it, so picture and text agree.
  m[QStringLiteral("visitor")] = QVariantMap{{QStringLiteral("flag"), AppIcons::flag(info.countryIso)},
                                             {QStringLiteral("city"), info.city},
                                             {QStringLiteral("browser"), info.browser},
                                             {QStringLiteral("browserIcon"), AppIcons::browser(info.browser)},
                                             {QStringLiteral("os"), info.operatingSystem},
                                             {QStringLiteral("osIcon"), AppIcons::os(info.operatingSystem)},
                                             {QStringLiteral("device"), info.device},
                                             {QStringLiteral("deviceIcon"), AppIcons::device(info.device)}};
  // first() must not be called on an empty list, hence the test. With no sessions, or with no
  // matching entry in the first one, the currentPage key is left out altogether and the view has
  // to cope with its absence.
  if (!info.allSessions.isEmpty()) {
    if (const auto first = info.allSessions.first().getSessionDataByType()) {
      // startedAt goes out as a double, the number type of QML's JavaScript, which holds whole
      // seconds exactly up to 2^53; started is the ready text for the same entry.
      m[QStringLiteral("currentPage")] = QVariantMap{{QStringLiteral("title"), cutTitle(first->title)},
                                                      {QStringLiteral("url"), pageUrl(first->path)},
                                                      {QStringLiteral("time"), duration(first->time)},
                                                      {QStringLiteral("started"), first->whenSessionStarted()},
                                                      {QStringLiteral("startedAt"), double(first->date)}};
    }
  }
  // Here visits is the record's session count for the period. In the session list below, the same
  // helper gets the number of events in that one session instead.
  m[QStringLiteral("utm")] = utm(info.sessionsForPeriod, info.term, info.referral, info.campaign, info.source, info.medium);

  // The heading promises five: a longer answer shows its first five.
  QVariantList top;
  for (const PageView& p : info.topPageviews) {
    // Tested before adding: with seven pages the sixth turn finds five entries and stops, with
    // three the loop simply ends.
    if (top.size() == kTopPages) break;
    top.push_back(QVariantMap{{QStringLiteral("title"), p.title},
                              {QStringLiteral("url"), pageUrl(p.path)},
                              {QStringLiteral("date"), date(p.lastIner, QStringLiteral("dd MMM yyyy"))},
                              {QStringLiteral("count"), p.count},
                              {QStringLiteral("time"), duration(p.time)}});
  }
  m[QStringLiteral("topPages")] = top;

  // At most the sessions the settings ask for, whatever the record holds.
  QVariantList sessions;
  // The setting passes through sessionsLimitOf before use. The equality test below relies on a
  // limit of zero or more: at 0 the first turn stops and the list stays empty, while a negative
  // limit would never be met.
  const int sessionsLimit = InsideInfo::sessionsLimitOf(settings.sessionsLimit);
  for (const Session& s : info.allSessions) {
    if (sessions.size() == sessionsLimit) break;
    QVariantList events;
    // Events keep the order they have in the record.
    for (const SessionData& e : s.sessionData) events.push_back(event(e));
    const SummarySession& sum = s.summarySession;
    const UTMSession& u = s.utmSession;
    // Place, browser, system and device come from this session's own summary, not from the visitor
    // block above, so a visitor who changed devices is shown correctly in each session.
    sessions.push_back(QVariantMap{{QStringLiteral("date"), date(sum.dateOfSession, QStringLiteral("dd MMM yyyy"))},
                                   {QStringLiteral("flag"), AppIcons::flag(sum.countryIso)},
                                   {QStringLiteral("city"), sum.city},
                                   {QStringLiteral("browser"), sum.browser},
                                   {QStringLiteral("browserIcon"), AppIcons::browser(sum.browser)},
                                   {QStringLiteral("os"), sum.operatingSystem},
                                   {QStringLiteral("osIcon"), AppIcons::os(sum.operatingSystem)},
                                   {QStringLiteral("device"), sum.device},
                                   {QStringLiteral("deviceIcon"), AppIcons::device(sum.device)},
                                   {QStringLiteral("utm"), utm(s.sessionData.size(), u.term, u.referral, u.campaign, u.source, u.medium)},
                                   {QStringLiteral("events"), events}});
  }
  m[QStringLiteral("sessions")] = sessions;
  return m;
}

}  // namespace inside_info_presentation
