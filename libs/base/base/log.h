#pragma once
// The platform layers log through this hook so that they never depend on the
// client's logger; the client installs its logger as the sink at start-up.
#include <QString>
#include <functional>
#include <typeinfo>

namespace vx {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const QString& tag, const QString& message, const QString& error)>;

void setLogSink(LogSink sink);
void log(LogLevel level, const QString& tag, const QString& message, const QString& error = {});

// Class name without namespaces or template arguments: "VoIPBloc", not "N3app8VoIPBlocE".
QString readableTypeName(const std::type_info& info);
// A stable number for an object, shown after "@" in log tags.
quint64 identityNumber(const void* object);

namespace logd {
inline void d(const QString& tag, const QString& m) { log(LogLevel::Debug, tag, m); }
inline void i(const QString& tag, const QString& m) { log(LogLevel::Info, tag, m); }
inline void w(const QString& tag, const QString& m, const QString& e = {}) { log(LogLevel::Warning, tag, m, e); }
inline void e(const QString& tag, const QString& m, const QString& e = {}) { log(LogLevel::Error, tag, m, e); }
}  // namespace logd

}  // namespace vx
