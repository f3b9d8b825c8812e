/*
 * Derives the UI kit's sizes, text lengths and fonts from the window's size, and maps call states
 * and labels to colours. The free functions keep no state except the multiplier cache, so the same
 * width gives the same size. The Styles object supplies that width: it follows one window, stores
 * its last size and emits displaySizeChanged when either dimension changes, which makes QML
 * bindings read the sizes again. Without a named window it adopts a visible Quick window, or waits
 * for one through an application-wide event filter.
 */
#include "styles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>

#include <cmath>
#include <map>

namespace styles {

// The ratio is cut, not rounded: 14 / 375 = 0.0373… becomes "0.03", and 315 / 375 becomes 0.84.
// The written 0.208 for 87 is cut as well, to 0.2. An N below 4 would give 0.
double multiplier(int n) {
  // Kept once per N: the sizes are read in every build of most views.
  static std::map<int, double> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  // 87 is written as 0.208, not as 87 / 375.
  const double ratio = n == 87 ? 0.208 : double(n) / 375.0;
  const double value = QString::number(ratio, 'g', QLocale::FloatingPointShortest).left(4).toDouble();
  cache.emplace(n, value);
  return value;
}

namespace {
// Below the threshold the size scales with the width.
double fixedFrom(double width, double threshold, double fixed, int n) {
  // The cut multiplier can make the size jump at the threshold: an icon of 22 is 399 × 0.05 =
  // 19.95 just below 400.
  return width >= threshold ? fixed : width * multiplier(n);
}
// A length in whole characters: the fraction dropped. The products are meant
// to be exact (300 × 0.03 is 9), so a rounding error below one millionth does
// not cost a character.
int truncated(double value) { return int(std::floor(value + 1e-9)); }
}  // namespace

double getFontSizeSmall(double width) { return fixedFrom(width, 400, 12, 12); }
// Between the two limits the size grows by 0.03 of the width: 435 gives 13.05, and 469 gives
// 14.07, slightly more than the 14 fixed from 470.
double getFontSizeMedium(double width) {
  if (width <= 400) return 12;
  if (width >= 470) return 14;
  return width * multiplier(14);
}
double getFontSizeLarge(double width) { return fixedFrom(width, 400, 16, 16); }
double getFontSizeExtraLarge(double width) { return fixedFrom(width, 450, 18, 18); }
double getSizeIconSize(double width) { return fixedFrom(width, 400, 22, 22); }
double getFontSizeAvatar(double width) { return fixedFrom(width, 400, 36, 36); }
double getFontSizeDialPad(double width) { return fixedFrom(width, 400, 32, 32); }
// The factor is 0.02 × 1.3 = 0.026, so a width of 375 gives 9.75.
double getDialPadTextFontSize(double width) { return width >= 400 ? 12 : width * multiplier(10) * 1.3; }
// Between the limits the factor is 0.2: 439 gives 87.8, but 324 gives 64.8, less than the 66 used
// for narrower windows.
double getButtonSizeDialPad(double width) {
  if (width < 324) return 66;
  if (width >= 440) return 88;
  return width * multiplier(87);
}
// At 324 the row steps from 244 to 324 × 0.84 = 272.16, then grows to 315 at 375.
double getDialPadRowWidth(double width) {
  if (width < 324) return 244;
  if (width >= 375) return 315;
  return width * multiplier(315);
}
double getDialerWidth(double width) { return width >= 390 ? width * 0.8 : width; }
double getDialerPadding(double width) { return width * multiplier(22); }
// The padding shrinks on wider windows: 375 × 0.05 = 18.75, but 376 × 0.02 = 7.52.
double getDialerHorizontalPadding(double width) { return width > 375 ? width * multiplier(8) : width * multiplier(20); }
// The other way round from most sizes here: fixed below the threshold, growing above it. Both
// rules give 40 at 400.
double getSizeCallingBtn(double width) { return width < 400 ? 40 : width * multiplier(40); }
double getSizeTabMenu(double width) { return width > 340 ? 30 : width * multiplier(30); }
double getSizeTileTitle(double width) { return fixedFrom(width, 400, 56, 56); }
double getDividerHeight(double width) { return width > 375 ? 16 : 8; }
double getCrmBtnPadding(double width) { return width * multiplier(24); }
// Takes the window's height, not its width: 710 gives 376.
double getModalHeight(double height) { return height * 0.6 - 50; }

int getEllipsisLinkLength(double width) { return truncated(width * multiplier(32)); }
// Just below 400 the limit drops sharply: 399 × 0.06 = 23.94, cut to 23 characters, against 35.
int getEllipsisFullName(double width) { return width >= 400 ? 35 : truncated(width * multiplier(24)); }
int getEllipsisContactLength(double width) { return width >= 400 ? 40 : truncated(width * multiplier(30)); }
int getEllipsisCallStatusLength(double width) { return width >= 400 ? 40 : truncated(width * multiplier(14)); }
// There is no fixed length here; only the factor changes, so 549 gives 16 characters and 550 gives
// 33.
int getEllipsisLengthFile(double width) {
  return width >= 550 ? truncated(width * multiplier(24)) : truncated(width * multiplier(14));
}

QString getUserIconNumber(const QString& text) { return text.isEmpty() ? QStringLiteral("2") : text.right(1); }

// An empty or unlisted status falls through to white.
QColor getScreenBgColor(const QString& status) {
  if (status == u"progress") return QColor::fromRgba(0xFF59B75C);
  if (status == u"connecting" || status == u"init") return QColor::fromRgba(0xFF2F80ED);
  if (status == u"ended" || status == u"declined" || status == u"busy") return QColor::fromRgba(0xFF4FA352);
  return QColor(Qt::white);
}

QColor getVantixColor(const QString& label) {
  static const std::map<QString, QRgb> colours = {{QStringLiteral("Visits"), 0xFFCBEFFF},
                                                  {QStringLiteral("Term"), 0xFFECDDFF},
                                                  {QStringLiteral("Referrer"), 0xFFFFE5A0},
                                                  {QStringLiteral("Campaign"), 0xFFCBDAFF},
                                                  {QStringLiteral("Source"), 0xFFFFCBF0}};
  auto it = colours.find(label);
  // Labels are matched exactly, including case; any other label gets this one fallback colour.
  return QColor::fromRgba(it == colours.end() ? 0xFFBCED95 : it->second);
}

}  // namespace styles

