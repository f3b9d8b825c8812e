/*
 * Connects one SMS chat screen to its state machine. Setting the phone and the core object, in
 * either order, leads to start(), which makes the machine, subscribes to its streams and asks for
 * the first load. From then on, requests go in as events, and each state change runs onState(),
 * which refreshes the message list and emits signals. The getters store no copies: they read the
 * current state through loaded() and answer with an empty value when it is of another kind. What
 * is remembered across states is whether a chat has been shown and which error was announced last.
 */
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_view_model.h"

#include "app/app_logs.h"
#include "base/async.h"
#include "bloc/core/core_bloc.h"
#include "env/env.h"
#include "i18n/i18n.h"
#include "repositories/repository_list.h"
#include "services/transformer_helper.h"
#include "zori_chat/qml/chat_message_model.h"

SMSMessengerDialogChatViewModel::SMSMessengerDialogChatViewModel(QObject* parent)
    : QObject(parent), _messages(new ChatMessageModel(this)) {}

// The subscriptions end before the machine is let go, so its streams can't call into a
// half-destroyed model. Resetting the pointer runs the Disposer, which calls dispose() instead of
// deleting.
SMSMessengerDialogChatViewModel::~SMSMessengerDialogChatViewModel() {
  _notices.cancel();
  _sentTexts.cancel();
  _unsentTexts.cancel();
  _bloc.reset();
}

void SMSMessengerDialogChatViewModel::setPhone(const QString& phone) {
  if (_phone == phone) return;
  _phone = phone;
  // The core object may have been set before the phone; then this is the call that starts the
  // machine. If it is not there yet, setCoreBloc does it later.
  if (auto* c = dynamic_cast<CoreBloc*>(_core.data())) start(&c->coreEventStream());
  emit startedChanged();
}

QObject* SMSMessengerDialogChatViewModel::coreBloc() const { return _core; }
QObject* SMSMessengerDialogChatViewModel::bloc() const { return _bloc.get(); }

void SMSMessengerDialogChatViewModel::setCoreBloc(QObject* core) {
  if (_core == core) return;
  _core = core;
  if (auto* c = dynamic_cast<CoreBloc*>(core)) start(&c->coreEventStream());
  emit startedChanged();
}

void SMSMessengerDialogChatViewModel::attach(SMSMessengerDialogChatBloc::CoreStream* stream) {
  _attached = true;
  start(stream);
}

void SMSMessengerDialogChatViewModel::start(SMSMessengerDialogChatBloc::CoreStream* stream) {
  // One machine per screen, for the screen's one number.
  if (_bloc || _phone.isEmpty() || !RepositoryList::isBuilt()) return;
  auto& r = RepositoryList::instance();
  try {
    _bloc.reset(new SMSMessengerDialogChatBloc(_phone, r.userRepository(), r.messengerAPIRepository(),
                                               r.eventsRepository(), r.miniCrmRepository(), stream));
  } catch (...) {
    // A failed construction is logged and leaves no machine, so page() stays "loading" and a later
    // call of start() can try again.
    AppLogs::e(QStringLiteral("SMSMessengerDialogChatViewModel"), QStringLiteral("start"), vx::currentExceptionText());
    _bloc.reset();
    return;
  }
  // The signal and the three streams are connected before the first load is added, so nothing that
  // load brings about is missed.
  connect(_bloc.get(), &bloc::BlocBase::stateChanged, this, &SMSMessengerDialogChatViewModel::onState);
  // The stream callbacks hold a guarded pointer, which turns null when the model is destroyed, and
  // so do nothing after that.
  QPointer<SMSMessengerDialogChatViewModel> self(this);
  _notices = _bloc->snackBarStream().listen([self](const SMSChatNotice& n) {
    if (self) emit self->notice(n.text, n.alert, n.withSupportLink);
  });
  _sentTexts = _bloc->sentStream().listen([self](const QString& text) {
    if (self) emit self->sent(text);
  });
  _unsentTexts = _bloc->unsentStream().listen([self](const QString& text) {
    if (self) emit self->unsent(text);
  });
  _bloc->add<SMSMessengerDialogChatLoadEvent>(_phone);
  emit startedChanged();
  // The state the machine has at this point may not have been announced by a signal, so it is read
  // once by hand.
  onState();
}

// Null both without a machine and in any other state, so callers need a single check. The shared
// pointer keeps the state alive while they read it, even if the machine moves on.
std::shared_ptr<const SMSMessengerDialogChatLoadedState> SMSMessengerDialogChatViewModel::loaded() const {
  return _bloc ? _bloc->stateAs<SMSMessengerDialogChatLoadedState>() : nullptr;
}

