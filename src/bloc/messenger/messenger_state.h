/*
 * Events carry requests and pushed data into the messenger bloc, and states carry its results out
 * to the view model. Three pushed events share one shape, so a single template handler can turn
 * each into a load event. Values read by the main window travel with a generation number that lets
 * the bloc refuse older data; 0 switches that check off. The generation is left out of props(), so
 * it plays no part in what props() describes. Loading, loaded, missing account and error are
 * separate types, and the loaded one is copied with changes rather than edited.
 */
#pragma once
// The messenger tab's events and states.
#include <QList>
#include <QString>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/messenger/messenger_dialog.h"

struct MessengerEvent : AbstractEvent {};

// Opens the struct header only; the braces and the closing semicolon come from the place of use.
// Name is passed to ValueOf as well, so the base knows the concrete type.
#define VOXLINE_MESSENGER_EVENT(Name) struct Name : bloc::ValueOf<Name, MessengerEvent>

// Lists given here are used as they are; a missing one is fetched.
VOXLINE_MESSENGER_EVENT(MessengerLoadEvent) {
  // The two values are independent: giving just the list leaves the count to be fetched, and
  // giving neither fetches both.
  explicit MessengerLoadEvent(std::optional<QList<MessengerDialog>> d = std::nullopt, std::optional<qint64> c = std::nullopt,
                              quint64 g = 0)
      : openedDialogs(std::move(d)), dialogsWithoutManager(c), generation(g) {}
  std::optional<QList<MessengerDialog>> openedDialogs;
  std::optional<qint64> dialogsWithoutManager;
  // The order of the main window's fetch the given lists came from (0: unknown).
  quint64 generation = 0;
  // Only the count is listed: two loads with different lists but the same count look alike through
  // props().
  auto props() const { return std::tie(dialogsWithoutManager); }
  // The map is ignored, so a load created this way carries no lists and fetches both values.
  static std::shared_ptr<const MessengerLoadEvent> fromVariant(const QVariantMap&) {
    return std::make_shared<MessengerLoadEvent>();
  }
};
VOXLINE_MESSENGER_EVENT(MessengerGetFreeDialogEvent) {
  auto props() const { return std::tuple<>(); }
  static std::shared_ptr<const MessengerGetFreeDialogEvent> fromVariant(const QVariantMap&) {
    return std::make_shared<MessengerGetFreeDialogEvent>();
  }
};
VOXLINE_MESSENGER_EVENT(MessengerOpenDialogChatEvent) {
  explicit MessengerOpenDialogChatEvent(QString id) : dialogId(std::move(id)) {}
  QString dialogId;
  auto props() const { return std::tie(dialogId); }
  static std::shared_ptr<const MessengerOpenDialogChatEvent> fromVariant(const QVariantMap& f) {
    // A map without "dialogId" gives an empty id here, not an error.
    return std::make_shared<MessengerOpenDialogChatEvent>(f.value(QStringLiteral("dialogId")).toString());
  }
};
VOXLINE_MESSENGER_EVENT(MessengerCloseDialogChatEvent) {
  auto props() const { return std::tuple<>(); }
  static std::shared_ptr<const MessengerCloseDialogChatEvent> fromVariant(const QVariantMap&) {
    return std::make_shared<MessengerCloseDialogChatEvent>();
  }
};
// Has no fromVariant because the bloc adds it itself, when a load finds no activated account.
VOXLINE_MESSENGER_EVENT(MessengerNoLumoIdEvent) {
  explicit MessengerNoLumoIdEvent(qint64 p) : projectId(p) {}
  qint64 projectId;
  auto props() const { return std::tie(projectId); }
};
VOXLINE_MESSENGER_EVENT(MessengerUpdateDialogsWithoutManagerEvent) {
  // Without a generation the count is applied whatever its age.
  explicit MessengerUpdateDialogsWithoutManagerEvent(qint64 c, quint64 g = 0) : dialogsWithoutManager(c), generation(g) {}
  qint64 dialogsWithoutManager;
  quint64 generation = 0;
  auto props() const { return std::tie(dialogsWithoutManager); }
};
// The three stream-driven reloads: a dialog taken, closed, or a message arrived.
#define VOXLINE_MESSENGER_WSS_EVENT(Name)                                              \
  VOXLINE_MESSENGER_EVENT(Name) {                                                      \
    Name(QList<MessengerDialog> d, qint64 c, quint64 g = 0)                            \
        : dialogs(std::move(d)), dialogsWithoutManager(c), generation(g) {}            \
    QList<MessengerDialog> dialogs;                                                    \
    qint64 dialogsWithoutManager;                                                      \
    quint64 generation;                                                                \
    auto props() const { return std::tie(dialogsWithoutManager); }                     \
  }
