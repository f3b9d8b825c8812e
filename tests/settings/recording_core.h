#pragma once
// Stands in for the main window's state machines in the settings tests: it
// records the events the pages add by name and publishes the audio-device
// fields a main-window state carries, so the pages are driven without the
// main window. The context object hands it out as "coreBloc" and "voipBloc".
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include "bloc/bloc.h"
#include "models/user.h"

struct RecordingCoreEvent : bloc::Event {};

struct RecordingCoreState : bloc::ValueOf<RecordingCoreState, bloc::State> {
  Q_GADGET
  Q_PROPERTY(QVariantList listAudioInputDevices MEMBER listAudioInputDevices)
  Q_PROPERTY(QVariantList listAudioOutputDevices MEMBER listAudioOutputDevices)
  Q_PROPERTY(QVariant selectedAudioInput MEMBER selectedAudioInput)
  Q_PROPERTY(QVariant selectedAudioOutput MEMBER selectedAudioOutput)
  Q_PROPERTY(int serial MEMBER serial)

 public:
  QVariantList listAudioInputDevices;
  QVariantList listAudioOutputDevices;
  QVariant selectedAudioInput;
  QVariant selectedAudioOutput;
  int serial = 0;  // any other change of the main window's state
  auto props() const {
    return std::tie(listAudioInputDevices, listAudioOutputDevices, selectedAudioInput, selectedAudioOutput, serial);
  }
};

struct PublishRecordingCoreState : bloc::ValueOf<PublishRecordingCoreState, RecordingCoreEvent> {
  explicit PublishRecordingCoreState(RecordingCoreState s) : state(std::move(s)) {}
  RecordingCoreState state;
};

class RecordingCore : public bloc::Bloc<RecordingCoreEvent, RecordingCoreState> {
 public:
  struct Added {
    QString name;
    QVariantMap fields;
  };

  RecordingCore() : Bloc(std::make_shared<RecordingCoreState>()) {
    on<PublishRecordingCoreState>(HandlerOf<PublishRecordingCoreState>(
        [](std::shared_ptr<const PublishRecordingCoreState> e, Emitter emitter) -> QCoro::Task<> {
          emitter(e->state);
          co_return;
        }));
    for (const char* name : {"CoreSaveSettingsToCloudEvent", "ApplyAppSettingsEvent", "CheckVersionEvent",
                             "CoreUpdateAudioInputEvent", "CoreUpdateAudioOutputEvent", "ReconnectVoIPEvent"}) {
      const QString n = QString::fromLatin1(name);
      registerNamedEvent(n, [this, n](const QVariantMap& fields) {
        added.push_back({n, fields});
        if (onAdded) onAdded(added.back());
      });
    }
  }
  void publish(RecordingCoreState s) { add<PublishRecordingCoreState>(std::move(s)); }
  int count(const QString& name) const {
    int n = 0;
    for (const auto& a : added) n += a.name == name;
    return n;
  }

  std::vector<Added> added;
  std::function<void(const Added&)> onAdded;
};

// The view context of the main window as the pages receive it.
class TestViewContext : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* coreBloc READ coreBloc CONSTANT)
  Q_PROPERTY(QObject* voipBloc READ voipBloc CONSTANT)
  Q_PROPERTY(QObject* navigator MEMBER navigator NOTIFY navigatorChanged)

 public:
  explicit TestViewContext(RecordingCore* core) : _core(core) {}
  QObject* coreBloc() const { return _core; }
  QObject* voipBloc() const { return _core; }
  QObject* navigator = nullptr;

 signals:
  void navigatorChanged();

 private:
  QPointer<RecordingCore> _core;
};

// A signed-in user whose every secret holds "SECRET", so a page that shows one is caught.
inline User secretUser() {
  User u;
  u.id = 1001;
  u.username = "olena.demo";
  u.password = "pw-SECRET-1";
  u.zvxPassword = "zvx-SECRET-2";
  u.kongAuthKey = "kong-SECRET-3";
  u.apiToken = "api-SECRET-4";
  u.userSocialNetworkId = "social-SECRET-5";
  u.miniCrmAccess = MiniCrmAccess{"crm-SECRET-6", "2030-01-01"};
  u.pushTokens = PushTokens{{"desktop", QStringLiteral("push-SECRET-7")}};
  u.registrationServer = "sip.voxline.local";
  u.zvxSip = "101";
  u.employeeFio = "Olena Demo";
  return u;
}
