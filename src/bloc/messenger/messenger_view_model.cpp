/*
 * Presents the messenger bloc to QML: methods called from the view become bloc events, and each
 * state change is turned into list rows and property notifications. Apart from the rows, nothing
 * is cached, as the getters read the bloc's current state on every call. Without a bloc they
 * return neutral values and the page is "loading". A new core replaces the bloc entirely, so the
 * old one's state does not carry over.
 */
#include "bloc/messenger/messenger_view_model.h"

#include "app/app_logs.h"
#include "base/async.h"
#include "bloc/core/core_bloc.h"
#include "bloc/messenger/messenger_bloc.h"
#include "env/env.h"
#include "models/qml_values.h"
#include "repositories/repository_list.h"
#include "services/str_helper.h"

namespace {
// A row shows two lines of the last message, never more than this many code units of it:
// the row carries only that beginning, so a long message is neither copied into QML
// nor laid out for the tab.
constexpr qsizetype kLastMessagePreviewUnits = 400;

// The dialog id is the row's key. A message of exactly 400 units is passed whole; one of 401 has
// its map entry overwritten with the shortened text.
KeyedListModel::Row rowOf(const MessengerDialog& d) {
  QVariantMap value = toVariantMap(d);
  if (d.lastMessage.size() > kLastMessagePreviewUnits)
    value.insert(QStringLiteral("lastMessage"), StrHelper::beginning(d.lastMessage, kLastMessagePreviewUnits));
  return {d.id, std::move(value)};
}
}  // namespace

// These names must match the keys that toVariantMap produces, as the rows are built from that map.
MessengerDialogsModel::MessengerDialogsModel(QObject* parent)
    : KeyedListModel({QStringLiteral("dialogName"), QStringLiteral("integrationName"), QStringLiteral("lastMessage"),
                      QStringLiteral("lastMessageMediaType"), QStringLiteral("fromManager"),
                      QStringLiteral("isSmsMessengerDialog"), QStringLiteral("phone"),
                      QStringLiteral("googleClientId")},
                     parent) {}

MessengerViewModel::MessengerViewModel(QObject* parent)
    : QObject(parent), _dialogs(new MessengerDialogsModel(this)) {}

// The bloc is disposed in the destructor's body, while the other members still exist.
MessengerViewModel::~MessengerViewModel() { _bloc.reset(); }

QObject* MessengerViewModel::coreBloc() const { return _core; }
QObject* MessengerViewModel::bloc() const { return _bloc.get(); }

void MessengerViewModel::setCoreBloc(QObject* core) {
  if (_core == core) return;
  // The old bloc goes first, because its link points into the core being replaced. A null or an
  // object that is not a CoreBloc leaves no bloc at all.
  _bloc.reset();
  _core = core;
  if (auto* c = dynamic_cast<CoreBloc*>(core)) attach(MessengerCoreLink::of(*c));
  emit coreBlocChanged();
  onState();
}

void MessengerViewModel::attach(MessengerCoreLink link) {
  _bloc.reset();
  if (RepositoryList::isBuilt()) {
    auto& r = RepositoryList::instance();
    try {
      _bloc.reset(new MessengerBloc(r.userRepository(), r.messengerAPIRepository(), r.mediaRepository(),
                                    r.eventsRepository(), std::move(link)));
      // Connected before the first load is queued, so no state of that load is missed.
      connect(_bloc.get(), &bloc::BlocBase::stateChanged, this, &MessengerViewModel::onState);
      _bloc->add<MessengerLoadEvent>();
    } catch (...) {
      AppLogs::e(QStringLiteral("MessengerViewModel"), QStringLiteral("attach"), vx::currentExceptionText());
      // The constructor throws without a signed-in user; the view model then stays on "loading"
      // with no bloc, and the exception does not reach QML.
      _bloc.reset();
    }
  }
  emit coreBlocChanged();
  onState();
}

// Rows are replaced only by a loaded state, so a loading or error state leaves the last ones in
// the model. They are set before changed() goes out, so readers of that signal find list and count
// in step.
void MessengerViewModel::onState() {
  if (_bloc) {
    if (auto s = _bloc->stateAs<MessengerLoadedState>()) {
      QList<KeyedListModel::Row> rows;
      rows.reserve(s->dialogs.size());
      for (const MessengerDialog& d : s->dialogs) rows.push_back(rowOf(d));
      _dialogs->setRows(std::move(rows));
    }
    if (auto e = _bloc->stateAs<MessengerErrorState>()) emit failed(e->message);
  }
  emit changed();
}

QString MessengerViewModel::page() const {
  if (!_bloc) return QStringLiteral("loading");
  if (_bloc->stateIs<MessengerLoadedState>()) return QStringLiteral("loaded");
  if (_bloc->stateIs<MessengerNoLumoIdState>()) return QStringLiteral("noLumoId");
  if (_bloc->stateIs<MessengerErrorState>()) return QStringLiteral("error");
  return QStringLiteral("loading");
}
// The 0 returned outside the loaded state also makes canTakeDialog false there.
qint64 MessengerViewModel::dialogsWithoutManager() const {
  auto s = _bloc ? _bloc->stateAs<MessengerLoadedState>() : nullptr;
  return s ? s->dialogsWithoutManager : 0;
}
bool MessengerViewModel::isTakingDialog() const {
  auto s = _bloc ? _bloc->stateAs<MessengerLoadedState>() : nullptr;
  return s && s->isTakingDialog;
}
qint64 MessengerViewModel::projectId() const {
  auto s = _bloc ? _bloc->stateAs<MessengerNoLumoIdState>() : nullptr;
  return s ? s->projectId : 0;
}
QString MessengerViewModel::errorMessage() const {
  auto s = _bloc ? _bloc->stateAs<MessengerErrorState>() : nullptr;
  return s ? s->message : QString();
}

void MessengerViewModel::reload() {
  // A closed bloc can still be held here, so being non-null is not enough to add an event.
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerLoadEvent>();
}
void MessengerViewModel::takeDialog() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerGetFreeDialogEvent>();
}
void MessengerViewModel::openDialog(const QString& dialogId) {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerOpenDialogChatEvent>(dialogId);
}
// The chat's result is not looked at: every way of leaving it clears the open id and reloads.
void MessengerViewModel::chatClosed(const QVariant&) {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerCloseDialogChatEvent>();
}

// projectId() is non-zero only on the "noLumoId" page, so these links are meant for it: id 42
// there ends the link in 42, while on other pages it ends in 0.
QString MessengerViewModel::telegramLink() const { return Env::telegramIntegration() + QString::number(projectId()); }
QString MessengerViewModel::viberLink() const { return Env::viberIntegration() + QString::number(projectId()); }
QString MessengerViewModel::messengerLink() const { return Env::messengerIntegration() + QString::number(projectId()); }

#include "moc_messenger_view_model.cpp"
