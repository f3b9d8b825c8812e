/*
 * Turns tagged messages into lines and decides where each one goes. The static calls all end in
 * write(), which works in one of two ways depending on whether a Logger exists. With one, the line
 * is formatted and printed to stdout and the file. Without one, it goes to Qt's category log and,
 * for the graver levels, to the error reporter. initialization() builds the Logger and dispose()
 * drops it, so lines before and after that span take the second way.
 */
#include "app/app_logs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "app/app_debug.h"
#include "base/async.h"
#include "reporting/error_reporter.h"

QString LogTag::text(bool objectIdentity) const {
  // The C string wins, then the object, then the stored text. The first two are borrowed pointers,
  // so a tag must not outlive what it was built from.
  if (_chars) return QString::fromUtf8(_chars);
  if (!_object) return _text;
  const QString type = vx::readableTypeName(*_type);
  if (!objectIdentity) return type;
  return type + u'@' + QString::number(vx::identityNumber(_object));
}

const QLoggingCategory& AppLogs::debugLog() {
  // Every level off by default (QtFatalMsg): a shipped build shows nothing.
  static const QLoggingCategory category("voxline.log", QtFatalMsg);
  return category;
}

struct AppLogs::Logger {
  bool debugMode = false;
  std::unique_ptr<QFile> file;
  // Declared after file and so destroyed before it: the timeout handler holds a bare pointer to
  // that file.
  QTimer flushTimer;

  void print(const QString& line) {
    if (!debugMode) return;  // outside debug mode nothing passes the filter
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (file) {
      file->write(bytes);
      file->write("\n", 1);
      // A running timer is not restarted, so a steady stream of lines can't put off the flush.
      // Lines at 0, 40 and 90 ms are flushed together at about 100 ms.
      if (!flushTimer.isActive()) flushTimer.start();
    }
  }
  ~Logger() {
    if (file) file->flush();
  }
};

AppLogs& AppLogs::instance() {
  // Never deleted, so statics torn down at exit can still log. Its destructor does not run either:
  // the last buffered lines depend on the timer, flush() or dispose().
  static AppLogs* logs = new AppLogs();
  return *logs;
}

AppLogs::AppLogs() {
  // The platform layers log through the same logger.
  vx::setLogSink([](vx::LogLevel level, const QString& tag, const QString& message, const QString& error) {
    instance().write(level, LogTag(tag), message, error, {});
  });
}

namespace {
QString isoNow() {
  // Local time, microseconds, no zone: 2026-12-15T20:08:14.123456
  const auto now = std::chrono::system_clock::now();
  // The remainder keeps the part below one second: 1700000000123456 gives 123456. A small value is
  // padded to six digits, so 42 becomes "000042".
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  const QDateTime dt = QDateTime::currentDateTime();
  return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.")) + QStringLiteral("%1").arg(us, 6, 10, QLatin1Char('0'));
}

// The escape codes colour the mark alone and reset after it. They reach the file too, since
// print() writes the same bytes to both places.
QString mark(vx::LogLevel level) {
  switch (level) {
    case vx::LogLevel::Debug:
      return QStringLiteral("[D]");
    case vx::LogLevel::Info:
      return QStringLiteral("\x1b[38;5;12m[I]\x1b[0m");
    case vx::LogLevel::Warning:
      return QStringLiteral("\x1b[38;5;208m[W]\x1b[0m");
    case vx::LogLevel::Error:
      return QStringLiteral("\x1b[38;5;196m[E]\x1b[0m");
  }
  return {};
}
}  // namespace

QString AppLogs::formatLine(vx::LogLevel level, const QString& text, const QString& error) {
  QString line = mark(level) + QStringLiteral(" TIME: ") + isoNow() + u' ' + text;
  if (!error.isEmpty()) line += QStringLiteral("  ERROR: ") + error;
  return line;
}

