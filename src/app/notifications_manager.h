#pragma once
// Base of the platform senders of desktop notifications.
#include <QList>
#include <QString>
#include <QCoroTask>

#include <functional>

#include "app/app.h"

class QWindow;

// Listener of notification actions (nothing registers one yet).
class NotificationsManagerActionListener {
 public:
  virtual ~NotificationsManagerActionListener() = default;
};

class NotificationsManager : public App {
 public:
  static constexpr const char* kAppName = "Zavotel Voxline";

  // Shows one notification, silent exactly when playSound is false; answers -1
  // once it has been handed to the notification service. Throws while the
  // sender is not set up.
  virtual QCoro::Task<int> send(QString title, QString body, bool playSound = true) = 0;

  // What a click on a notification does; by default it brings the main window
  // to the front. The window service installs its own show().
  void setOnClick(std::function<void()> onClick) { _onClick = std::move(onClick); }
  // Restores a minimised window, shows it and puts it in front.
  static void raiseWindow(QWindow* window);

  QList<NotificationsManagerActionListener*> listeners;

 protected:
  void clicked();

 private:
  std::function<void()> _onClick;
};