namespace BuildContextExtension {
// The factors are written out here, not taken from the multipliers.
double smallFontSize(double width) { return width >= 400 ? 12 : width * 0.03; }
double mediumFontSize(double width) {
  if (width <= 400) return 12;
  if (width >= 470) return 14;
  return width * 0.03;
}
double largeFontSize(double width) { return width >= 400 ? 16 : width * 0.04; }
// Differs from getFontSizeExtraLarge: at 399 this gives 11.97, while that one gives 15.96.
double extraLargeFontSize(double width) { return width >= 400 ? 18 : width * 0.03; }
}  // namespace BuildContextExtension

namespace {
// Rounds to the nearest pixel and keeps at least 1, since QFont accepts only pixel sizes above
// zero. The spacing is in pixels, not a percentage.
QFont textStyle(double size, int weight, double spacing) {
  QFont f(QStringLiteral("Open Sans"));
  // Pixel sizes are whole numbers; 13.05 is drawn at 13.
  f.setPixelSize(qMax(1, int(std::lround(size))));
  f.setWeight(QFont::Weight(weight));
  f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}
}  // namespace

Styles::Styles(QObject* parent) : QObject(parent) { watchForWindow(); }

// Passing null returns to automatic choice. The old window is released first, because the event
// filter adopts a window only while none is followed.
void Styles::setWindow(QQuickWindow* window) {
  _explicit = window != nullptr;
  follow(window);
  if (!window) watchForWindow();
}

void Styles::follow(QQuickWindow* window) {
  if (_window == window) return;
  // Without this, resizes and destruction of the former window would still reach this object.
  if (_window) disconnect(_window, nullptr, this, nullptr);
  _window = window;
  if (_window) {
    connect(_window, &QWindow::widthChanged, this, &Styles::update);
    connect(_window, &QWindow::heightChanged, this, &Styles::update);
    // The QPointer is already null when destroyed is emitted, so watchForWindow can pick a
    // successor. Until one is found, the last known sizes stay in force.
    connect(_window, &QObject::destroyed, this, [this] {
      _explicit = false;
      watchForWindow();
      emit windowChanged();
    });
    // The filter sees every event of the application, so it is removed as soon as a window is
    // followed.
    if (_watching) {
      qApp->removeEventFilter(this);
      _watching = false;
    }
  }
  emit windowChanged();
  update();
}

// Does nothing when already watching or when no application object exists. A Quick window that is
// already visible is taken at once, without installing the filter.
void Styles::watchForWindow() {
  if (_watching || !qApp) return;
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    if (auto* quick = qobject_cast<QQuickWindow*>(w); quick && quick->isVisible()) {
      follow(quick);
      return;
    }
  }
  // Until a window is named, the first Quick window that is shown or resized is the one.
  qApp->installEventFilter(this);
  _watching = true;
}

bool Styles::eventFilter(QObject* watched, QEvent* event) {
  if (!_window && (event->type() == QEvent::Show || event->type() == QEvent::Resize || event->type() == QEvent::Expose))
    if (auto* quick = qobject_cast<QQuickWindow*>(watched)) follow(quick);
  // Returning false lets every event continue to its receiver; the filter only observes.
  return false;
}

void Styles::update() {
  if (!_window) return;
  // A dimension that is still zero is replaced by the default, each on its own, so no size is
  // computed from 0.
  const qreal w = _window->width() > 0 ? _window->width() : 400;
  const qreal h = _window->height() > 0 ? _window->height() : 710;
  // Each emit makes all size bindings evaluate again, so an unchanged size stays silent.
  if (w == _width && h == _height) return;
  _width = w;
  _height = h;
  emit displaySizeChanged();
}

QFont Styles::textStyleForTabsIndicator() const { return textStyle(fontSizeMedium(), 400, 0.25); }
QFont Styles::textStyleForSettingsTitle() const { return textStyle(fontSizeLarge(), 600, 0.1); }
QFont Styles::textStyleForSettingsSubTitle() const { return textStyle(fontSizeMedium(), 400, 0.1); }
QFont Styles::textStyleForSettingsBtn() const { return textStyle(fontSizeMedium(), 400, 0.1); }

// QFile needs the ":/" form of the resource path, while the returned URL needs "qrc:/". A number
// ending in 7 gives user_7.svg if that resource exists, otherwise user_2.svg.
QString Styles::userIconPath(const QString& text) const {
  // Numbered pictures exist for the digits; any other last character gets the default one.
  QString n = styles::getUserIconNumber(text);
  if (!QFile::exists(QStringLiteral(":/assets/images/user/user_") + n + QStringLiteral(".svg"))) n = QStringLiteral("2");
  return QStringLiteral("qrc:/assets/images/user/user_") + n + QStringLiteral(".svg");
}

#include "moc_styles.cpp"
