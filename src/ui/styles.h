#pragma once
// The responsive sizes and styles of the UI kit.
//
// `styles` (the free functions below, each given the window's size) and
// `BuildContextExtension` (the four font sizes of a view's context) follow the
// window's width: at or above a threshold a size is fixed, below it it scales
// with the width. Both read the one application window here, so they agree
// except where their rules differ (the extra-large font size).
//
// QML reads them through the singleton `Styles` (import Voxline.Ui): every
// size is a property that changes with the window's width, so a binding such
// as `font.pixelSize: Styles.fontSizeMedium` restyles on a resize. Property
// names drop the "get" of the functions: getFontSizeMedium() is
// Styles.fontSizeMedium, getEllipsisFullName() is Styles.ellipsisFullName;
// the context's getters keep their names (Styles.smallFontSize ...).
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickWindow>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace styles {

// multiplierNpx: N / 375, written as its shortest decimal text, cut to four characters.
double multiplier(int n);

double getFontSizeSmall(double width);
double getFontSizeMedium(double width);
double getFontSizeLarge(double width);
double getFontSizeExtraLarge(double width);
double getSizeIconSize(double width);
double getFontSizeAvatar(double width);
double getFontSizeDialPad(double width);
double getDialPadTextFontSize(double width);
double getButtonSizeDialPad(double width);
double getDialPadRowWidth(double width);
double getDialerWidth(double width);
double getDialerPadding(double width);
double getDialerHorizontalPadding(double width);
double getSizeCallingBtn(double width);
double getSizeTabMenu(double width);
double getSizeTileTitle(double width);
double getDividerHeight(double width);
double getCrmBtnPadding(double width);
double getModalHeight(double height);

int getEllipsisLinkLength(double width);
int getEllipsisFullName(double width);
int getEllipsisContactLength(double width);
int getEllipsisCallStatusLength(double width);
int getEllipsisLengthFile(double width);

// The last character of a non-empty text; "2" (the default picture) for an empty one.
QString getUserIconNumber(const QString& text);
// The call screen's background by the active call's status name; white without a call.
QColor getScreenBgColor(const QString& activeCallStatus);
QColor getVantixColor(const QString& label);

}  // namespace styles

namespace BuildContextExtension {
double smallFontSize(double width);
double mediumFontSize(double width);
double largeFontSize(double width);
double extraLargeFontSize(double width);
}  // namespace BuildContextExtension

