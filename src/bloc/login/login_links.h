#pragma once
// The configured addresses the sign-in screen links to, and the one way it
// opens them. The screen makes one:  LoginLinks { id: links }
#include <QObject>
#include <QtQml/qqmlregistration.h>

class LoginLinks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString forgotPassword READ forgotPassword CONSTANT)
  Q_PROPERTY(QString termsOfUse READ termsOfUse CONSTANT)
  Q_PROPERTY(QString privacyPolicy READ privacyPolicy CONSTANT)
  Q_PROPERTY(QString email READ email CONSTANT)

 public:
  using QObject::QObject;
  QString forgotPassword() const;
  QString termsOfUse() const;
  QString privacyPolicy() const;
  QString email() const;
  // Opens an address with the platform's handler; false when it could not.
  Q_INVOKABLE bool open(const QString& address) const;
};
