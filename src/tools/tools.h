#pragma once
// The in-house native plugin: one operation, implemented on no desktop platform.
#include <memory>
#include <stdexcept>
#include <string>

class UnimplementedError : public std::logic_error {
 public:
  explicit UnimplementedError(const std::string& what) : std::logic_error(what) {}
};

// A platform implementation; only an instance built with the registration
// token may become the current one.
class ToolsPlatform {
 public:
  virtual ~ToolsPlatform() = default;
  virtual void requestUseFullScreen();

  static ToolsPlatform& instance();
  // Throws std::invalid_argument for an instance without the token.
  static void setInstance(std::unique_ptr<ToolsPlatform> platform);
  static const void* token();

 protected:
  explicit ToolsPlatform(const void* token) : _token(token) {}

 private:
  const void* _token;
};

class UnsupportedMethodChannelTools : public ToolsPlatform {
 public:
  UnsupportedMethodChannelTools() : ToolsPlatform(token()) {}
};

struct MultiMethodChannelTools {
  static std::unique_ptr<ToolsPlatform> instance() { return std::make_unique<UnsupportedMethodChannelTools>(); }
};

class Tools {
 public:
  static void requestUseFullScreen() { ToolsPlatform::instance().requestUseFullScreen(); }
};
