// The messenger tab's state machine against the local service, with the main
// window stood in for by a stream and two recorders.
#include <gtest/gtest.h>

#include "bloc/messenger/messenger_bloc.h"
#include "messenger_suite.h"
#include "data_providers/media/media_data_provider.h"
#include "repositories/events_repository.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "repositories/user_repository.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

class MessengerBlocTest : public MessengerSuite {
 protected:
  void SetUp() override {
    MessengerSuite::SetUp();
    api = std::make_unique<MessengerAPIRepository>(users, std::make_shared<MessengerAPIDataProvider>());
    media = std::make_unique<MediaRepository>(users, MediaDataProvider::create());
    events = std::make_unique<EventsRepository>(users);
    userRepo = std::make_unique<UserRepository>(users);
  }
  std::unique_ptr<MessengerBloc> make() {
    MessengerCoreLink link{&stream, [this](const QString& id) { openId = id; }, [this](int c, quint64) { counts << c; }};
    return std::make_unique<MessengerBloc>(*userRepo, *api, *media, *events, link);
  }
  static std::shared_ptr<const MessengerLoadedState> loaded(MessengerBloc& b) { return b.stateAs<MessengerLoadedState>(); }
  static MessengerDialog dialog(const QString& id, MessengerDialogChatMessageDirection d) {
    MessengerDialog x;
    x.id = id;
    x.direction = d;
    return x;
  }

  std::unique_ptr<MessengerAPIRepository> api;
  std::unique_ptr<MediaRepository> media;
  std::unique_ptr<EventsRepository> events;
  std::unique_ptr<UserRepository> userRepo;
  vx::Broadcast<std::shared_ptr<const CoreEvent>> stream;
  QString openId = u"unset"_s;
  QList<int> counts;
};

TEST_F(MessengerBlocTest, UserWithoutMessengerAccountGetsTheConnectStateAndNoRequest) {
  signIn(std::nullopt);
  auto bloc = make();
  bloc->add<MessengerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerNoLumoIdState>(); }));
  EXPECT_EQ(bloc->stateAs<MessengerNoLumoIdState>()->projectId, 1001);
  EXPECT_TRUE(sent(u"getOpenedDialogsByManager"_s).empty());
  EXPECT_TRUE(counts.isEmpty());
}

TEST_F(MessengerBlocTest, FetchedLoadReportsWaitingPlusUnansweredAndStreamLoadReportsNothing) {
  auto bloc = make();
  bloc->add<MessengerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerLoadedState>(); }, 10000));
  const auto s = loaded(*bloc);
  ASSERT_FALSE(s->dialogs.isEmpty());
  int fromClient = 0;
  for (const auto& d : s->dialogs) fromClient += d.direction == MessengerDialogChatMessageDirection::fromClient;
  ASSERT_EQ(counts.size(), 1);
  EXPECT_EQ(counts[0], int(s->dialogsWithoutManager) + fromClient);

  // A message item carries both values: the list follows, the count is not sent again.
  stream.add(std::make_shared<ChatMessageWSSCoreEvent>(
      3, QList<MessengerDialog>{dialog(u"d1"_s, MessengerDialogChatMessageDirection::fromClient)},
      MessengerWSSDialogChat{}));
  ASSERT_TRUE(waitUntil([&] { return loaded(*bloc)->dialogs.size() == 1; }));
  EXPECT_EQ(loaded(*bloc)->dialogsWithoutManager, 3);
  EXPECT_EQ(counts.size(), 1);

  // A new waiting dialog changes only the count.
  stream.add(std::make_shared<NewDialogNotificationWSSCoreEvent>(7));
  ASSERT_TRUE(waitUntil([&] { return loaded(*bloc)->dialogsWithoutManager == 7; }));
  EXPECT_EQ(loaded(*bloc)->dialogs.size(), 1);
}

// A load asked for while another runs must not be lost: the newest runs after.
TEST_F(MessengerBlocTest, LoadArrivingDuringALoadIsKept) {
  auto bloc = make();
  bloc->add<MessengerLoadEvent>();
  bloc->add<MessengerLoadEvent>(QList<MessengerDialog>{}, 42);
  ASSERT_TRUE(waitUntil([&] {
    auto s = loaded(*bloc);
    return s && s->dialogsWithoutManager == 42;
  }, 10000));
  EXPECT_TRUE(loaded(*bloc)->dialogs.isEmpty());
}

