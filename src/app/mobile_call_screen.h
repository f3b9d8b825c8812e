#pragma once
// The facade of a native call screen of the operating system. The desktop has
// none: its implementation only logs what it was told.
#include <QCoroTask>
#include <QString>

#include <memory>

#include "app/app.h"

class AppMobileCallScreenListener {
 public:
  virtual ~AppMobileCallScreenListener() = default;
};

class MobileCallScreen : public App {
 public:
  virtual QCoro::Task<> startCall(QString nativeCallId, QString callId, QString number, QString name) = 0;
  virtual QCoro::Task<> acceptIncomingCall(QString callId, QString nameOrNumber) = 0;
  virtual QCoro::Task<> rejectIncomingCall(QString nativeCallId) = 0;
  virtual QCoro::Task<> setMuted(QString nativeCallId, bool shouldMute) = 0;
  virtual QCoro::Task<> endCall(QString nativeCallId) = 0;
  virtual QCoro::Task<> endAllCalls() = 0;
};

class UnsupportedMobileCallScreen : public MobileCallScreen {
 public:
  QCoro::Task<> startCall(QString nativeCallId, QString callId, QString number, QString name) override;
  QCoro::Task<> acceptIncomingCall(QString callId, QString nameOrNumber) override;
  QCoro::Task<> rejectIncomingCall(QString nativeCallId) override;
  QCoro::Task<> setMuted(QString nativeCallId, bool shouldMute) override;
  QCoro::Task<> endCall(QString nativeCallId) override;
  QCoro::Task<> endAllCalls() override;
  bool isPlatformCompliant() override;

 protected:
  QCoro::Task<bool> initialization() override { co_return false; }
};

class AppMobileCallScreen {
 public:
  // The platform's facade, made on first use.
  static MobileCallScreen& instance();
};

inline MobileCallScreen& appMobileCallScreen() { return AppMobileCallScreen::instance(); }
