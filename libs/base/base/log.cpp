/*
 * Routes log lines to one process-wide sink, or to stderr while none is set, and builds the type
 * names and object numbers used in log tags.
 */
#include "base/log.h"

#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vx {

namespace {
LogSink& sink() {
  // Built on first use, so logging works even during static initialisation.
  static LogSink s;
  return s;
}
}  // namespace

void setLogSink(LogSink s) { sink() = std::move(s); }

void log(LogLevel level, const QString& tag, const QString& message, const QString& error) {
  if (sink()) {
    sink()(level, tag, message, error);
    return;
  }
  if (level == LogLevel::Debug) return;  // nobody asked for debug lines yet
  std::fprintf(stderr, "%s:%s%s%s\n", qPrintable(tag), qPrintable(message), error.isEmpty() ? "" : "  ERROR: ",
               qPrintable(error));
}

QString readableTypeName(const std::type_info& info) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                   std::free);
  QString name = status == 0 && demangled ? QString::fromLatin1(demangled.get()) : QString::fromLatin1(info.name());
  // Drop template arguments, then namespaces.
  const int lt = name.indexOf(u'<');
  // Cutting arguments first keeps a "::" inside them from being taken for the last one:
  // "a::Box<b::Item>" becomes "a::Box", then "Box".
  if (lt > 0) name.truncate(lt);
  const int colon = name.lastIndexOf(QStringLiteral("::"));
  if (colon >= 0) name = name.mid(colon + 2);
  return name;
}

quint64 identityNumber(const void* object) {
  // Fold the address into 30 bits, the size of identity numbers elsewhere.
  auto v = static_cast<quint64>(reinterpret_cast<quintptr>(object));
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdULL;
  v ^= v >> 33;
  // The shifts and multiplication mix high address bits into the 30 kept here; two objects can
  // still share a number.
  return v & 0x3fffffffULL;
}

}  // namespace vx