TEST_F(MessengerBlocTest, TakeOnlyWhenLoadedAndClosingAChatClearsTheOpenIdAndReloads) {
  auto bloc = make();
  bloc->add<MessengerGetFreeDialogEvent>();  // still loading: skipped
  bloc->add<MessengerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerLoadedState>(); }, 10000));
  EXPECT_TRUE(sent(u"assignFreeDialogToManager"_s).empty());

  bool sawTaking = false;
  QObject::connect(bloc.get(), &bloc::BlocBase::stateChanged, [&] {
    if (auto s = loaded(*bloc); s && s->isTakingDialog) sawTaking = true;
  });
  bloc->add<MessengerGetFreeDialogEvent>();
  ASSERT_TRUE(waitUntil([&] { return !sent(u"assignFreeDialogToManager"_s).empty(); }, 10000));
  EXPECT_TRUE(sawTaking);

  bloc->add<MessengerOpenDialogChatEvent>(u"d-9"_s);
  ASSERT_TRUE(waitUntil([&] { return openId == u"d-9"_s; }));
  const auto before = sent(u"getOpenedDialogsByManager"_s).size();
  bloc->add<MessengerCloseDialogChatEvent>();
  ASSERT_TRUE(waitUntil([&] { return openId.isEmpty() && sent(u"getOpenedDialogsByManager"_s).size() > before; }, 10000));
}

// One press, one dialog: a list load that was already running when the button was pressed
// does not bring the button back while the take is in flight; the take ends when its dialog
// is listed, or after a bounded wait with a reload.
TEST_F(MessengerBlocTest, OnePressTakesOneDialogAndATakeThatNeverHearsBackEnds) {
  auto bloc = make();
  bloc->setTakeWaitMs(3000);
  bloc->add<MessengerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerLoadedState>(); }, 10000));
  const qint64 waiting = loaded(*bloc)->dialogsWithoutManager;
  ASSERT_GE(waiting, 2);
  // A load whose answer (read before the take) comes while the take runs.
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getOpenedDialogsByManager"}, {"result", json::array()},
                    {"delayMs", 1500}, {"times", 1}});
  const auto listsBefore = sent(u"getOpenedDialogsByManager"_s).size();
  bloc->add<MessengerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return sent(u"getOpenedDialogsByManager"_s).size() == listsBefore + 1; }, 10000));
  bloc->add<MessengerGetFreeDialogEvent>();
  ASSERT_TRUE(waitUntil([&] { return sent(u"assignFreeDialogToManager"_s).size() == 1; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return loaded(*bloc) && loaded(*bloc)->dialogs.isEmpty(); }, 10000));
  EXPECT_TRUE(loaded(*bloc)->isTakingDialog) << "the button stays off until the taken dialog is listed";
  bloc->add<MessengerGetFreeDialogEvent>();
  testing_support::spin(500);
  EXPECT_EQ(sent(u"assignFreeDialogToManager"_s).size(), 1u);
  // No dialog-taken item comes here: the wait ends the take with a reload that lists it.
  ASSERT_TRUE(waitUntil([&] { return !loaded(*bloc)->isTakingDialog && !loaded(*bloc)->dialogs.isEmpty(); }, 10000));
  EXPECT_EQ(loaded(*bloc)->dialogsWithoutManager, waiting - 1);

  // An answer that never comes: the same bounded wait, then the list and the button are back.
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "assignFreeDialogToManager"}, {"delayMs", 8000}, {"times", 1}});
  bloc->add<MessengerGetFreeDialogEvent>();
  ASSERT_TRUE(waitUntil([&] { return loaded(*bloc)->isTakingDialog; }, 5000));
  const auto reloadsBefore = sent(u"getOpenedDialogsByManager"_s).size();
  ASSERT_TRUE(waitUntil([&] { return !loaded(*bloc)->isTakingDialog; }, 10000));
  EXPECT_GT(sent(u"getOpenedDialogsByManager"_s).size(), reloadsBefore);
  EXPECT_TRUE(bloc->stateIs<MessengerLoadedState>());
}

TEST_F(MessengerBlocTest, TwoDialogsWithOneIdAreLogged) {
  auto bloc = make();
  bloc->add<MessengerLoadEvent>(QList<MessengerDialog>{dialog(u"d-7"_s, MessengerDialogChatMessageDirection::fromClient),
                                                       dialog(u"d-7"_s, MessengerDialogChatMessageDirection::fromManager)},
                                0);
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerLoadedState>(); }, 10000));
  EXPECT_TRUE(logText().contains(u"the dialog id d-7 is listed twice"_s));
}

