#pragma once
// Picture lookups of the UI kit: names that come from the service (call
// statuses, device kinds, operating systems, browsers, messenger channels,
// country codes) and menu action names, each to an SVG asset under
// "assets/images/", with a fixed fallback picture for a name it does not know.
//
// The path functions answer resource paths without a scheme
// (":/assets/images/..."); QML gets them as "qrc:" addresses through the
// singleton `AppIcons` (import Voxline.Ui) and draws them with `AppIcon`
// (the picture, its height, width, fit and tint):
//   AppIcon { source: AppIcons.callStatus(call.status); size: 20 }
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // The mapped names (the file name without ".svg").
  static QString _mapCallStatus(const QString& status);
  static QString _mapDevice(const QString& name);
  static QString _mapOS(const QString& name);
  static QString _mapBrowser(const QString& name);
  static QString _mapMessenger(const QString& name);
  // "flags/<code>" for a two-letter code whose picture exists, else "na".
  static QString _mapFlag(const QString& code);
  // A menu picture name, or "" when the name cannot be a file name of ours.
  static QString _mapPopupMenu(const QString& name);

  // Asset addresses, "qrc:/assets/images/...svg".
  Q_INVOKABLE static QString popupMenuIcon(const QString& name);
  Q_INVOKABLE static QString flag(const QString& countryCode);
  Q_INVOKABLE static QString getFlagByPhone(const QString& phoneNumber);
  Q_INVOKABLE static QString callStatus(const QString& status);
  Q_INVOKABLE static QString device(const QString& name);
  Q_INVOKABLE static QString os(const QString& name);
  Q_INVOKABLE static QString browser(const QString& name);
  Q_INVOKABLE static QString messenger(const QString& channel);

  // The country code `getFlagByPhone` finds for a number, lower case, or "".
  static QString countryCodeOfPhone(const QString& phoneNumber);
  // The default tint of `getPopupMenuIcon`.
  Q_PROPERTY(QColor popupMenuDefaultColor READ popupMenuDefaultColor CONSTANT)
  static QColor popupMenuDefaultColor() { return QColor::fromRgba(0xFF979797); }
};
