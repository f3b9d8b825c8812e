/*
 * Turns link texts into callbacks. receiveLink parses the text, stores whatever call number it
 * yields in _lastNumber, then routes by scheme to the sign-in, listen-in or call handlers. The
 * first two routes clear _lastNumber again, so that just a call link leaves a number for
 * getInitialNumber to hand out. Links arrive once initialization has subscribed to the link
 * source, and handlers added after a link are not called for it.
 */
#include "app/app_deep_linking.h"

#include <QUrlQuery>

#include "app/app_logs.h"
#include "app/oauth_sign_in_gate.h"
#include "base/async.h"
#include "desktop/link_channel.h"

namespace {
// Runs one handler; a failure is logged under the process's name and the caller goes on.
template <class Fn>
void guarded(const AppDeepLinking* self, const QString& process, Fn&& fn) {
  try {
    // Catching here keeps an exception inside one handler's turn, so the forEach loops below still
    // reach the handlers after it.
    fn();
  } catch (...) {
    AppLogs::e(self, process, vx::currentExceptionText());
  }
}

// A link as it is logged: the one-time code of a sign-in link is a credential and stays out of the log.
QString loggable(const QUrl& uri) {
  if (uri.scheme() != QStringLiteral("zavotel-oauth")) return uri.toString();
  QUrlQuery query(uri);
  const auto items = query.queryItems();
  if (items.isEmpty()) return uri.toString();
  // The query is rebuilt item by item, so the other parameters stay readable in the log: of
  // code=abc&state=x just the value abc is replaced.
  QUrlQuery masked;
  for (const auto& [key, value] : items)
    masked.addQueryItem(key, key == QStringLiteral("code") ? QStringLiteral("<hidden>") : value);
  QUrl copy(uri);
  copy.setQuery(masked);
  return copy.toString();
}
}  // namespace

AppDeepLinking& AppDeepLinking::instance() {
  // Allocated once and not deleted here, so callbacks that run late during shutdown still find the
  // object.
  static AppDeepLinking* service = new AppDeepLinking();
  return *service;
}

bool AppDeepLinking::isSupportedScheme(const QString& scheme) {
  static const QStringList schemes{QStringLiteral("tel"),   QStringLiteral("callto"), QStringLiteral("zvtel"),
                                   QStringLiteral("zvmsg"), QStringLiteral("zvspy"),  QStringLiteral("zavotel-oauth")};
  // The comparison is case-sensitive. QUrl lower-cases the scheme while parsing, so "TEL:123"
  // still matches "tel"; a caller passing its own string must lower-case it first.
  return schemes.contains(scheme);
}

QCoro::Task<bool> AppDeepLinking::initialization() {
  AppLogs::d(this, QStringLiteral("initialization"));
  // A repeated start must not subscribe again, or each link would be delivered twice. The flag is
  // set only after success, so a failed start can be retried.
  if (_subscribed) co_return true;
  try {
    LinkSource source = _source ? _source : LinkSource([](std::function<void(const QString&)> receiver) {
      return desktop::LinkChannel::instance().subscribe(std::move(receiver));
    });
    // The receiver may outlive this object; QPointer turns null on destruction and the link is
    // then dropped.
    QPointer<AppDeepLinking> self(this);
    if (!source([self](const QString& link) {
          if (self) self->receiveLink(link);
        }))
      throw std::runtime_error("the link stream is not available");
    _subscribed = true;
    co_return true;
  } catch (...) {
    AppLogs::e(this, QStringLiteral("initialization"), vx::currentExceptionText());
    co_return false;
  }
}

void AppDeepLinking::addVoIPHandler(const std::shared_ptr<VoIPHandler>& handler) {
  AppLogs::d(this, QStringLiteral("addVoIPHandler"));
  _voipHandlers.add(handler);
}

void AppDeepLinking::addVoIPSpyCallHandler(const std::shared_ptr<VoIPSpyCallHandler>& handler) {
  AppLogs::d(this, QStringLiteral("addVoIPSpyCallHandler"));
  _voipSpyCallHandlers.add(handler);
}

void AppDeepLinking::addOauthHandler(const std::shared_ptr<OAuthHandler>& handler) {
  AppLogs::d(this, QStringLiteral("addOauthHandler"));
  _oauthHandlers.add(handler);
}

void AppDeepLinking::removeOauthHandler(const std::shared_ptr<OAuthHandler>& handler) {
  AppLogs::d(this, QStringLiteral("removeOauthHandler"));
  _oauthHandlers.remove(handler);
}

std::optional<QString> AppDeepLinking::getInitialNumber() {
  AppLogs::d(this, QStringLiteral("getInitialNumber"));
  // Reads and clears in one step, so a second call returns none until another call link arrives.
  return std::exchange(_lastNumber, std::nullopt);
}

