/*
 * Keeps the run's media engine behind a guarded pointer, which turns null when either reset() or
 * the owning application object deletes the engine, so the next use simply makes another.
 */
#include "services/app_media_engine.h"

#include <QCoreApplication>
#include <QPointer>

#include <optional>

namespace {
QPointer<vxrtc::Engine>& currentEngine() {
  static QPointer<vxrtc::Engine> engine;
  return engine;
}
std::optional<vxrtc::EngineOptions>& pendingOptions() {
  static std::optional<vxrtc::EngineOptions> options;
  return options;
}
}  // namespace

vxrtc::Engine& AppMediaEngine::engine() {
  auto& e = currentEngine();
  if (!e) {
    // Copied, not consumed: an engine made after reset() gets the same options again.
    vxrtc::EngineOptions options = pendingOptions().value_or(vxrtc::EngineOptions{});
    e = new vxrtc::Engine(std::move(options), QCoreApplication::instance());
  }
  return *e;
}

bool AppMediaEngine::exists() { return !currentEngine().isNull(); }

void AppMediaEngine::setOptions(vxrtc::EngineOptions options) { pendingOptions() = std::move(options); }

void AppMediaEngine::reset() { delete currentEngine().data(); }
