#pragma once
// What the main window's views read of the configuration: the support and
// download links and whether debug mode is on; and the window's last close.
#include <QObject>
#include <QtQml/qqmlregistration.h>

class CoreWindowInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString support READ support CONSTANT)
  Q_PROPERTY(QString downloadNewVersionUrl READ downloadNewVersionUrl CONSTANT)
  Q_PROPERTY(bool debugMode READ debugMode CONSTANT)

 public:
  using QObject::QObject;
  static QString support();
  static QString downloadNewVersionUrl();
  static bool debugMode();
  // The confirmed close: lifts the close guard, asks the host to end the
  // window and closes it.
  Q_INVOKABLE static void closeWindow();
};
