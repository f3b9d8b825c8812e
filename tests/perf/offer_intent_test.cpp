// The offer of a call is gathered when the user shows the intent to call, not
// all the time: a registered agent keeps no peer connection while idle; the
// dial pad shown, typed into or its call key hovered or pressed, gathers one
// (a STUN server that answers at once, as the local one does), so that the
// call key's INVITE leaves without a wait; unused, it goes again. The time
// from the intent to the offer is printed: the library's port allocator
// walks its phases 50 ms apart, so it is about 100 ms on an idle machine;
// the check allows what a loaded one needs.
// The real SIP agent registers on the local Kamailio; the real dial pad is
// rendered under Xvfb.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

#include <algorithm>
#include <functional>

#include "../callscreen/call_test_context.h"
#include "../webrtc/media_agent.h"
#include "app/app_config.h"
#include "bloc/provider.h"
#include "data_providers/preferences_local_storage.h"
#include "i18n/i18n.h"
#include "kamailio_fixture.h"
#include "models/settings/settings.h"
#include "models/user.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "repositories/sipua_repository.h"
#include "repositories/user_repository.h"
#include "services/app_media_engine.h"
#include "test_support.h"
#include "ui_checks.h"

using testing_support::waitUntil;

namespace {

// A STUN server on loopback that answers every binding request at once
// with the sender's address (XOR-MAPPED-ADDRESS).
class StunResponder {
 public:
  StunResponder() {
    _socket.bind(QHostAddress::LocalHost, 0);
    QObject::connect(&_socket, &QUdpSocket::readyRead, [this] { answer(); });
  }
  quint16 port() const { return _socket.localPort(); }

 private:
  void answer() {
    while (_socket.hasPendingDatagrams()) {
      QHostAddress from;
      quint16 fromPort = 0;
      QByteArray in(int(_socket.pendingDatagramSize()), '\0');
      _socket.readDatagram(in.data(), in.size(), &from, &fromPort);
      constexpr quint32 kCookie = 0x2112A442;
      if (in.size() < 20 || qFromBigEndian<quint16>(in.constData()) != 0x0001 ||
          qFromBigEndian<quint32>(in.constData() + 4) != kCookie || from.protocol() != QAbstractSocket::IPv4Protocol)
        continue;
      QByteArray out(32, '\0');
      qToBigEndian<quint16>(0x0101, out.data());  // binding success
      qToBigEndian<quint16>(12, out.data() + 2);
      out.replace(4, 16, in.mid(4, 16));         // the cookie and the transaction id
      qToBigEndian<quint16>(0x0020, out.data() + 20);
      qToBigEndian<quint16>(8, out.data() + 22);
      out[25] = 0x01;  // IPv4
      qToBigEndian<quint16>(quint16(fromPort ^ (kCookie >> 16)), out.data() + 26);
      qToBigEndian<quint32>(from.toIPv4Address() ^ kCookie, out.data() + 28);
      _socket.writeDatagram(out, from, fromPort);
    }
  }
  QUdpSocket _socket;
};

class OfferOnIntent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    bloc::registerQmlTypes();
    i18n::registerQmlTypes();
    kamailio = new testing_support::KamailioFixture(demoUsersFile());
    ASSERT_TRUE(kamailio->start()) << kamailio->lastError().toStdString();
    kamailio->trustCa();
    stun = new StunResponder();
    dir = new QTemporaryDir();
    // The stage's STUN list names our responder.
    QFile config(dir->path() + "/config.json");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("{\"stunServers\": [\"stun:127.0.0.1:%1\"]}").arg(stun->port()).toUtf8());
    config.close();
    qputenv("VOXLINE_CONFIG", config.fileName().toUtf8());
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    auto store = std::make_shared<PreferencesLocalStorage>(dir->path() + "/preferences.json");
    testing_support::run(store->init());
    RepositoryList::build(store);
    vxrtc::EngineOptions e;
    e.testAudio = std::make_shared<vxrtc::TestAudio>(440);
    e.allowLoopback = true;
    AppMediaEngine::setOptions(e);
    User u;
    u.id = 7001;
    u.zvxSip = QStringLiteral("101");
    u.zvxPassword = demoPassword(QStringLiteral("101"));
    u.registrationServer = kamailio->address();
    u.appStatus = AppStatus::online;
    RepositoryList::instance().userRepository().setUser(u);
    RepositoryList::instance().settingsRepository().setSettings(Settings::defaultState());
    sipua().connect(nullptr);
    ASSERT_TRUE(waitUntil([] { return sipua().isRegistered(); }, 15000));
  }
  static void TearDownTestSuite() {
    sipua().dispose(nullptr);
    testing_support::spin(300);
    AppMediaEngine::reset();
    delete stun;
    stun = nullptr;
    delete kamailio;
    kamailio = nullptr;
  }
  static SIPUARepository& sipua() { return RepositoryList::instance().sipuaRepository(); }
  static vxrtc::Engine& media() { return AppMediaEngine::engine(); }

  void SetUp() override {
    window.resize(400, 710);
    QQmlComponent c(&engine, QUrl("qrc:/Voxline/Call/DialerView.qml"));
    dialer.reset(qobject_cast<QQuickItem*>(c.createWithInitialProperties(
        {{"context", QVariant::fromValue<QObject*>(&context)}, {"visible", false}})));
    ASSERT_TRUE(dialer) << c.errorString().toStdString();
    dialer->setParentItem(window.contentItem());
    dialer->setSize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    media().dropPreparedOffer();
  }
  void TearDown() override {
    dialer.reset();
    media().dropPreparedOffer();
    media().setPreparedOfferLifetime(vxrtc::Engine::kPreparedOfferLifetimeMs);
  }

  QQuickItem* item(const QString& name) { return testing_support::findVisible(dialer.get(), name); }
  QPoint centre(const QString& name) {
    QQuickItem* i = item(name);
    return i ? i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint() : QPoint();
  }

  // Milliseconds from the intent to the offer gathered; the best of five
  // tries (a loaded machine may stall one), each from a dial pad at rest.
  double bestIntentToOffer(const std::function<void()>& intent, const std::function<void()>& rest) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
      rest();
      media().dropPreparedOffer();
      testing_support::spin(50);
      QElapsedTimer t;
      t.start();
      intent();
      if (!waitUntil([] { return media().hasPreparedOffer(); }, 10000)) return -1;
      best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
  }

  static testing_support::KamailioFixture* kamailio;
  static StunResponder* stun;
  static QTemporaryDir* dir;
  QQmlEngine engine;
  QQuickWindow window;
  CallTestContext context;
  std::unique_ptr<QQuickItem> dialer;
};
testing_support::KamailioFixture* OfferOnIntent::kamailio = nullptr;
StunResponder* OfferOnIntent::stun = nullptr;
QTemporaryDir* OfferOnIntent::dir = nullptr;

