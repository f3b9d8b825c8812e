#pragma once
// The two snack bars of the UI kit. Only one shows at a time, fixed to the
// bottom of the window of the item given as context; a new one replaces the
// one shown at once. Texts are shown as given (callers translate them).
//
//   SnackBarInfo.show(this, qsTr("Number copied to clipboard"))      // 4 s
//   SnackBarAlert.show(this, message)                                  // 20 s, "Dismiss"
//   SnackBarAlert.show(this, message, { autoHide: false,               // until dismissed
//                                       link: url, linkText: qsTr("support"),
//                                       action: { text: qsTr("Retry"), onTriggered: () => retry() },
//                                       showCloseIcon: true })
//
// Every bar shown is also announced on SnackBarHub::instance().shown(kind,
// message) (kind "info" or "alert"), which tests watch.
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

enum class SnackBarType { info, alert };

class SnackBarHub : public QObject {
  Q_OBJECT
 public:
  static SnackBarHub& instance();
  void track(QQuickItem* host);
 signals:
  void shown(const QString& kind, const QString& message);

 private:
  SnackBarHub();
  void dismissOutdated();
  QList<QPointer<QQuickItem>> _hosts;
};

// The common part of both bars: hides the one shown, then shows this one.
class _SnackBar {
 public:
  struct Options {
    bool autoHide = true;
    int seconds = 4;
    QString link;
    QString linkText;
    QString message;
    QColor background;
    QColor text;
    QVariant action;  // {text, onTriggered}, or invalid
    bool dismissAction = false;
    bool showCloseIcon = false;
  };
  // False when the context has no window to show in.
  static bool show(QQuickItem* context, SnackBarType type, const Options& options);
};

class SnackBarInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE static bool show(QQuickItem* context, const QString& message);
};

class SnackBarAlert : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  // options: action {text, onTriggered}, autoHide (true), link, linkText, showCloseIcon.
  Q_INVOKABLE static bool show(QQuickItem* context, const QString& message, const QJSValue& options = {});
  // Hides the bar when it shows `message` (a notice whose cause has gone); true when it did.
  Q_INVOKABLE static bool dismiss(QQuickItem* context, const QString& message);
  // C++ callers: the same options without an action of their own.
  static bool show(QQuickItem* context, const QString& message, const QVariantMap& options);
};
