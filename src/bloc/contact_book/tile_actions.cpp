/*
 * Reads the call state from a telephony machine and adds call or transfer events to it. The call
 * queries go through bloc(), which yields null for a missing, unrelated or closed machine, so they
 * fall back to 0 or false. The commands check those queries before adding an event, and the
 * machine's state signal is passed on as changed() so that bindings read again.
 */
#include "bloc/contact_book/tile_actions.h"

#include "bloc/voip/voip_bloc.h"
#include "bloc/voip/voip_event.h"
#include "repositories/repository_list.h"
#include "repositories/user_repository.h"
#include "services/dial_number.h"

TileActions::TileActions(QObject* parent) : QObject(parent) {}

QObject* TileActions::voipBloc() const { return _bloc; }

void TileActions::setVoipBloc(QObject* b) {
  if (_bloc == b) return;
  // Without this the former machine would still raise changed() here.
  if (_connection) QObject::disconnect(_connection);
  _bloc = b;
  if (auto* machine = qobject_cast<bloc::BlocBase*>(b))
    _connection = QObject::connect(machine, &bloc::BlocBase::stateChanged, this, &TileActions::changed);
  emit voipBlocChanged();
  emit changed();
}

VoIPBloc* TileActions::bloc() const {
  auto* b = dynamic_cast<VoIPBloc*>(_bloc.data());
  return b && !b->isClosed() ? b : nullptr;
}

int TileActions::callsCount() const {
  const VoIPBloc* b = bloc();
  return b && b->state() ? b->state()->callsCount() : 0;
}

bool TileActions::talking() const {
  const VoIPBloc* b = bloc();
  return b && b->state() && b->state()->activeCall &&
         b->state()->activeCall->extendedStatus == ExtendedCallStatuses::progress;
}

bool TileActions::call(const QString& number, const QString& clientId) {
  VoIPBloc* b = bloc();
  if (!b || callsCount() >= VoIPBloc::kCallsLimit) return false;
  const QString dial = dialNumber(number);
  if (dial.isEmpty()) return false;
  b->add<CallTheNumberVoipEvent>(dial, clientId, ExtendedCallTypes::outgoing);
  return true;
}

QString TileActions::ownExtension() const {
  // Before the repositories are built the extension is simply empty.
  if (!RepositoryList::isBuilt()) return {};
  const auto user = RepositoryList::instance().userRepository().getUser();
  return user ? user->extensionNumber : QString();
}

bool TileActions::canTransferTo(const QString& number) const {
  const QString dial = dialNumber(number);
  const QString own = dialNumber(ownExtension());
  // Both sides are compared in dial form, so two spellings of one number match. An unknown own
  // extension blocks nothing.
  return talking() && !dial.isEmpty() && (own.isEmpty() || dial != own);
}

bool TileActions::transfer(const QString& number) {
  if (!canTransferTo(number)) return false;
  // bloc() is not null here: canTransferTo needs talking(), which is false without a machine.
  bloc()->add<BlindTransferVoipEvent>(dialNumber(number));
  return true;
}

#include "moc_tile_actions.cpp"
