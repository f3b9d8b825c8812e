#pragma once
// Qt's own file dialog (used where the desktop offers none) drawn by our view:
// Qt's is a fixed 600 px wide, cuts its title and writes its filter label and
// dates in English whatever the interface language.
#include <QQmlAbstractUrlInterceptor>

class QQmlEngine;

class FilePickerLook : public QQmlAbstractUrlInterceptor {
 public:
  // Every FileDialog of this engine that falls back to Qt's dialog uses our view.
  static void install(QQmlEngine* engine);

  QUrl intercept(const QUrl& url, QQmlAbstractUrlInterceptor::DataType type) override;
};
