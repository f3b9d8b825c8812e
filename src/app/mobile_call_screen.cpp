/*
 * Implements the call screen interface for a platform without one: each request is logged as a
 * warning and completes at once, with no effect on any call. Callers share one instance and can
 * ask isPlatformCompliant() whether a real screen exists.
 */
#include "app/mobile_call_screen.h"

#include "app/app_logs.h"

namespace {
const char* kMobileCallScreenTag = "UnsupportedMobileCallScreen";
}

QCoro::Task<> UnsupportedMobileCallScreen::startCall(QString nativeCallId, QString callId, QString number, QString name) {
  AppLogs::w(kMobileCallScreenTag, QStringLiteral("startCall nativeCallId:") + nativeCallId + QStringLiteral(" callId:") + callId +
                       QStringLiteral(" number:") + number + QStringLiteral(" name:") + name);
  // Nothing is awaited, but this statement is what makes the function a coroutine and so produces
  // the Task it returns.
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::acceptIncomingCall(QString callId, QString nameOrNumber) {
  AppLogs::w(kMobileCallScreenTag, QStringLiteral("acceptIncomingCall  callId:") + callId + QStringLiteral(", number:") + nameOrNumber);
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::rejectIncomingCall(QString nativeCallId) {
  // The label "callId:" carries the native id here, as in setMuted and endCall; startCall logs the
  // two ids under separate labels.
  AppLogs::w(kMobileCallScreenTag, QStringLiteral("rejectIncomingCall callId:") + nativeCallId);
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::setMuted(QString nativeCallId, bool shouldMute) {
  AppLogs::w(kMobileCallScreenTag, QStringLiteral("setMuted callId:") + nativeCallId + QStringLiteral(" shouldMute:") +
                       (shouldMute ? QStringLiteral("true") : QStringLiteral("false")));
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::endCall(QString nativeCallId) {
  AppLogs::w(kMobileCallScreenTag, QStringLiteral("endCall callId:") + nativeCallId);
  co_return;
}
QCoro::Task<> UnsupportedMobileCallScreen::endAllCalls() {
  AppLogs::w(kMobileCallScreenTag, QStringLiteral("endAllCalls"));
  co_return;
}
bool UnsupportedMobileCallScreen::isPlatformCompliant() {
  AppLogs::w(kMobileCallScreenTag, QStringLiteral("isPlatformCompliant"));
  // Even this question leaves a warning in the log.
  return false;
}

MobileCallScreen& AppMobileCallScreen::instance() {
  static UnsupportedMobileCallScreen screen;
  return screen;
}
