/*
 * Turns names that arrive as free text into addresses of SVG pictures. A lookup normalizes the
 * name, reduces it to a known file name or to a fallback such as "na", and asset() then adds the
 * resource prefix and the extension. A phone number reaches its flag through the country code that
 * the number mask finds. The lookups share no changing state, just constant tables and expressions
 * built on first use.
 */
#include "app_icons.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "i18n/i18n.h"
#include "phone_number_mask/phone_number_mask.h"

namespace {

const QString kImages = QStringLiteral("qrc:/assets/images/");

QString asset(const QString& folderAndName) { return kImages + folderAndName + QStringLiteral(".svg"); }

bool startsWithAny(const QString& text, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes)
    if (text.startsWith(QLatin1String(p))) return true;
  return false;
}

}  // namespace

// Spelling variants fold into one file name: runs of hyphens and white space become a single
// underscore, then the case is lowered. "No-Answer" and "no  answer" both give "no_answer". A
// status outside the set, the empty one included, gets the "wrong_extension" picture, so a new
// status needs both its SVG and an entry here.
QString AppIcons::_mapCallStatus(const QString& status) {
  static const QSet<QString> known = {
      QStringLiteral("answered"),   QStringLiteral("busy"),         QStringLiteral("calling"),
      QStringLiteral("client_no_answer"), QStringLiteral("failed"), QStringLiteral("failed_forbidden_destination"),
      QStringLiteral("in_progress"), QStringLiteral("incoming"),    QStringLiteral("internal"),
      QStringLiteral("no_answer"),  QStringLiteral("no_extension"), QStringLiteral("no_forward"),
      QStringLiteral("outgoing"),   QStringLiteral("proper"),       QStringLiteral("repeated"),
      QStringLiteral("voicemail")};
  static const QRegularExpression runs(QStringLiteral("[-\\s]+"));
  QString name = status;
  name.replace(runs, QStringLiteral("_"));
  name = name.toLower();
  return known.contains(name) ? name : QStringLiteral("wrong_extension");
}

QString AppIcons::_mapDevice(const QString& name) {
  // The device names are also the keys of the device pictures' tooltips.
  static const QSet<QString> known{VX_KEY("desktop"), VX_KEY("mobile"), VX_KEY("tablet")};
  // The whole name has to match, apart from case: "Tablet" gives "tablet", but "tablet pc" gives
  // "na".
  const QString n = name.toLower();
  return known.contains(n) ? n : QStringLiteral("na");
}

// Matching by prefix lets a version follow the name: "Windows 11" gives "windows" and "OS X 10.15"
// gives "mac".
QString AppIcons::_mapOS(const QString& name) {
  const QString n = name.toLower();
  if (n.startsWith(u"windows")) return QStringLiteral("windows");
  if (n.startsWith(u"mac") || n.startsWith(u"os x")) return QStringLiteral("mac");
  if (n.startsWith(u"android")) return QStringLiteral("android");
  if (n.startsWith(u"ios")) return QStringLiteral("ios");
  if (n.startsWith(u"linux")) return QStringLiteral("linux");
  return QStringLiteral("na");
}