// Loading, update and enabled states leave _shownChat and the messages as they were, so the old
// chat stays visible under the busy cover. The changed signal comes last, when messages and flags
// already fit the new state.
void SMSMessengerDialogChatViewModel::onState() {
  if (_bloc) {
    const auto& s = _bloc->state();
    if (auto l = loaded()) {
      _shownChat = true;
      _messages->setMessages(l->getZoriChatList());
    } else if (_bloc->stateIs<SMSMessengerDialogChatErrorState>() || _bloc->stateIs<SMSMessengerNoLumoIdState>()) {
      _shownChat = false;
    } else if (auto e = _bloc->stateAs<SMSMessengerIsEnabledState>(); e && !e->isEnabled) {
      _shownChat = false;
    }
    // Compares the state objects, not their texts: running again on the same error stays silent,
    // while a new error with the same words is announced again.
    if (auto e = _bloc->stateAs<SMSMessengerDialogChatErrorState>(); e && s != _lastError) {
      _lastError = s;
      emit failed(e->error.text, e->error.withSupportLink);
    }
    if (auto u = _bloc->stateAs<SMSMessengerDialogChatUpdateState>()) emit finished(u->isTransferred);
  }
  emit changed();
}

QString SMSMessengerDialogChatViewModel::page() const {
  if (!_bloc) return QStringLiteral("loading");
  if (_bloc->stateIs<SMSMessengerDialogChatLoadedState>()) return QStringLiteral("loaded");
  if (auto e = _bloc->stateAs<SMSMessengerIsEnabledState>(); e && !e->isEnabled) return QStringLiteral("disabled");
  if (_bloc->stateIs<SMSMessengerDialogChatUpdateState>()) return QStringLiteral("update");
  if (_bloc->stateIs<SMSMessengerDialogChatErrorState>() || _bloc->stateIs<SMSMessengerNoLumoIdState>())
    return QStringLiteral("error");
  return QStringLiteral("loading");
}

// Fetching an older page does not count as busy: that state is still a loaded one, marked by
// isLoadingMore, so page() answers "loaded".
bool SMSMessengerDialogChatViewModel::busy() const { return _shownChat && page() == u"loading"; }

bool SMSMessengerDialogChatViewModel::hasDialog() const {
  auto l = loaded();
  return l && l->dialog.has_value() && !l->dialogId.isEmpty();
}
QString SMSMessengerDialogChatViewModel::dialogId() const {
  auto l = loaded();
  return l ? l->dialogId : QString();
}
QString SMSMessengerDialogChatViewModel::stateClientId() const {
  auto l = loaded();
  return l && l->clientId ? *l->clientId : QString();
}
QString SMSMessengerDialogChatViewModel::dialogPhone() const {
  auto l = loaded();
  return l && l->dialog ? l->dialog->phone : QString();
}
QString SMSMessengerDialogChatViewModel::managerId() const {
  auto l = loaded();
  return l ? l->manager.id : QString();
}
bool SMSMessengerDialogChatViewModel::hasMiniCrmClient() const {
  auto l = loaded();
  return l && l->clientMiniCrm.has_value();
}
QString SMSMessengerDialogChatViewModel::clientName() const {
  auto l = loaded();
  return l && l->clientMiniCrm ? l->clientMiniCrm->fullName : QString();
}
QVariant SMSMessengerDialogChatViewModel::miniCrmClientId() const {
  auto l = loaded();
  // The CRM client's id is itself optional; without one the result is an invalid QVariant, which
  // QML sees as undefined.
  if (!l || !l->clientMiniCrm || !l->clientMiniCrm->id) return {};
  return QVariant::fromValue(*l->clientMiniCrm->id);
}
bool SMSMessengerDialogChatViewModel::crmIntegrationExists() const {
  auto l = loaded();
  return l && l->crmIntegrationExists;
}
double SMSMessengerDialogChatViewModel::projectId() const {
  auto l = loaded();
  // QML numbers are doubles, which hold whole numbers exactly up to 2^53.
  return l ? double(l->projectId) : 0;
}
bool SMSMessengerDialogChatViewModel::isLoadingMore() const {
  auto l = loaded();
  return l && l->isLoadingMore;
}
bool SMSMessengerDialogChatViewModel::canLoadOlder() const {
  auto l = loaded();
  // Refuses while a page is already on its way, which keeps repeated scrolling from asking twice,
  // and when the page is marked as the last or has no messages.
  return l && !l->isLoadingMore && l->dialog && !l->dialogId.isEmpty() && !l->dialog->isLastMessages &&
         !l->dialog->messages.isEmpty();
}
QVariantList SMSMessengerDialogChatViewModel::numbers() const {
  QVariantList out;
  if (auto l = loaded())
    for (const auto& n : l->numbers)
      out << QVariantMap{{QStringLiteral("nAlias"), n.nAlias}, {QStringLiteral("integration"), n.integration}};
  return out;
}
QString SMSMessengerDialogChatViewModel::errorText() const {
  auto e = _bloc ? _bloc->stateAs<SMSMessengerDialogChatErrorState>() : nullptr;
  return e ? e->error.text : QString();
}
bool SMSMessengerDialogChatViewModel::errorWithSupportLink() const {
  auto e = _bloc ? _bloc->stateAs<SMSMessengerDialogChatErrorState>() : nullptr;
  return e && e->error.withSupportLink;
}