void AppLogs::write(vx::LogLevel level, const LogTag& tag, const QString& message, const QString& error,
                    const QString& stack) {
  if (_logger) {
    // Outside debug mode the filter passes nothing: build nothing either.
    if (!_logger->debugMode) return;
    _logger->print(formatLine(level, tag.text(appDebug().objectIdentity()) + u':' + message, error));
    return;
  }
  // No logger yet (or any more): the platform's debug log, and errors to the reporting client.
  const bool report = level == vx::LogLevel::Error || (level == vx::LogLevel::Warning && appDebug().debugMode() && !error.isEmpty());
  // Error becomes QtCriticalMsg and not QtFatalMsg, because a fatal message would end the process.
  const QtMsgType type = level == vx::LogLevel::Debug     ? QtDebugMsg
                         : level == vx::LogLevel::Info    ? QtInfoMsg
                         : level == vx::LogLevel::Warning ? QtWarningMsg
                                                          : QtCriticalMsg;
  const bool toDebugLog = debugLog().isEnabled(type);
  // Leaving here saves the type name lookup and the joining of strings for a line nobody would
  // receive.
  if (!report && !toDebugLog) return;
  const QString text = tag.text(appDebug().objectIdentity()) + u':' + message;
  if (toDebugLog) {
    QString line = text;
    if (!error.isEmpty()) line += QStringLiteral("  ERROR: ") + error;
    if (!stack.isEmpty()) line += u'\n' + stack;
    // Passed below as an argument to "%s", never as the format itself, so a percent sign in a
    // message is printed as it is.
    const QByteArray bytes = line.toUtf8();
    const QMessageLogger logger;
    switch (type) {
      case QtDebugMsg:
        logger.debug(debugLog(), "%s", bytes.constData());
        break;
      case QtInfoMsg:
        logger.info(debugLog(), "%s", bytes.constData());
        break;
      case QtWarningMsg:
        logger.warning(debugLog(), "%s", bytes.constData());
        break;
      default:
        logger.critical(debugLog(), "%s", bytes.constData());
        break;
    }
  }
  // Errors are reported whatever the mode, warnings only in debug mode and with an error text.
  // That text is preferred: tag "net", message "send" and error "timeout" report "timeout", and
  // without the error "net:send".
  if (report) {
    reporting::ErrorReporter::instance().captureException(QStringLiteral("LoggedError"),
                                                          error.isEmpty() ? std::optional<QString>(text) : std::optional<QString>(error), stack);
  }
}

void AppLogs::d(const LogTag& tag, const QString& m, const QString& e, const QString& s) {
  instance().write(vx::LogLevel::Debug, tag, m, e, s);
}
void AppLogs::i(const LogTag& tag, const QString& m) { instance().write(vx::LogLevel::Info, tag, m, {}, {}); }
void AppLogs::w(const LogTag& tag, const QString& m, const QString& e, const QString& s) {
  instance().write(vx::LogLevel::Warning, tag, m, e, s);
}
void AppLogs::e(const LogTag& tag, const QString& m, const QString& e, const QString& s) {
  instance().write(vx::LogLevel::Error, tag, m, e, s);
}
void AppLogs::eCurrent(const LogTag& tag, const QString& m) { e(tag, m, vx::currentExceptionText()); }

QCoro::Task<bool> AppLogs::initialization() {
  // Filled as a local and handed to _logger at the end, so a throw on the way leaves lines going
  // where they went before.
  auto logger = std::make_unique<Logger>();
  logger->debugMode = appDebug().debugMode();
  if (logger->debugMode) {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) throw std::runtime_error("no documents folder");
    if (!QDir().mkpath(docs)) throw std::runtime_error("cannot create the documents folder " + docs.toStdString());
    _path = docs + QStringLiteral("/appLogs.txt");
    auto file = std::make_unique<QFile>(_path);
    // Asked before open(), which creates the file; asked later it would be true each time and a
    // new file would never be limited to its owner.
    const bool existed = file->exists();
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
      throw std::runtime_error("cannot open the log file " + _path.toStdString() + ": " + file->errorString().toStdString());
    if (!existed) file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    logger->file = std::move(file);
    logger->flushTimer.setSingleShot(true);
    logger->flushTimer.setInterval(100);
    QFile* f = logger->file.get();
    QObject::connect(&logger->flushTimer, &QTimer::timeout, [f] { f->flush(); });
  }
  // Done outside debug mode as well: a Logger without a file is what makes write() drop its lines
  // instead of using Qt's log.
  _logger = std::move(logger);
  d(this, QStringLiteral("initialization"));
  co_return true;
}

void AppLogs::flush() {
  if (_logger && _logger->file) _logger->file->flush();
}

QCoro::Task<> AppLogs::dispose() {
  // Logged before the reset so that it still reaches the file; the reset then flushes through
  // ~Logger.
  d(this, QStringLiteral("dispose"));
  _logger.reset();
  _path.clear();
  co_await App::dispose();
}
