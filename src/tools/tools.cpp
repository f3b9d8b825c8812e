/*
 * Keeps one process-wide current ToolsPlatform, built on first use and replaced through
 * setInstance(), which refuses null and any object carrying a different token.
 */
#include "tools/tools.h"

namespace {
// The address is the registration mark that token() hands out; the value 0 carries no meaning.
const int kToken = 0;
std::unique_ptr<ToolsPlatform>& currentPlatform() {
  static std::unique_ptr<ToolsPlatform> platform = MultiMethodChannelTools::instance();
  return platform;
}
}  // namespace

const void* ToolsPlatform::token() { return &kToken; }

void ToolsPlatform::requestUseFullScreen() {
  throw UnimplementedError("requestUseFullScreen() has not been implemented.");
}

ToolsPlatform& ToolsPlatform::instance() { return *currentPlatform(); }

void ToolsPlatform::setInstance(std::unique_ptr<ToolsPlatform> platform) {
  if (!platform || platform->_token != token())
    throw std::invalid_argument("ToolsPlatform: an instance without the registration token");
  currentPlatform() = std::move(platform);
}