std::optional<QString> AppDeepLinking::tryGetDeepLinkParamFromUri(const QUrl& uri) {
  const QString tag = QStringLiteral("AppDeepLinking");
  AppLogs::d(tag, QStringLiteral("tryGetDeepLinkParamFromUri: uri: ") + loggable(uri));
  if (uri.isEmpty() || uri.scheme().isEmpty()) {
    AppLogs::d(tag, QStringLiteral("tryGetDeepLinkParamFromUri: Empty uri"));
    return std::nullopt;
  }
  if (!isSupportedScheme(uri.scheme())) {
    AppLogs::d(tag, QStringLiteral("tryGetDeepLinkParamFromUri: Unsupported scheme ") + uri.scheme());
    return std::nullopt;
  }
  // Decoding comes first so that escaped characters count as themselves: "tel:%2B49%20123" gives
  // "+49 123" here and "+49123" at the end.
  QString path = uri.path(QUrl::FullyDecoded);
  path.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
  QString compact;
  compact.reserve(path.size());
  for (const QChar c : path)
    if (!c.isSpace()) compact.append(c);
  compact = compact.trimmed();

  const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  const auto isLetter = [](QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
  };
  // A leading plus selects the strict rule, digits and plus signs only; without it letters, digits
  // and underscores stay. So "+49-30x" becomes "+4930", while "ab-1_c" becomes "ab1_c".
  const bool plus = !compact.isEmpty() && compact.front() == QLatin1Char('+');
  QString result;
  for (const QChar c : compact) {
    if (plus ? (c == QLatin1Char('+') || isDigit(c)) : (isLetter(c) || isDigit(c) || c == QLatin1Char('_')))
      result.append(c);
  }
  // The minimum length includes the plus: "+12" is refused and "+123" passes, while without a plus
  // "7" is refused and "42" passes.
  const bool usable = result.startsWith(QLatin1Char('+')) ? result.size() >= 4 : result.size() >= 2;
  if (!usable) {
    AppLogs::d(tag, QStringLiteral("tryGetDeepLinkParamFromUri: Empty value"));
    return std::nullopt;
  }
  return result;
}

void AppDeepLinking::receiveLink(const QString& text) {
  if (text.isEmpty()) return;
  const QUrl uri(text);
  AppLogs::d(this, QStringLiteral("AppDeepLinking:uriLinkStream: uri: ") + loggable(uri));
  // Set before the routing, because the listen-in and sign-in branches reset it.
  _lastNumber = tryGetDeepLinkParamFromUri(uri);
  if (uri.scheme() == QStringLiteral("zavotel-oauth"))
    oauthHandlerRunProcess(uri);
  else if (uri.scheme() == QStringLiteral("zvspy"))
    voipSpyCallHandlerRunProcess(uri);
  else
    voipHandlerRunProcess(uri);
}

void AppDeepLinking::voipHandlerRunProcess(const QUrl& uri) {
  AppLogs::d(this, QStringLiteral("_voipHandlerRunProcess: uri: ") + uri.toString());
  const auto number = tryGetDeepLinkParamFromUri(uri);
  // Schemes outside the supported list also land in this method; they yield no number and stop
  // here.
  if (!number) return;
  _voipHandlers.forEach([&](VoIPHandler& h) {
    guarded(this, QStringLiteral("_voipHandlerRunProcess"), [&] {
      if (h.onNumber) h.onNumber(*number);
    });
  });
}

void AppDeepLinking::voipSpyCallHandlerRunProcess(const QUrl& uri) {
  AppLogs::d(this, QStringLiteral("_voipSpyCallHandlerRunProcess: uri: ") + uri.toString());
  const QUrlQuery query(uri);
  // Keeps a missing parameter apart from an empty one: "number=" gives an empty string, no
  // "number" at all gives none.
  const auto value = [&](const QString& key) -> std::optional<QString> {
    if (!query.hasQueryItem(key)) return std::nullopt;
    return query.queryItemValue(key, QUrl::FullyDecoded);
  };
  const auto number = value(QStringLiteral("number"));
  const auto spyId = value(QStringLiteral("spyId"));
  const auto clientId = value(QStringLiteral("clientId"));
  // receiveLink may have taken this link's path for a number, as "call" from
  // "zvspy:call?number=12&spyId=7". It is dropped before the parameters are checked, so an
  // incomplete link leaves nothing to dial either.
  _lastNumber.reset();
  // clientId is optional and is passed on as none when the link lacks it.
  if (!number || !spyId) return;
  _voipSpyCallHandlers.forEach([&](VoIPSpyCallHandler& h) {
    guarded(this, QStringLiteral("_voipSpyCallHandlerRunProcess"), [&] {
      if (h.onSpyCall) h.onSpyCall(*number, *spyId, clientId);
    });
  });
}

void AppDeepLinking::oauthHandlerRunProcess(const QUrl& uri) {
  AppLogs::d(this, QStringLiteral("_oauthHandlerRunProcess: uri: ") + loggable(uri));
  const QUrlQuery query(uri);
  _lastNumber.reset();
  // Checked ahead of the gate, so a link without a code does not reach it.
  if (!query.hasQueryItem(QStringLiteral("code"))) return;
  const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
  // Only a sign-in the user started here, and only once; the gate logs the refusal.
  if (!OAuthSignInGate::instance().accept(code)) return;
  deliverOAuthCode(code);
}

void AppDeepLinking::deliverOAuthCode(const QString& code) {
  // The gate is not consulted here, so a caller must have had the code accepted beforehand.
  _oauthHandlers.forEach([&](OAuthHandler& h) {
    guarded(this, QStringLiteral("_oauthHandlerRunProcess"), [&] {
      if (h.onCode) h.onCode(code);
    });
  });
}

#include "moc_app_deep_linking.cpp"
