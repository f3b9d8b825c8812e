// Line format, tags, and where lines go before the logger exists.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/app_debug.h"
#include "app/app_logs.h"
#include "reporting/error_reporter.h"

namespace {
class Widget {
 public:
  virtual ~Widget() = default;
};
class FancyWidget : public Widget {};
}  // namespace

TEST(LogLine, FormatOfEachLevel) {
  const QRegularExpression time(R"(TIME: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6} )");
  const QString d = AppLogs::formatLine(vx::LogLevel::Debug, "bootstrap:init", {});
  EXPECT_TRUE(d.startsWith("[D] TIME: ")) << d.toStdString();
  EXPECT_TRUE(d.endsWith(" bootstrap:init"));
  EXPECT_TRUE(time.match(d).hasMatch());
  EXPECT_TRUE(AppLogs::formatLine(vx::LogLevel::Info, "t:m", {}).startsWith("\x1b[38;5;12m[I]\x1b[0m TIME: "));
  EXPECT_TRUE(AppLogs::formatLine(vx::LogLevel::Warning, "t:m", {}).startsWith("\x1b[38;5;208m[W]\x1b[0m TIME: "));
  const QString e = AppLogs::formatLine(vx::LogLevel::Error, "t:m", "boom");
  EXPECT_TRUE(e.startsWith("\x1b[38;5;196m[E]\x1b[0m TIME: "));
  EXPECT_TRUE(e.endsWith("t:m  ERROR: boom"));
}

TEST(LogTags, TextAndObjectTags) {
  FancyWidget w;
  const Widget* base = &w;
  const LogTag object(base);
  const QString withId = object.text(true);
  EXPECT_TRUE(withId.startsWith("FancyWidget@")) << withId.toStdString();  // the run-time class
  EXPECT_EQ(withId, LogTag(base).text(true));                             // stable per object
  EXPECT_EQ(object.text(false), "FancyWidget");
  EXPECT_EQ(LogTag("bootstrap").text(true), "bootstrap");  // a text tag never gets a number
  FancyWidget other;
  EXPECT_NE(LogTag(&other).text(true), withId);
}

TEST(LogRouting, ErrorsBeforeTheLoggerReachTheReportingClient) {
  ASSERT_FALSE(appLogs().hasLogger());
  auto& reporter = reporting::ErrorReporter::instance();
  int captured = 0;
  reporting::Options options;
  options.dsn = "https://k@127.0.0.1:1/1";
  options.beforeSend = [&](reporting::Event e) -> std::optional<reporting::Event> {
    ++captured;
    return std::nullopt;  // nothing leaves the test
  };
  reporter.init(options);
  AppLogs::e("early", "failed", "boom");
  EXPECT_EQ(captured, 1);
  AppLogs::d("early", "debug");  // debug and info: the platform log only
  AppLogs::i("early", "info");
  AppLogs::w("early", "warning", "err");  // debug mode off: not reported
  EXPECT_EQ(captured, 1);
  AppDebug::instance().apply({{"ZVX_DEBUG", "true"}});
  AppLogs::w("early", "warning", "err");  // debug mode and an error: reported
  AppLogs::w("early", "warning");         // no error: not
  EXPECT_EQ(captured, 2);
  AppDebug::instance().reset();
}

namespace {
struct Message {
  QtMsgType type;
  QString category;
  QString text;
};
QList<Message>* gMessages = nullptr;
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (gMessages) gMessages->append({type, QString::fromLatin1(context.category), text});
}
}  // namespace

TEST(LogRouting, BeforeTheLoggerLinesGoToThePlatformDebugLogOnlyWhenItIsOn) {
  ASSERT_FALSE(appLogs().hasLogger());
  QList<Message> messages;
  gMessages = &messages;
  const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
  // As in a shipped build: no logging rules, so the debug log takes nothing.
  QLoggingCategory::setFilterRules(QString());
  for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
    EXPECT_FALSE(AppLogs::debugLog().isEnabled(type)) << type;
  AppLogs::d("AppConfig", "ensureInitialized: stage:local");
  AppLogs::i("early", "info");
  AppLogs::w("early", "warning", "err");
  EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.value(0).text);

  // Switched on by the developer: every line with its level, error and stack.
  QLoggingCategory::setFilterRules(QStringLiteral("voxline.log=true"));
  AppLogs::d("AppConfig", "ensureInitialized: stage:local");
  AppLogs::w("early", "warning", "err", "frame 1");
  qInstallMessageHandler(previous);
  gMessages = nullptr;
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0].type, QtDebugMsg);
  EXPECT_EQ(messages[0].category, "voxline.log");
  EXPECT_EQ(messages[0].text, "AppConfig:ensureInitialized: stage:local");
  EXPECT_EQ(messages[1].type, QtWarningMsg);
  EXPECT_EQ(messages[1].text, "early:warning  ERROR: err\nframe 1");
}
