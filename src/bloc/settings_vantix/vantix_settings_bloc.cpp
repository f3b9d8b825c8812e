/*
 * Applies each change made to the visitor-insight settings at once, both to the stored settings
 * and to the state the page shows. The constructor seeds the first state from the stored section
 * and binds one handler to each of the five events. A handler puts its event's value into a
 * Changes with that single field set and passes it to update. There the change is merged into the
 * stored settings first and into the current state second. No handler awaits anything, so a change
 * runs from read to emit without a suspension in between.
 */
#include "bloc/settings_vantix/vantix_settings_bloc.h"

#include "bloc/provider.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"

// The first state is a copy of the stored section, so the defaults written in VantixSettingsState
// do not show here. The repository is kept by reference and must outlive the bloc.
VantixSettingsBloc::VantixSettingsBloc(SettingsRepository& settingsRepository, QObject* parent)
    : BaseBloc(std::make_shared<VantixSettingsState>(VantixSettingsState::fromSettings(settingsRepository.getSettings().vantixSettings)),
               parent),
      _settingsRepository(settingsRepository) {
  AppLogs::d(this, QStringLiteral("constructor"));
  on<VantixSettingsUpdatePeriodInDaysEvent>(&VantixSettingsBloc::_vantixSettingsUpdatePeriodInDaysEvent);
  on<VantixSettingsUpdateSessionsLimitEvent>(&VantixSettingsBloc::_vantixSettingsUpdateSessionsLimitEvent);
  on<VantixSettingsUpdateGeneralInfoLimitEvent>(&VantixSettingsBloc::_vantixSettingsUpdateGeneralInfoLimitEvent);
  on<VantixSettingsUpdateTopPagesForPeriodEvent>(&VantixSettingsBloc::_vantixSettingsUpdateTopPagesForPeriodEvent);
  on<VantixSettingsUpdateAllSessionsForPeriodEvent>(&VantixSettingsBloc::_vantixSettingsUpdateAllSessionsForPeriodEvent);
  // The names are plain strings, so renaming an event type does not change them.
  namedEvent<VantixSettingsUpdatePeriodInDaysEvent>(QStringLiteral("VantixSettingsUpdatePeriodInDaysEvent"));
  namedEvent<VantixSettingsUpdateSessionsLimitEvent>(QStringLiteral("VantixSettingsUpdateSessionsLimitEvent"));
  namedEvent<VantixSettingsUpdateGeneralInfoLimitEvent>(QStringLiteral("VantixSettingsUpdateGeneralInfoLimitEvent"));
  namedEvent<VantixSettingsUpdateTopPagesForPeriodEvent>(QStringLiteral("VantixSettingsUpdateTopPagesForPeriodEvent"));
  namedEvent<VantixSettingsUpdateAllSessionsForPeriodEvent>(QStringLiteral("VantixSettingsUpdateAllSessionsForPeriodEvent"));
}

const QStringList& VantixSettingsBloc::periodChoices() {
  // Built at the first call and shared afterwards, so the returned reference stays valid. The
  // entries are strings because periodInDays is one too, and need no conversion to be compared
  // with it.
  static const QStringList c{"1", "3", "7", "14", "28", "60"};
  return c;
}

const QStringList& VantixSettingsBloc::sessionsLimitChoices() {
  static const QStringList c{"5", "10", "20", "25"};
  return c;
}

// The repository is looked up when a bloc is made, not when the factory is registered. The bloc
// gets no parent, so its lifetime is up to whoever calls the factory.
void VantixSettingsBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("VantixSettingsBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    return new VantixSettingsBloc(RepositoryList::instance().settingsRepository());
  });
}

void VantixSettingsBloc::update(const QString& handler, const VantixSettings::Changes& c, const Emitter& emitter) {
  AppLogs::d(this, handler);
  // Read afresh: another page may have written another section meanwhile.
  Settings settings = _settingsRepository.getSettings();
  // Replaces this one section; the others go back as they were just read.
  settings.vantixSettings = settings.vantixSettings.copyWith(c);
  _settingsRepository.setSettings(settings);
  // Comes after the write, so a setSettings that throws leaves the page on its old value.
  emitter(state()->copyWith(c));
}

QCoro::Task<> VantixSettingsBloc::_vantixSettingsUpdatePeriodInDaysEvent(std::shared_ptr<const VantixSettingsUpdatePeriodInDaysEvent> e,
                                                                         Emitter emitter) {
  // The members of Changes not named here stay unset, which the state's copyWith reads as "keep
  // the old value".
  update(QStringLiteral("_vantixSettingsUpdatePeriodInDaysEvent"), {.periodInDays = e->value}, emitter);
  co_return;
}

QCoro::Task<> VantixSettingsBloc::_vantixSettingsUpdateSessionsLimitEvent(
    std::shared_ptr<const VantixSettingsUpdateSessionsLimitEvent> e, Emitter emitter) {
  update(QStringLiteral("_vantixSettingsUpdateSessionsLimitEvent"), {.sessionsLimit = e->value}, emitter);
  co_return;
}

QCoro::Task<> VantixSettingsBloc::_vantixSettingsUpdateGeneralInfoLimitEvent(
    std::shared_ptr<const VantixSettingsUpdateGeneralInfoLimitEvent> e, Emitter emitter) {
  // Despite the "Limit" in the event's name, the value is a bool and switches enabledGeneralInfo.
  update(QStringLiteral("_vantixSettingsUpdateGeneralInfoLimitEvent"), {.enabledGeneralInfo = e->value}, emitter);
  co_return;
}

QCoro::Task<> VantixSettingsBloc::_vantixSettingsUpdateTopPagesForPeriodEvent(
    std::shared_ptr<const VantixSettingsUpdateTopPagesForPeriodEvent> e, Emitter emitter) {
  update(QStringLiteral("_vantixSettingsUpdateTopPagesForPeriodEvent"), {.enabledTopPagesForPeriod = e->value}, emitter);
  co_return;
}

QCoro::Task<> VantixSettingsBloc::_vantixSettingsUpdateAllSessionsForPeriodEvent(
    std::shared_ptr<const VantixSettingsUpdateAllSessionsForPeriodEvent> e, Emitter emitter) {
  update(QStringLiteral("_vantixSettingsUpdateAllSessionsForPeriodEvent"), {.enabledAllSessionsForPeriod = e->value}, emitter);
  co_return;
}

#include "moc_vantix_settings_bloc.cpp"
