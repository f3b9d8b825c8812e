#pragma once
// What the About page, the settings list and the licences pages read of the
// application: its full version, its links, the clipboard and the ellipsis.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AboutInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Platform, name, version, branch and commit separated by blanks.
  Q_PROPERTY(QString fullVersion READ fullVersion CONSTANT)
  Q_PROPERTY(QString termsOfUse READ termsOfUse CONSTANT)
  Q_PROPERTY(QString support READ support CONSTANT)
  Q_PROPERTY(int year READ year CONSTANT)
  // Whether the client runs in debug mode (the debug page shows only then).
  Q_PROPERTY(bool debugMode READ debugMode CONSTANT)

 public:
  explicit AboutInfo(QObject* parent = nullptr) : QObject(parent) {}
  static QString fullVersion();
  static QString termsOfUse();
  static QString support();
  static int year();
  static bool debugMode();
  Q_INVOKABLE static void copyToClipboard(const QString& text);
  Q_INVOKABLE static QString ellipsis(const QString& text, int length);
  // Whether a page of the client exists (pages of features still to come do not).
  Q_INVOKABLE static bool pageExists(const QString& url);
};