// The first take still hangs when its wait ends: the button is back, and a press acts on it
// (a second request), whatever the first one's answer does later.
TEST_F(MessengerBlocTest, APressAfterTheWaitTakesAgainWhileTheFirstTakeStillHangs) {
  auto bloc = make();
  bloc->setTakeWaitMs(1500);
  bloc->add<MessengerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerLoadedState>(); }, 10000));
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "assignFreeDialogToManager"}, {"delayMs", 6000}, {"times", 1}});
  bloc->add<MessengerGetFreeDialogEvent>();
  ASSERT_TRUE(waitUntil([&] { return loaded(*bloc) && loaded(*bloc)->isTakingDialog; }, 5000));
  ASSERT_TRUE(waitUntil([&] { return loaded(*bloc) && !loaded(*bloc)->isTakingDialog; }, 10000)) << "the button is back";
  ASSERT_EQ(sent(u"assignFreeDialogToManager"_s).size(), 1u);
  bloc->add<MessengerGetFreeDialogEvent>();
  ASSERT_TRUE(waitUntil([&] { return sent(u"assignFreeDialogToManager"_s).size() == 2; }, 5000)) << "the press acts";
  ASSERT_TRUE(waitUntil([&] { return bloc->activeHandlers() == 0; }, 15000));
  EXPECT_TRUE(bloc->stateIs<MessengerLoadedState>());
  EXPECT_FALSE(loaded(*bloc)->isTakingDialog);
}

// The chat channel lost and back (the internet stayed up): the tab reads its list and count again.
TEST_F(MessengerBlocTest, TheTabCatchesUpWhenAnEventChannelIsBack) {
  events->provider().setup(*users->getUser());
  testing_support::run(events->connect());
  ASSERT_TRUE(waitUntil([&] { return service->control("GET", u"ws"_s).dump().find("chat") != std::string::npos; }, 10000));
  MessengerCoreLink link{&stream, [](const QString&) {}, [this](int c, quint64) { counts << c; }, {},
                         {events->provider().notificationsChannel(), events->provider().messengerChannel()}};
  auto bloc = std::make_unique<MessengerBloc>(*userRepo, *api, *media, *events, link);
  bloc->add<MessengerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerLoadedState>() && bloc->activeHandlers() == 0; }, 10000));
  const qint64 waiting = loaded(*bloc)->dialogsWithoutManager;
  service->control("POST", u"ws/hold"_s, {{"channel", "chat"}});
  service->control("POST", u"messenger/event"_s, {{"kind", "new_dialog"}, {"fio", "Late customer"}, {"text", "Hi"}});
  testing_support::spin(300);
  EXPECT_EQ(loaded(*bloc)->dialogsWithoutManager, waiting);
  service->control("POST", u"ws/release"_s, {{"channel", "chat"}});
  ASSERT_TRUE(waitUntil([&] { return loaded(*bloc)->dialogsWithoutManager == waiting + 1; }, 20000));
  bloc->close();
  testing_support::run(events->dispose());
}

// The main window's fetches answer out of order: a list read earlier never replaces one read later.
TEST_F(MessengerBlocTest, AnOlderListOfTheMainWindowNeverReplacesANewerOne) {
  auto bloc = make();
  bloc->add<MessengerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerLoadedState>() && bloc->activeHandlers() == 0; }, 10000));
  const QList<MessengerDialog> newer{dialog(u"d-new"_s, MessengerDialogChatMessageDirection::fromClient)};
  const QList<MessengerDialog> older{dialog(u"d-old"_s, MessengerDialogChatMessageDirection::fromClient),
                                     dialog(u"d-gone"_s, MessengerDialogChatMessageDirection::fromManager)};
  stream.add(std::make_shared<DialogTakenNotificationWSSCoreEvent>(4, newer, 1000));
  ASSERT_TRUE(waitUntil([&] { return loaded(*bloc)->dialogs == newer && bloc->activeHandlers() == 0; }, 5000));
  stream.add(std::make_shared<ChatMessageWSSCoreEvent>(5, older, MessengerWSSDialogChat{}, 999));
  stream.add(std::make_shared<NewDialogNotificationWSSCoreEvent>(9, 998));
  testing_support::spin(300);
  EXPECT_EQ(loaded(*bloc)->dialogs, newer);
  EXPECT_EQ(loaded(*bloc)->dialogsWithoutManager, 4);
  stream.add(std::make_shared<DialogClosedNotificationWSSCoreEvent>(2, older, 1001));
  ASSERT_TRUE(waitUntil([&] { return loaded(*bloc)->dialogs == older; }, 5000));
  EXPECT_EQ(loaded(*bloc)->dialogsWithoutManager, 2);
}
