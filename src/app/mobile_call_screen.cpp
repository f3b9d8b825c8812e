#include "app/mobile_call_screen.h"

#include "app/app_logs.h"

namespace {
const char* kTag = "UnsupportedMobileCallScreen";
}

QCoro::Task<> UnsupportedMobileCallScreen::startCall(QString nativeCallId, QString callId, QString number, QString name) {
  AppLogs::w(kTag, QStringLiteral("startCall nativeCallId:") + nativeCallId + QStringLiteral(" callId:") + callId +
                       QStringLiteral(" number:") + number + QStringLiteral(" name:") + name);
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::acceptIncomingCall(QString callId, QString nameOrNumber) {
  AppLogs::w(kTag, QStringLiteral("acceptIncomingCall  callId:") + callId + QStringLiteral(", number:") + nameOrNumber);
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::rejectIncomingCall(QString nativeCallId) {
  AppLogs::w(kTag, QStringLiteral("rejectIncomingCall callId:") + nativeCallId);
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::setMuted(QString nativeCallId, bool shouldMute) {
  AppLogs::w(kTag, QStringLiteral("setMuted callId:") + nativeCallId + QStringLiteral(" shouldMute:") +
                       (shouldMute ? QStringLiteral("true") : QStringLiteral("false")));
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::endCall(QString nativeCallId) {
  AppLogs::w(kTag, QStringLiteral("endCall callId:") + nativeCallId);
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::endAllCalls() {
  AppLogs::w(kTag, QStringLiteral("endAllCalls"));
  co_return;
}
bool UnsupportedMobileCallScreen::isPlatformCompliant() {
  AppLogs::w(kTag, QStringLiteral("isPlatformCompliant"));
  return false;
}

MobileCallScreen& AppMobileCallScreen::instance() {
  static UnsupportedMobileCallScreen screen;
  return screen;
}