QString SMSMessengerDialogChatViewModel::supportLink() const { return Env::support(); }

void SMSMessengerDialogChatViewModel::reload() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<SMSMessengerDialogChatLoadEvent>(_phone);
}

// True means "do not send". For example, "" gives true silently, "  " gives true with a notice,
// and " a" gives false; the text itself is not trimmed.
bool SMSMessengerDialogChatViewModel::refusedBlank(const QString& text) {
  if (!text.isEmpty() && text.trimmed().isEmpty()) {
    emit notice(VX_TR("A message of blanks only is not sent"), true, false);
    return true;
  }
  return text.isEmpty();
}

QString SMSMessengerDialogChatViewModel::send(const QString& text) {
  auto l = loaded();
  if (!l || !_bloc || _bloc->isClosed() || refusedBlank(text)) return {};
  // An open dialog takes the message whatever its sender: a choice would change nothing.
  if (l->dialog && !l->dialogId.isEmpty()) {
    _bloc->add<SMSMessengerDialogChatSendMessageEvent>(text, l->dialogId);
    return QStringLiteral("send");
  }
  // Exactly one number can be used without asking. Any other count, zero included, falls through
  // to "chooser".
  if (!l->dialog && l->numbers.size() == 1) {
    const SMSMessengerNumber& n = l->numbers.first();
    _bloc->add<SMSMessengerInitiateDialogEvent>(n.nAlias, TransformerHelper::clearedPhoneNumber(_phone), text,
                                                n.integration);
    return QStringLiteral("initiate");
  }
  return QStringLiteral("chooser");
}

QString SMSMessengerDialogChatViewModel::sendFrom(int index, const QString& text) {
  auto l = loaded();
  if (!l || !_bloc || _bloc->isClosed() || refusedBlank(text)) return {};
  // With a dialog open the message goes into it: a second dialog with the same number is never started.
  if (l->dialog && !l->dialogId.isEmpty()) {
    _bloc->add<SMSMessengerDialogChatSendMessageEvent>(text, l->dialogId);
    return QStringLiteral("send");
  }
  // The index was picked from a list that may have been reloaded since, so it is checked against
  // the current one.
  if (index < 0 || index >= l->numbers.size()) return {};
  const SMSMessengerNumber& n = l->numbers.at(index);
  _bloc->add<SMSMessengerInitiateDialogEvent>(n.nAlias, TransformerHelper::clearedPhoneNumber(_phone), text,
                                              n.integration);
  return QStringLiteral("initiate");
}

// With unsent "hello", a draft "hi" gives "hello", a line break, then "hi"; a blank draft gives
// "hello"; a draft "hello there" stays as it is, so the text is not put in twice.
QString SMSMessengerDialogChatViewModel::withUnsentText(const QString& draft, const QString& unsent) {
  if (unsent.isEmpty() || draft.startsWith(unsent)) return draft;
  if (draft.trimmed().isEmpty()) return unsent;
  return unsent + u'\n' + draft;
}

bool SMSMessengerDialogChatViewModel::loadOlder() {
  // canLoadOlder() is true just for a loaded state, which needs a machine, so _bloc can be used
  // without a null check after it.
  if (!canLoadOlder() || _bloc->isClosed()) return false;
  _bloc->add<SMSMessengerDialogChatLoadOpenedDialogEvent>(std::nullopt, std::nullopt, dialogId());
  return true;
}

void SMSMessengerDialogChatViewModel::closeDialog() {
  if (_bloc && !_bloc->isClosed() && hasDialog()) _bloc->add<SMSMessengerDialogChatCloseDialogEvent>(dialogId());
}

#include "moc_sms_messenger_dialog_chat_view_model.cpp"
