#pragma once
// Events of the debug page.
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"

struct DebugEvent : AbstractEvent {};

#define VX_DEBUG_EVENT(Name)                                                                     \
  struct Name : bloc::ValueOf<Name, DebugEvent> {                                                \
    static std::shared_ptr<const Name> fromVariant(const QVariantMap&) { return std::make_shared<Name>(); } \
  };
VX_DEBUG_EVENT(LoadPushTokenDebugEvent)
VX_DEBUG_EVENT(LoadDevicesDebugEvent)
VX_DEBUG_EVENT(CheckPermissionsDebugEvent)
VX_DEBUG_EVENT(EraseFileLogDebugEvent)
VX_DEBUG_EVENT(ReloadStateDebugEvent)
// "Save": the edited server, when valid, becomes the one in force (only then does a SIP start use it).
VX_DEBUG_EVENT(SaveRegistrationServerDebugEvent)
#undef VX_DEBUG_EVENT

struct UpdateRegistrationServerDebugEvent : bloc::ValueOf<UpdateRegistrationServerDebugEvent, DebugEvent> {
  explicit UpdateRegistrationServerDebugEvent(QString t) : text(std::move(t)) {}
  QString text;
  auto props() const { return std::tie(text); }
  // {text}
  static std::shared_ptr<const UpdateRegistrationServerDebugEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<UpdateRegistrationServerDebugEvent>(f.value(QStringLiteral("text")).toString());
  }
};

struct ExportFileLogDebugEvent : bloc::ValueOf<ExportFileLogDebugEvent, DebugEvent> {
  explicit ExportFileLogDebugEvent(QString p) : path(std::move(p)) {}
  QString path;
  auto props() const { return std::tie(path); }
  // {path}: a local path or a file URL.
  static std::shared_ptr<const ExportFileLogDebugEvent> fromVariant(const QVariantMap& f);
};
