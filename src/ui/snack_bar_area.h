#pragma once
// Items that a snack bar must never cover, such as the call controls:
//
//   Rectangle { SnackBarArea.keepClear: true ... }
//
// While such an item shows in the lower half of a window, that window's snack
// bar sits above it instead of at the window's bottom, so a press on the item
// always reaches it.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class SnackBarAreaAttached : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool keepClear READ keepClear WRITE setKeepClear NOTIFY keepClearChanged)
  QML_ANONYMOUS
 public:
  explicit SnackBarAreaAttached(QObject* parent);
  ~SnackBarAreaAttached() override;
  bool keepClear() const { return _keepClear; }
  void setKeepClear(bool on);

 signals:
  void keepClearChanged();

 private:
  void update();
  QPointer<QQuickItem> _item;
  QPointer<QQuickWindow> _window;
  bool _keepClear = false;
};

class SnackBarArea : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("SnackBarArea is an attached property")
  QML_ATTACHED(SnackBarAreaAttached)
 public:
  static SnackBarAreaAttached* qmlAttachedProperties(QObject* object) { return new SnackBarAreaAttached(object); }
  // The top edge, in window coordinates, that the snack bar of `window` must stay above
  // (a very large value when no kept-clear item shows in its lower half).
  static qreal clearTop(QQuickWindow* window);
  // Moves the snack bar of `window`, if it has one, to the current clear top.
  static void place(QQuickWindow* window);
  // Whether the snack bar of `window` shows.
  static bool barShown(QQuickWindow* window);
};
