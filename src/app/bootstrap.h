#pragma once
// Start-up: the process-wide services in their fixed order, then the root view.
#include <QCoroTask>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

class Bootstrap {
 public:
  static Bootstrap& instance();

  // Runs every step, each awaited; throws when a step fails.
  QCoro::Task<> run();

  QQmlApplicationEngine* engine() const { return _engine.get(); }
  QQuickWindow* window() const { return _window; }
  // The language the root view starts with (from the stored settings).
  QString startLocale() const { return _startLocale; }

 private:
  Bootstrap() = default;
  void setUpTlsTrust();
  void createWindow();
  void runner();

  std::unique_ptr<QQmlApplicationEngine> _engine;
  QPointer<QQuickWindow> _window;
  QString _startLocale = QStringLiteral("en");
};

QCoro::Task<> bootstrap();
