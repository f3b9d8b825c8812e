#pragma once
// The computer's sleep, wake and terminate notices as one text each ("sleep",
// "woke_up", "terminate_app"), delivered on the UI thread to the one installed
// handler. Sources on Linux: logind's PrepareForSleep / PrepareForShutdown on
// the system bus, SIGTERM, SIGINT and SIGHUP, and the session manager's end of
// the session.
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace desktop {

class SystemNotices : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kSleep = "sleep";
  static constexpr const char* kWokeUp = "woke_up";
  static constexpr const char* kTerminateApp = "terminate_app";

  using Handler = std::function<void(const QString& notice)>;

  static SystemNotices& instance();

  // Starts every source once (later calls do nothing). Call on the UI thread.
  void start();
  // Follows logind on the given bus (start() uses the system bus).
  void watchLogind(QDBusConnection systemBus);

  // Installs the handler; the one installed last gets the notices. Answers a
  // token for removeHandler.
  quint64 installHandler(Handler handler);
  // Removes the handler of the token if it is still the installed one; the
  // notices then fall back to the default (a terminate notice ends the window).
  void removeHandler(quint64 token);
  bool hasHandler() const { return static_cast<bool>(_handler); }

  // Delivers one notice to the handler, or applies the default.
  void deliver(const QString& notice);

  // Ends the host window at once, without a question (the default closes every
  // top-level window; the window service may install its own way).
  void endHostWindow();
  void setEndHostWindow(std::function<void()> end) { _endHostWindow = std::move(end); }

 private slots:
  void onPrepareForSleep(bool start);
  void onPrepareForShutdown(bool start);

 private:
  SystemNotices() = default;
  void watchSignals();
  void watchSession();
  void readSignals();

  Handler _handler;
  quint64 _token = 0;
  bool _started = false;
  bool _signalsWatched = false;
  QSocketNotifier* _signalNotifier = nullptr;
  std::function<void()> _endHostWindow;
};

}  // namespace desktop
