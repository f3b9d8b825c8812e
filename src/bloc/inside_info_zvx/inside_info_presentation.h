#pragma once
// What the loaded visitor-insight panel shows, as one QML value: the texts
// cut and formatted, the pictures chosen, the addresses of the pages (opened
// by the view through the safe opener only). Kept beside the panel so that
// its rules are tested without a screen.
#include <QVariantMap>

struct InsideInfo;
struct VantixSettings;

namespace inside_info_presentation {

// The most visited pages the panel lists under "Top 5 visited pages".
inline constexpr int kTopPages = 5;
// Titles of pages are cut to this many characters (followed by "...").
inline constexpr int kTitleLength = 40;

// Keys: isEmptyData, showGeneralInfo, showTopPages, showAllSessions,
// periodInDays, forPeriodCalls; visitor {flag, city, browser, browserIcon,
// os, osIcon, device, deviceIcon}; currentPage (none without a page view)
// {title, url, time, started}; utm {visits, term, referral, campaign, source, medium};
// topPages [{title, url, date, count, time}]; sessions [{date, flag, city,
// browserIcon, osIcon, deviceIcon, browser, os, device, utm,
// events [{type, date, duration, statusIcon, status, caller, callee, link,
// title, url}]}].
QVariantMap present(const InsideInfo& info, const VantixSettings& settings);

// "https://" + path: the address of a page the service writes without its scheme.
QString pageUrl(const QString& path);

}  // namespace inside_info_presentation