// The three types must keep the same field names: _reloadWith reads dialogs, dialogsWithoutManager
// and generation from whichever one it is given.
VOXLINE_MESSENGER_WSS_EVENT(MessengerGetFreeDialogWSSEvent);
VOXLINE_MESSENGER_WSS_EVENT(MessengerCloseDialogWSSEvent);
VOXLINE_MESSENGER_WSS_EVENT(MessengerChatMessageWSSEvent);

struct MessengerState : AbstractState {};

struct MessengerLoadingState : bloc::ValueOf<MessengerLoadingState, MessengerState> {
  auto props() const { return std::tuple<>(); }
};

struct MessengerLoadedState : bloc::ValueOf<MessengerLoadedState, MessengerState> {
  // The properties offer the number of dialogs but not the list; the rows reach QML through the
  // view model's own list model.
  Q_GADGET
  Q_PROPERTY(qint64 dialogsWithoutManager MEMBER dialogsWithoutManager)
  Q_PROPERTY(bool isTakingDialog MEMBER isTakingDialog)
  Q_PROPERTY(int dialogCount READ dialogCount)

 public:
  MessengerLoadedState() = default;
  MessengerLoadedState(qint64 c, QList<MessengerDialog> d, bool taking)
      : dialogsWithoutManager(c), dialogs(std::move(d)), isTakingDialog(taking) {}
  qint64 dialogsWithoutManager = 0;
  QList<MessengerDialog> dialogs;
  bool isTakingDialog = false;
  int dialogCount() const { return int(dialogs.size()); }

  // The list is always kept.
  MessengerLoadedState copyWith(std::optional<qint64> count, std::optional<bool> taking) const {
    // An empty optional keeps the current value: on a state with count 3, copyWith(std::nullopt,
    // true) keeps 3 and turns the taking flag on. copyWith(5, std::nullopt) changes the count and
    // leaves the flag.
    return MessengerLoadedState(count.value_or(dialogsWithoutManager), dialogs, taking.value_or(isTakingDialog));
  }
  // All three fields take part, so a change of the taking flag alone makes a different state. The
  // tuple holds references, which avoids copying the list.
  auto props() const { return std::tie(dialogsWithoutManager, dialogs, isTakingDialog); }
};

struct MessengerNoLumoIdState : bloc::ValueOf<MessengerNoLumoIdState, MessengerState> {
  Q_GADGET
  Q_PROPERTY(qint64 projectId MEMBER projectId)

 public:
  explicit MessengerNoLumoIdState(qint64 p = 0) : projectId(p) {}
  qint64 projectId;
  auto props() const { return std::tie(projectId); }
};

struct MessengerErrorState : bloc::ValueOf<MessengerErrorState, MessengerState> {
  Q_GADGET
  Q_PROPERTY(QString message MEMBER message)

 public:
  explicit MessengerErrorState(QString m = {}) : message(std::move(m)) {}
  // Holds the text that failureText produced, shown by the view model as it is.
  QString message;
  auto props() const { return std::tie(message); }
};