QString AppIcons::_mapBrowser(const QString& name) {
  const QString n = name.toLower().trimmed();
  // A whole agent string ("Mozilla/5.0 (...) Chrome/120 Safari/537.36 Edg/120"):
  // browsers built on another one name it too, so the most specific token wins.
  if (n.startsWith(u"mozilla/") || n.contains(u'/')) {
    if (n.contains(u"edg/") || n.contains(u"edge/") || n.contains(u"edga/") || n.contains(u"edgios/"))
      return QStringLiteral("edge");
    // Opera has to be tested before Chrome, because its agent string carries a "Chrome/" token as
    // well.
    if (n.contains(u"opr/") || n.contains(u"opera")) return QStringLiteral("opera");
    if (n.contains(u"firefox/") || n.contains(u"fxios/")) return QStringLiteral("firefox");
    if (n.contains(u"chrome/") || n.contains(u"crios/") || n.contains(u"chromium/")) return QStringLiteral("chrome");
    if (n.contains(u"msie ") || n.contains(u"trident/")) return QStringLiteral("ie");
    // Safari comes last because Chrome agents also end in "Safari/...": "Chrome/120 Safari/537.36"
    // has already been answered as "chrome" above.
    if (n.contains(u"safari/")) return QStringLiteral("safari");
    return QStringLiteral("na");
  }
  // A browser name, by prefix: Firefox and Edge ("Edg" in current agents) have pictures of their own.
  if (n.startsWith(u"chrome")) return QStringLiteral("chrome");
  if (n.startsWith(u"firefox")) return QStringLiteral("firefox");
  if (n.startsWith(u"opera")) return QStringLiteral("opera");
  if (n.startsWith(u"safari")) return QStringLiteral("safari");
  // The short prefix covers both "Edg" and "Edge".
  if (n.startsWith(u"edg")) return QStringLiteral("edge");
  if (n.startsWith(u"ie")) return QStringLiteral("ie");
  return QStringLiteral("na");
}

// Channels are compared whole, without regard to case; an unknown or empty channel gets the
// general "chat" picture.
QString AppIcons::_mapMessenger(const QString& name) {
  const QString n = name.toLower();
  if (n == u"facebookmessenger") return QStringLiteral("facebook_messenger");
  if (n == u"viber" || n == u"telegram" || n == u"sms") return n;
  return QStringLiteral("chat");
}

QString AppIcons::_mapFlag(const QString& code) {
  static const QRegularExpression twoLetters(QStringLiteral("^[a-z]{2}$"));
  const QString c = code.toLower();
  // Only two plain letters go into a path; a flag we have no picture of is "not available" too.
  if (!twoLetters.match(c).hasMatch()) return QStringLiteral("na");
  // QFile finds resources under ":/", while asset() later builds the "qrc:/" address of the same
  // picture. For "US" the file looked up is ":/assets/images/flags/us.svg" and the answer is
  // "flags/us".
  if (!QFile::exists(QStringLiteral(":/assets/images/flags/") + c + QStringLiteral(".svg"))) return QStringLiteral("na");
  return QStringLiteral("flags/") + c;
}

// The case is not lowered here, so "Edit" is refused while "edit" passes. Slashes and dots are
// refused too, which keeps the result inside the popup_menu_icons folder.
QString AppIcons::_mapPopupMenu(const QString& name) {
  static const QRegularExpression fileName(QStringLiteral("^[a-z0-9_]+$"));
  return fileName.match(name).hasMatch() ? name : QString();
}

QString AppIcons::popupMenuIcon(const QString& name) {
  const QString n = _mapPopupMenu(name);
  return n.isEmpty() ? QString() : asset(QStringLiteral("popup_menu_icons/") + n);
}
QString AppIcons::flag(const QString& countryCode) { return asset(_mapFlag(countryCode)); }
QString AppIcons::countryCodeOfPhone(const QString& phoneNumber) {
  // When the mask recognizes no country the code is "", which flag() turns into the "na" picture.
  const PhoneNumberMaskResult r = PhoneNumberMask(QStringLiteral("+### ### #### ####")).apply(phoneNumber);
  return r.countryCode ? r.countryCode->toLower() : QString();
}
QString AppIcons::getFlagByPhone(const QString& phoneNumber) { return flag(countryCodeOfPhone(phoneNumber)); }
QString AppIcons::callStatus(const QString& status) {
  return asset(QStringLiteral("call_statuses_and_types/") + _mapCallStatus(status));
}
QString AppIcons::device(const QString& name) { return asset(_mapDevice(name)); }
QString AppIcons::os(const QString& name) { return asset(_mapOS(name)); }
QString AppIcons::browser(const QString& name) { return asset(_mapBrowser(name)); }
QString AppIcons::messenger(const QString& channel) { return asset(_mapMessenger(channel)); }

#include "moc_app_icons.cpp"