// The QML face of the above. It follows the window named by `window`, or,
// while none is named, the first Quick window that is shown or resized.
class Styles : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
  Q_PROPERTY(qreal displayWidth READ displayWidth NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal displayHeight READ displayHeight NOTIFY displaySizeChanged)
  Q_PROPERTY(QSizeF displaySize READ displaySize NOTIFY displaySizeChanged)

  Q_PROPERTY(qreal fontSizeSmall READ fontSizeSmall NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal fontSizeMedium READ fontSizeMedium NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal fontSizeLarge READ fontSizeLarge NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal fontSizeExtraLarge READ fontSizeExtraLarge NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal sizeIconSize READ sizeIconSize NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal fontSizeAvatar READ fontSizeAvatar NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal fontSizeDialPad READ fontSizeDialPad NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal dialPadTextFontSize READ dialPadTextFontSize NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal buttonSizeDialPad READ buttonSizeDialPad NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal dialPadRowWidth READ dialPadRowWidth NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal dialerWidth READ dialerWidth NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal dialerPadding READ dialerPadding NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal dialerHorizontalPadding READ dialerHorizontalPadding NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal sizeCallingBtn READ sizeCallingBtn NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal sizeTabMenu READ sizeTabMenu NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal sizeTileTitle READ sizeTileTitle NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal dividerHeight READ dividerHeight NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal crmBtnPadding READ crmBtnPadding NOTIFY displaySizeChanged)
  Q_PROPERTY(int ellipsisLinkLength READ ellipsisLinkLength NOTIFY displaySizeChanged)
  Q_PROPERTY(int ellipsisFullName READ ellipsisFullName NOTIFY displaySizeChanged)
  Q_PROPERTY(int ellipsisContactLength READ ellipsisContactLength NOTIFY displaySizeChanged)
  Q_PROPERTY(int ellipsisCallStatusLength READ ellipsisCallStatusLength NOTIFY displaySizeChanged)
  Q_PROPERTY(int ellipsisLengthFile READ ellipsisLengthFile NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal smallFontSize READ smallFontSize NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal mediumFontSize READ mediumFontSize NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal largeFontSize READ largeFontSize NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal extraLargeFontSize READ extraLargeFontSize NOTIFY displaySizeChanged)
  Q_PROPERTY(qreal modalHeight READ modalHeight NOTIFY displaySizeChanged)

  // Text styles: family, size, weight and letter spacing; their colours below.
  Q_PROPERTY(QFont textStyleForTabsIndicator READ textStyleForTabsIndicator NOTIFY displaySizeChanged)
  Q_PROPERTY(QFont textStyleForSettingsTitle READ textStyleForSettingsTitle NOTIFY displaySizeChanged)
  Q_PROPERTY(QFont textStyleForSettingsSubTitle READ textStyleForSettingsSubTitle NOTIFY displaySizeChanged)
  Q_PROPERTY(QFont textStyleForSettingsBtn READ textStyleForSettingsBtn NOTIFY displaySizeChanged)
  Q_PROPERTY(QColor settingsTextColor READ settingsTextColor CONSTANT)  // titles and subtitles
  Q_PROPERTY(QColor settingsBtnTextColor READ white CONSTANT)

  // Colours that carry meaning across screens.
  Q_PROPERTY(QColor green READ green CONSTANT)              // primary actions, online, answer, links
  Q_PROPERTY(QColor red READ red CONSTANT)                  // do not disturb, destructive texts
  Q_PROPERTY(QColor hangUpRed READ hangUpRed CONSTANT)      // hang-up icon, badges, field errors
  Q_PROPERTY(QColor grey READ grey CONSTANT)                // disabled, cancel
  Q_PROPERTY(QColor lightGreen READ lightGreen CONSTANT)    // information snack bar, secondary button
  Q_PROPERTY(QColor blue READ blue CONSTANT)                // incoming or dialling call
  Q_PROPERTY(QColor talkingGreen READ talkingGreen CONSTANT)
  Q_PROPERTY(QColor heldYellow READ heldYellow CONSTANT)
  Q_PROPERTY(QColor dark READ dark CONSTANT)                // the dark text 0xFF1D221D
  Q_PROPERTY(QColor orange READ orange CONSTANT)            // warning button
  Q_PROPERTY(QColor alertBackground READ alertBackground CONSTANT)
  Q_PROPERTY(QColor divider READ divider CONSTANT)          // black at 12 %
  Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)  // 0x99000000

 public:
  explicit Styles(QObject* parent = nullptr);

  QQuickWindow* window() const { return _window; }
  void setWindow(QQuickWindow* window);
  qreal displayWidth() const { return _width; }
  qreal displayHeight() const { return _height; }
  QSizeF displaySize() const { return {_width, _height}; }
  qreal modalHeight() const { return styles::getModalHeight(_height); }
  qreal fontSizeSmall() const { return styles::getFontSizeSmall(_width); }
  qreal fontSizeMedium() const { return styles::getFontSizeMedium(_width); }
  qreal fontSizeLarge() const { return styles::getFontSizeLarge(_width); }
  qreal fontSizeExtraLarge() const { return styles::getFontSizeExtraLarge(_width); }
  qreal sizeIconSize() const { return styles::getSizeIconSize(_width); }
  qreal fontSizeAvatar() const { return styles::getFontSizeAvatar(_width); }
  qreal fontSizeDialPad() const { return styles::getFontSizeDialPad(_width); }
  qreal dialPadTextFontSize() const { return styles::getDialPadTextFontSize(_width); }
  qreal buttonSizeDialPad() const { return styles::getButtonSizeDialPad(_width); }
  qreal dialPadRowWidth() const { return styles::getDialPadRowWidth(_width); }
  qreal dialerWidth() const { return styles::getDialerWidth(_width); }
  qreal dialerPadding() const { return styles::getDialerPadding(_width); }
  qreal dialerHorizontalPadding() const { return styles::getDialerHorizontalPadding(_width); }
  qreal sizeCallingBtn() const { return styles::getSizeCallingBtn(_width); }
  qreal sizeTabMenu() const { return styles::getSizeTabMenu(_width); }
  qreal sizeTileTitle() const { return styles::getSizeTileTitle(_width); }
  qreal dividerHeight() const { return styles::getDividerHeight(_width); }
  qreal crmBtnPadding() const { return styles::getCrmBtnPadding(_width); }
  int ellipsisLinkLength() const { return styles::getEllipsisLinkLength(_width); }
  int ellipsisFullName() const { return styles::getEllipsisFullName(_width); }
  int ellipsisContactLength() const { return styles::getEllipsisContactLength(_width); }
  int ellipsisCallStatusLength() const { return styles::getEllipsisCallStatusLength(_width); }
  int ellipsisLengthFile() const { return styles::getEllipsisLengthFile(_width); }
  qreal smallFontSize() const { return BuildContextExtension::smallFontSize(_width); }
  qreal mediumFontSize() const { return BuildContextExtension::mediumFontSize(_width); }
  qreal largeFontSize() const { return BuildContextExtension::largeFontSize(_width); }
  qreal extraLargeFontSize() const { return BuildContextExtension::extraLargeFontSize(_width); }

  QFont textStyleForTabsIndicator() const;
  QFont textStyleForSettingsTitle() const;
  QFont textStyleForSettingsSubTitle() const;
  QFont textStyleForSettingsBtn() const;

  static QColor settingsTextColor() { return QColor::fromRgba(0xD9000000); }
  static QColor white() { return QColor(Qt::white); }
  static QColor green() { return QColor::fromRgba(0xFF4BAE50); }
  static QColor red() { return QColor::fromRgba(0xFFEB5757); }
  static QColor hangUpRed() { return QColor::fromRgba(0xFFB3261E); }
  static QColor grey() { return QColor::fromRgba(0xFF979797); }
  static QColor lightGreen() { return QColor::fromRgba(0xFFC1E4C2); }
  static QColor blue() { return QColor::fromRgba(0xFF2F80ED); }
  static QColor talkingGreen() { return QColor::fromRgba(0xFF59B75C); }
  static QColor heldYellow() { return QColor::fromRgba(0xFFF7DC88); }
  static QColor dark() { return QColor::fromRgba(0xFF1D221D); }
  static QColor orange() { return QColor::fromRgba(0xFFF2994A); }
  static QColor alertBackground() { return QColor::fromRgba(0xFF78261E); }
  static QColor divider() { return QColor::fromRgba(0x1F000000); }
  static QColor secondaryText() { return QColor::fromRgba(0x99000000); }

  Q_INVOKABLE QString getUserIconNumber(const QString& text) const { return styles::getUserIconNumber(text); }
  // "qrc:/assets/images/user/user_<last character>.svg"
  Q_INVOKABLE QString userIconPath(const QString& text) const;
  Q_INVOKABLE QColor getScreenBgColor(const QString& activeCallStatus) const {
    return styles::getScreenBgColor(activeCallStatus);
  }
  Q_INVOKABLE QColor getVantixColor(const QString& label) const { return styles::getVantixColor(label); }

 signals:
  void windowChanged();
  void displaySizeChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(QQuickWindow* window);
  void update();
  void watchForWindow();

  QPointer<QQuickWindow> _window;
  bool _explicit = false;
  bool _watching = false;
  qreal _width = 400;
  qreal _height = 710;
};
