/*
 * Routes five kinds of settings event to private handlers that share one update method, so storing
 * and emitting are written once. From outside, the bloc is driven by events and read through its
 * state; the static methods serve the drop-downs and the creation by name.
 */
#pragma once
// The visitor-insight settings: the period, the sessions fetched and the
// three parts of the panel, each written at once.
#include "bloc/bloc/base_bloc.h"
#include "bloc/settings_vantix/vantix_settings_event.h"
#include "bloc/settings_vantix/vantix_settings_state.h"

// A forward declaration is enough, since the class holds just a reference.
class SettingsRepository;

class VantixSettingsBloc : public BaseBloc<VantixSettingsEvent, VantixSettingsState> {
  Q_OBJECT

 public:
  explicit VantixSettingsBloc(SettingsRepository& settingsRepository, QObject* parent = nullptr);

  // The choices of the page's drop-downs.
  static const QStringList& periodChoices();
  static const QStringList& sessionsLimitChoices();

  static void registerFactory();

 private:
  // The handlers take the event as a shared pointer by value, so the coroutine itself keeps it
  // alive.
  QCoro::Task<> _vantixSettingsUpdatePeriodInDaysEvent(std::shared_ptr<const VantixSettingsUpdatePeriodInDaysEvent> e,
                                                       Emitter emitter);
  QCoro::Task<> _vantixSettingsUpdateSessionsLimitEvent(std::shared_ptr<const VantixSettingsUpdateSessionsLimitEvent> e,
                                                        Emitter emitter);
  QCoro::Task<> _vantixSettingsUpdateGeneralInfoLimitEvent(std::shared_ptr<const VantixSettingsUpdateGeneralInfoLimitEvent> e,
                                                           Emitter emitter);
  QCoro::Task<> _vantixSettingsUpdateTopPagesForPeriodEvent(std::shared_ptr<const VantixSettingsUpdateTopPagesForPeriodEvent> e,
                                                            Emitter emitter);
  QCoro::Task<> _vantixSettingsUpdateAllSessionsForPeriodEvent(
      std::shared_ptr<const VantixSettingsUpdateAllSessionsForPeriodEvent> e, Emitter emitter);
  void update(const QString& handler, const VantixSettings::Changes& changes, const Emitter& emitter);

  // Not owned. It is read and written at every event, so it has to live longer than the bloc.
  SettingsRepository& _settingsRepository;
};
