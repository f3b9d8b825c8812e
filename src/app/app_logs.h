#pragma once
// The one logger. Lines are written only in debug mode, to the console and to
// "appLogs.txt" in the documents folder:
//   [D] TIME: 2026-12-15T20:08:14.123456 bootstrap:init
// Before the logger is built (and after dispose) lines go to the platform's
// debug log: Qt's message log, category "voxline.log", off unless switched on
// (QT_LOGGING_RULES="voxline.log=true"); errors among them go to the
// error-reporting client as well.
#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <QTimer>

#include <exception>
#include <memory>
#include <typeinfo>

#include "app/app.h"
#include "base/log.h"

// A log tag: a text used as it is, or an object shown by its class name and,
// with object identity on, "@" and its identity number. Nothing is built until
// a line is really written: a call that writes nothing stays cheap.
class LogTag {
 public:
  LogTag(const char* text) : _chars(text) {}
  LogTag(const QString& text) : _text(text) {}
  template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>)
  LogTag(const T* object) : _type(&typeid(*object)), _object(object) {}

  QString text(bool objectIdentity) const;

 private:
  const char* _chars = nullptr;
  QString _text;
  const std::type_info* _type = nullptr;
  const void* _object = nullptr;
};

class AppLogs : public App {
 public:
  static AppLogs& instance();

  static void d(const LogTag& tag, const QString& message, const QString& error = {}, const QString& stack = {});
  static void i(const LogTag& tag, const QString& message);
  static void w(const LogTag& tag, const QString& message, const QString& error = {}, const QString& stack = {});
  static void e(const LogTag& tag, const QString& message, const QString& error = {}, const QString& stack = {});
  // The same, with the exception in flight as the error (call inside catch).
  static void eCurrent(const LogTag& tag, const QString& message);

  bool hasLogger() const { return _logger != nullptr; }
  // The platform's debug log of the lines logged while there is no logger.
  static const QLoggingCategory& debugLog();
  // Writes buffered file lines now (at exit).
  void flush();
  QString logFilePath() const { return _path; }
  QCoro::Task<> dispose() override;

  // Formats a printed line (without the line break).
  static QString formatLine(vx::LogLevel level, const QString& text, const QString& error);

 protected:
  QCoro::Task<bool> initialization() override;

 private:
  struct Logger;
  AppLogs();
  void write(vx::LogLevel level, const LogTag& tag, const QString& message, const QString& error,
             const QString& stack);

  std::unique_ptr<Logger> _logger;
  QString _path;
};

inline AppLogs& appLogs() { return AppLogs::instance(); }
