/*
 * Shows snack bars through one QML item per window, created on the first show and reused
 * afterwards. The info and alert entry points only fill in an options struct. The common show
 * finds or creates the window's item, registers it with the hub, refreshes its clear top, then
 * hands it all the values in one map through "present". The hub holds guarded pointers to these
 * items, so a language switch can dismiss outdated bars in any window.
 */
#include "snack_bar.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include "i18n/i18n.h"
#include "snack_bar_area.h"


namespace {
// SnackBarArea looks for the same literal "snackBarHost", so the two must change together;
// otherwise the bar no longer receives its clear top.
const QString kHostName = QStringLiteral("snackBarHost");
// "Until dismissed": a year.
constexpr int kForeverSeconds = 31536000;

// Searches only the direct children of the content item, which is where hostFor puts the bar.
QQuickItem* existingHost(QQuickWindow* window) {
  if (!window) return nullptr;
  for (QQuickItem* child : window->contentItem()->childItems())
    if (child->objectName() == kHostName) return child;
  return nullptr;
}

// Returns the window's bar, creating it when there is none yet. Null when the context is null, is
// in no window or has no QML engine, or when the component fails to load.
QQuickItem* hostFor(QQuickItem* context) {
  QQuickWindow* window = context ? context->window() : nullptr;
  if (!window) return nullptr;
  QQuickItem* root = window->contentItem();
  if (QQuickItem* host = existingHost(window)) return host;
  QQmlEngine* engine = qmlEngine(context);
  if (!engine) return nullptr;
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Voxline/Ui/SnackBarView.qml")));
  // The engine's own context: the bar outlives the view that first showed one.
  auto* host = qobject_cast<QQuickItem*>(component.beginCreate(engine->rootContext()));
  if (!host) {
    qWarning("SnackBar: %s", qPrintable(component.errorString()));
    return nullptr;
  }
  // Name and parents are set between beginCreate and completeCreate, so the item is already in its
  // window when its completion handlers run.
  host->setObjectName(kHostName);
  host->setParentItem(root);
  // The visual parent does not own the item; this QObject parent does, so the bar is deleted along
  // with the window's content item.
  host->setParent(root);
  component.completeCreate();
  SnackBarArea::place(window);
  return host;
}
}  // namespace

SnackBarHub& SnackBarHub::instance() {
  static SnackBarHub hub;
  return hub;
}

SnackBarHub::SnackBarHub() {
  // A bar's text was translated by its caller in the language of that moment: after a
  // switch a one-shot bar goes. A lasting one (until dismissed) stays for its caller to
  // write again (the do-not-disturb reminder is). Checked once the switch has been
  // handled, so a caller that shows its notice again in the new language keeps it.
  connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, this,
          [this] { QTimer::singleShot(0, this, &SnackBarHub::dismissOutdated); });
}

// Called on every show, so it first drops pointers whose item has been destroyed and adds each
// host once.
void SnackBarHub::track(QQuickItem* host) {
  _hosts.removeAll(nullptr);
  if (!_hosts.contains(host)) _hosts << host;
}

void SnackBarHub::dismissOutdated() {
  const QString now = i18n::Translations::instance().language();
  // Compares the language stored at show time with the current one. A bar shown in "en" goes after
  // a switch to "de", while one shown again during the switch already carries "de" and stays.
  for (const QPointer<QQuickItem>& host : std::as_const(_hosts))
    if (host && host->isVisible() && !host->property("lasting").toBool() && host->property("language").toString() != now)
      QMetaObject::invokeMethod(host, "dismiss");
}