TEST_F(OfferOnIntent, ARegisteredAgentKeepsNoPeerConnectionUntilTheUserMeansToCall) {
  // Registered and idle: nothing gathered, no peer connection kept.
  testing_support::spin(300);
  EXPECT_FALSE(media().isPreparingOffer());
}

TEST_F(OfferOnIntent, EachIntentGathersTheOfferAtOnce) {
  struct Case {
    const char* intent;
    std::function<void()> act, rest;
  };
  const std::vector<Case> cases = {
      {"the dial pad shown", [this] { dialer->setVisible(true); }, [this] { dialer->setVisible(false); }},
      {"a key typed", [this] { QTest::mouseClick(&window, Qt::LeftButton, {}, centre("dialerKey_five")); },
       [this] { dialer->setVisible(true); }},
      {"the call key hovered", [this] { QTest::mouseMove(&window, centre("dialerKey_call")); },
       [this] { dialer->setVisible(true); QTest::mouseMove(&window, QPoint(2, 2)); }},
      {"the call key pressed", [this] { QTest::mousePress(&window, Qt::LeftButton, {}, centre("dialerKey_call")); },
       [this] {
         dialer->setVisible(true);
         QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(2, 2));
       }},
  };
  for (const Case& c : cases) {
    const double ms = bestIntentToOffer(c.act, c.rest);
    EXPECT_GE(ms, 0) << c.intent << ": no offer gathered";
    EXPECT_LT(ms, 1000) << c.intent;
    std::printf("%s: offer gathered %.1f ms after it\n", c.intent, ms);
  }
  QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(2, 2));
  // The number typed above stays in the field: the keys worked as keys.
  EXPECT_TRUE(item("dialerNumberField")->property("text").toString().startsWith("5"));
}

TEST_F(OfferOnIntent, AnOfferNobodyUsedGoesAfterItsLifetimeAndAFreshIntentKeepsIt) {
  media().setPreparedOfferLifetime(400);
  dialer->setVisible(true);
  ASSERT_TRUE(waitUntil([] { return media().hasPreparedOffer(); }, 5000));
  // A new intent within the lifetime keeps it.
  testing_support::spin(250);
  QTest::mouseMove(&window, centre("dialerKey_call"));
  testing_support::spin(250);
  EXPECT_TRUE(media().hasPreparedOffer());
  QTest::mouseMove(&window, QPoint(2, 2));
  // Then nothing: it goes, and with it the peer connection's timers.
  EXPECT_TRUE(waitUntil([] { return !media().isPreparingOffer(); }, 3000));
}

}  // namespace
