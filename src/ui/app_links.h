#pragma once
// The configured addresses the views link to, the one way they open an
// address, and the clipboard. QML singletons of the kit:
//   AppLinks.forgotPassword, .termsOfUse, .privacyPolicy, .email
//   AppLinks.open(address)      -> false when nothing could open it
//   AppLinks.openFromData(text) -> the one opener of links that come from data
//                                  (CRM, directions, visited pages, messages):
//                                  only http(s) and a checked mail address open
//   AppLinks.kindOf(text)       -> "web", "mail" or "text" (text: show, do not offer)
//   AppLinks.mailto(address, subject, body) -> the query-encoded mailto, "" for a bad address
//   AppClipboard.setText(text)
// Every open is announced by AppLinks.opened(address, ok), which tests watch.
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppLinks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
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
  Q_INVOKABLE bool open(const QString& address);
  Q_INVOKABLE bool openFromData(const QString& text);
  Q_INVOKABLE QString kindOf(const QString& text) const;
  Q_INVOKABLE QString mailto(const QString& address, const QString& subject = {}, const QString& body = {}) const;

  // Tests: opens nothing, only announces.
  static void setDryRun(bool dryRun);

 signals:
  void opened(const QString& address, bool ok);
};

class AppClipboard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE static void setText(const QString& text);
  Q_INVOKABLE static QString text();
};