bool _SnackBar::show(QQuickItem* context, SnackBarType type, const Options& o) {
  QQuickItem* host = hostFor(context);
  if (!host) return false;
  // With autoHide off, the view gets both the year-long duration and lasting = true; the latter is
  // what dismissOutdated checks.
  QVariantMap args{{QStringLiteral("message"), o.message},
                   {QStringLiteral("link"), o.link},
                   {QStringLiteral("linkText"), o.linkText},
                   {QStringLiteral("background"), o.background},
                   {QStringLiteral("textColor"), o.text},
                   {QStringLiteral("seconds"), o.autoHide ? o.seconds : kForeverSeconds},
                   {QStringLiteral("action"), o.action},
                   {QStringLiteral("dismissAction"), o.dismissAction},
                   {QStringLiteral("showCloseIcon"), o.showCloseIcon},
                   {QStringLiteral("language"), i18n::Translations::instance().language()},
                   {QStringLiteral("lasting"), !o.autoHide}};
  SnackBarHub::instance().track(host);
  // While the bar is hidden, page movements do not refresh its clear top, so it is brought up to
  // date before the bar appears.
  SnackBarArea::place(host->window());
  QMetaObject::invokeMethod(host, "present", Q_ARG(QVariant, QVariant(args)));
  emit SnackBarHub::instance().shown(type == SnackBarType::info ? QStringLiteral("info") : QStringLiteral("alert"),
                                     o.message);
  return true;
}

bool SnackBarInfo::show(QQuickItem* context, const QString& message) {
  _SnackBar::Options o;
  o.seconds = 4;
  o.message = message;
  o.background = QColor::fromRgba(0xFFC1E4C2);
  o.text = QColor::fromRgba(0xFF1D221D);
  return _SnackBar::show(context, SnackBarType::info, o);
}

namespace {
_SnackBar::Options alertOptions(const QString& message) {
  _SnackBar::Options o;
  o.seconds = 20;
  o.message = message;
  o.background = QColor::fromRgba(0xFF78261E);
  o.text = QColor(Qt::white);
  return o;
}
}  // namespace

bool SnackBarAlert::show(QQuickItem* context, const QString& message, const QJSValue& options) {
  _SnackBar::Options o = alertOptions(message);
  // A call without options passes undefined, which is no object: the defaults of 20 seconds and
  // "Dismiss" then hold.
  if (options.isObject()) {
    const QJSValue autoHide = options.property(QStringLiteral("autoHide"));
    // Only a real boolean counts, so a missing autoHide (undefined) does not turn hiding off.
    if (autoHide.isBool()) o.autoHide = autoHide.toBool();
    // The type check matters: an undefined property converted to a string would give the text
    // "undefined".
    o.link = options.property(QStringLiteral("link")).isString() ? options.property(QStringLiteral("link")).toString() : QString();
    o.linkText = options.property(QStringLiteral("linkText")).isString()
                     ? options.property(QStringLiteral("linkText")).toString() : QString();
    o.showCloseIcon = options.property(QStringLiteral("showCloseIcon")).toBool();
    // The action keeps its callback: it goes on to the view as the script object it is.
    const QJSValue action = options.property(QStringLiteral("action"));
    if (action.isObject()) o.action = QVariant::fromValue(action);
  }
  // Without an action of the caller's, "Dismiss".
  o.dismissAction = !o.action.isValid();
  return _SnackBar::show(context, SnackBarType::alert, o);
}

// The default arguments apply only when a key is missing. An "action" key is not read here, so the
// bar always offers "Dismiss".
bool SnackBarAlert::show(QQuickItem* context, const QString& message, const QVariantMap& options) {
  _SnackBar::Options o = alertOptions(message);
  o.autoHide = options.value(QStringLiteral("autoHide"), true).toBool();
  o.link = options.value(QStringLiteral("link")).toString();
  o.linkText = options.value(QStringLiteral("linkText")).toString();
  o.showCloseIcon = options.value(QStringLiteral("showCloseIcon"), false).toBool();
  o.dismissAction = true;
  return _SnackBar::show(context, SnackBarType::alert, o);
}

// Uses existingHost rather than hostFor, so asking to dismiss never creates a bar. The text must
// match exactly: if another message has replaced this one, that bar stays and the result is false.
bool SnackBarAlert::dismiss(QQuickItem* context, const QString& message) {
  QQuickItem* host = existingHost(context ? context->window() : nullptr);
  if (!host || !host->isVisible() || host->property("message").toString() != message) return false;
  QMetaObject::invokeMethod(host, "dismiss");
  return true;
}

#include "moc_snack_bar.cpp"
