#pragma once
// Receiver of the computer's sleep, wake and terminate notices. The process
// has one receiver at a time: the one created last gets the notices.
#include <QString>

#include <functional>

class DesktopSleepHelper {
 public:
  struct Callbacks {
    std::function<void()> wokeUp;
    std::function<void()> terminateApp;
  };

  explicit DesktopSleepHelper(Callbacks callbacks = {});
  ~DesktopSleepHelper();
  DesktopSleepHelper(const DesktopSleepHelper&) = delete;
  DesktopSleepHelper& operator=(const DesktopSleepHelper&) = delete;

  // The installed handler: "sleep" and unknown texts do nothing, "woke_up"
  // runs wokeUp, "terminate_app" runs terminateApp or, without it, ends the
  // window at once.
  void onNotice(const QString& notice);

  // Ends the host window at once (also the last step of a confirmed close).
  static void terminateWindow();

 private:
  Callbacks _callbacks;
  quint64 _token = 0;
};
