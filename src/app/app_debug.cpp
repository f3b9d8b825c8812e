/*
 * Loads the debug switches from a dotenv text. initialization reads the first file of
 * candidatePaths that exists, parseDotenv turns it into pairs, and apply takes over the switches
 * only when ZVX_DEBUG is true. In other cases reset restores the defaults, and a missing or
 * unreadable file does not make the start fail.
 */
#include "app/app_debug.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include "app/app_logs.h"

AppDebug& AppDebug::instance() {
  // Made with new and not destroyed at exit as a static object would be, so code that runs during
  // shutdown can still use it.
  static AppDebug* d = new AppDebug();
  return *d;
}

QStringList AppDebug::candidatePaths() {
  QStringList paths;
  const QString env = qEnvironmentVariable("VOXLINE_DEBUG_ENV");
  if (!env.isEmpty()) paths << env;
  // applicationDirPath needs an application object, so this path is left out before one exists.
  if (QCoreApplication::instance()) paths << QCoreApplication::applicationDirPath() + QStringLiteral("/debug.env");
  paths << QStringLiteral(":/assets/debug.env");
  return paths;
}

QHash<QString, QString> AppDebug::parseDotenv(const QString& text) {
  QHash<QString, QString> values;
  const auto lines = text.split(u'\n');
  for (QString line : lines) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(QStringLiteral("export ")) || line.startsWith(QStringLiteral("export\t")))
      line = line.mid(7).trimmed();
    // The first equals sign divides the line, so A=b=c gives the key A and the value b=c.
    const int eq = line.indexOf(u'=');
    if (eq <= 0) continue;  // not KEY=value: skipped
    const QString key = line.left(eq).trimmed();
    if (key.isEmpty() || key.contains(u' ')) continue;
    QString value = line.mid(eq + 1).trimmed();
    if (!value.isEmpty() && (value.front() == u'"' || value.front() == u'\'')) {
      const QChar quote = value.front();
      QString out;
      bool closed = false;
      for (int i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Only double quotes know escapes: \n becomes a line break, and another escaped character
        // stands for itself, so \" does not close the value. In single quotes a backslash is plain
        // text.
        if (quote == u'"' && c == u'\\' && i + 1 < value.size()) {
          const QChar n = value.at(++i);
          out += n == u'n' ? QChar(u'\n') : n;
          continue;
        }
        if (c == quote) {
          closed = true;
          break;
        }
        out += c;
      }
      // Text after the closing quote is dropped, so "a" # note gives a.
      value = closed ? out : value;  // an unclosed quote keeps the text as written
    } else {
      // A comment needs a space before its hash sign: a#b # c gives a#b.
      const int hash = value.indexOf(QStringLiteral(" #"));
      if (hash >= 0) value = value.left(hash).trimmed();
    }
    // The first of several lines with the same key wins.
    if (!values.contains(key)) values.insert(key, value);
  }
  return values;
}

void AppDebug::reset() {
  _debugMode = false;
  _storageEncryption = true;
  _objectIdentity = true;
  _sipLogs = false;
  _debugProxy.reset();
}

void AppDebug::apply(const QHash<QString, QString>& values) {
  // Clears what an earlier load set, so the return below leaves the defaults in force when debug
  // mode is off.
  reset();
  _debugMode = values.value(QStringLiteral("ZVX_DEBUG")).toLower() == QStringLiteral("true");
  if (!_debugMode) return;
  AppLogs::d(this, QStringLiteral("initialization: debug mode is ON"));
  // Encryption is turned off only by an explicit "false"; a missing key or another word leaves it
  // on.
  if (values.value(QStringLiteral("LOCAL_STORAGE_ENCRYPTION")).toLower() == QStringLiteral("false"))
    _storageEncryption = false;
  // In debug mode a missing key gives false here, although the default set by reset is true.
  _objectIdentity = values.value(QStringLiteral("OBJECT_IDENTITY")).toLower() == QStringLiteral("true");
  _sipLogs = values.value(QStringLiteral("SIP_LOGS")).toLower() == QStringLiteral("true");
  // An empty value (the README's own file) means no proxy, not a proxy at host "".
  const QString proxy = values.value(QStringLiteral("DEBUG_PROXY")).trimmed();
  if (!proxy.isEmpty()) _debugProxy = proxy.toLower();
}

QCoro::Task<bool> AppDebug::initialization() {
  AppLogs::d(this, QStringLiteral("initialization"));
  QString text;
  bool loaded = false;
  for (const QString& path : candidatePaths()) {
    QFile f(path);
    if (!f.exists()) continue;
    // The search ends at the first file that exists: if it cannot be opened, is blank or is not
    // valid UTF-8, later paths are not tried and the defaults apply.
    if (!f.open(QIODevice::ReadOnly)) break;
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(f.readAll());
    loaded = !utf8.hasError() && !text.trimmed().isEmpty();
    break;
  }
  if (!loaded) {
    AppLogs::d(this, QStringLiteral("initialization: no debug config"));
    reset();
    co_return true;
  }
  // Only the five values stay; the loaded pairs go out of scope here.
  apply(parseDotenv(text));
  co_return true;
}

nlohmann::ordered_json AppDebug::toJson() const {
  nlohmann::ordered_json j;
  j["ZVX_DEBUG"] = _debugMode;
  j["LOCAL_STORAGE_ENCRYPTION"] = _storageEncryption;
  j["SIP_LOGS"] = _sipLogs;
  j["DEBUG_PROXY"] = _debugProxy ? nlohmann::ordered_json(_debugProxy->toStdString()) : nlohmann::ordered_json(nullptr);
  return j;
}

QCoro::Task<> AppDebug::dispose() {
  _debugMode = false;
  _storageEncryption = true;
  _sipLogs = false;
  _debugProxy.reset();
  // Clears the initialized flag, so a later ensureInitialized reads the debug file again.
  co_await App::dispose();
}
