// What the agent answers on its own, seen from a peer at the other end of a
// real WebSocket: malformed input gets a 400 where one is due and never
// stops the agent, MESSAGE, OPTIONS and INFO get 200, anything else 405.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QWebSocket>
#include <QWebSocketServer>

#include "sip_test_helpers.h"

using namespace siptest;

namespace {

// Waits that a loaded 2-core machine meets: they end as soon as the event comes.
bool waitLong(const std::function<bool()>& pred, int timeoutMs = 20000) {
  return testing_support::waitUntil(pred, timeoutMs);
}

// The agent under test connects as a WebSocket client to a server run by the fixture, and
// `received` collects what it sends, in order of arrival. Members are destroyed in reverse order
// of declaration, so the agent goes before the list and the server it talks to.
class SipPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setSupportedSubprotocols({"sip"});
    // Port 0 lets the system pick a free port, so runs side by side do not collide. The port is
    // known only once this has succeeded, and the URL below is built from it.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
      // Runs for a second connection too: `peer` then points at the new socket, which the test
      // that restarts the agent relies on.
      peer = server.nextPendingConnection();
      peer->setParent(&server);  // the caller owns it; the server deletes it at the end
      QObject::connect(peer, &QWebSocket::textMessageReceived, [this](const QString& m) { received.append(m); });
    });
    sip::UserAgentSettings s;
    s.webSocketUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort()));
    s.uri = sip::Uri::parse(u"sip:101@127.0.0.1:5071");
    s.contactUri = s.uri;
    // The agent must not register by itself: ask() takes the next message for the reply, and the
    // registration test counts exactly three REGISTERs.
    s.registerAtStart = false;
    s.authorizationUser = QStringLiteral("101");
    s.password = QStringLiteral("pw-101");
    s.referSubscriptionSeconds = 2;
    agent.ua->start(s);
    // The agent's report and the server's newConnection signal come independently, so both are
    // awaited before a test may use `peer`. A fatal failure in SetUp keeps the test body from
    // running.
    ASSERT_TRUE(agent.recorder.waitFor(Report::Transport, "CONNECTED"));
    ASSERT_TRUE(waitLong([this] { return peer != nullptr; }));
  }
  // Sends a request and answers the first line of the reply (empty when none comes in `waitMs`).
  QString ask(const QByteArray& request, int waitMs = 20000) {
    // Counted before sending, so that an older message is not taken for the reply. The newest
    // message is returned; where several follow a request, tests ignore the result and search
    // `received`.
    const qsizetype before = received.size();
    // replace() edits in place, hence the copy. Every \n becomes CRLF, in the body as well, so a
    // message that has its final line ends, or a deliberate bare LF, must be sent without this
    // helper.
    peer->sendTextMessage(QString::fromUtf8(QByteArray(request).replace("\n", "\r\n")));
    waitLong([&] { return received.size() > before; }, waitMs);
    return received.size() > before ? received.last().section(u'\r', 0, 0) : QString();
  }

  QWebSocketServer server{QStringLiteral("peer"), QWebSocketServer::NonSecureMode};
  QWebSocket* peer = nullptr;
  QStringList received;
  Agent agent;
};

// One counter for the whole process, not reset between tests. A repeated number would give two
// requests the same branch and Call-ID, and the agent could take the second for a retransmission.
int nextId() {
  static int id = 0;
  return ++id;
}

// Builds a request with \n line ends; number 3 has branch z9hG4bK3, From tag p3 and Call-ID
// peer-3. `extra` is empty or whole lines ending in \n, because the next \n is the blank line
// before the body. Tests derive variants by replacing exact pieces such as `CSeq: 1 INVITE`, so a
// changed spelling here would silently turn those replacements into no-ops.
QByteArray request(const QByteArray& method, const QByteArray& extra = {}, const QByteArray& body = {}) {
  const QByteArray n = QByteArray::number(nextId());
  return method + " sip:101@127.0.0.1:5071 SIP/2.0\n"
         "Via: SIP/2.0/WS peer.invalid;branch=z9hG4bK" + n + "\n"
         "From: <sip:200@127.0.0.1>;tag=p" + n + "\nTo: <sip:101@127.0.0.1>\nCall-ID: peer-" + n +
         "\nCSeq: 1 " + method + "\n" + extra + "\n" + body;
}

}  // namespace

TEST_F(SipPeer, AnswersWhatNeedsNoCall) {
  EXPECT_EQ(ask(request("OPTIONS")), "SIP/2.0 200 OK");
  EXPECT_TRUE(received.last().contains("Allow: INVITE,ACK,CANCEL,BYE"));
  EXPECT_EQ(ask(request("INFO")), "SIP/2.0 200 OK");
  EXPECT_EQ(ask(request("MESSAGE", "Content-Type: text/plain\nContent-Length: 5\n", "hello")), "SIP/2.0 200 OK");
  ASSERT_EQ(agent.recorder.messages.size(), 1u);
  EXPECT_EQ(agent.recorder.messages[0].body(), "hello");
  EXPECT_EQ(ask(request("SUBSCRIBE")), "SIP/2.0 405 Method Not Allowed");
  // In-dialog requests for a dialog that does not exist.
  EXPECT_EQ(ask(QByteArray(request("BYE")).replace("To: <sip:101@127.0.0.1>", "To: <sip:101@127.0.0.1>;tag=nope")),
            "SIP/2.0 481 Call/Transaction Does Not Exist");
  // A retransmitted request gets the same answer again and is handled once.
  const QByteArray message = request("MESSAGE", "Content-Length: 2\n", "hi");
  // The same bytes twice means the same branch, Call-ID and CSeq, which marks the second as a
  // repeat. Calling request() again would make a new one.
  EXPECT_EQ(ask(message), "SIP/2.0 200 OK");
  EXPECT_EQ(ask(message), "SIP/2.0 200 OK");
  EXPECT_EQ(agent.recorder.messages.size(), 2u);
}

TEST_F(SipPeer, MalformedInputGetsA400WhereOneIsDueAndNeverStopsTheAgent) {
  struct Case {
    const char* name;
    QByteArray wire;
    QString answer;  // empty: no answer is due
  };
  // An unreadable From still gets its 400, while a request without Call-ID, bytes that are no SIP
  // and a broken response meet silence. In the first case 99 bytes are promised and 5 come.
  const std::vector<Case> cases = {
      {"Content-Length beyond the body", request("MESSAGE", "Content-Length: 99\n", "short"), "SIP/2.0 400 Bad Request"},
      {"CSeq of another method",
       QByteArray(request("OPTIONS")).replace("CSeq: 1 OPTIONS", "CSeq: 1 INVITE"), "SIP/2.0 400 Bad Request"},
      {"bad From", QByteArray(request("OPTIONS")).replace("From: <sip:200@127.0.0.1>;tag=", "From: <sip:200@;tag="),
       "SIP/2.0 400 Bad Request"},
      {"no Call-ID", QByteArray(request("OPTIONS")).replace("Call-ID:", "X-Call:"), ""},
      {"garbage", QByteArray("\x01\x02 not SIP at all\n\n"), ""},
      {"malformed response", QByteArray("SIP/2.0 200 OK\nVia: broken\n\n"), ""},
      {"header line without a colon", request("OPTIONS", "Broken header\n"), "SIP/2.0 400 Bad Request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Silence can only be shown by waiting it out, so those cases cost their full 300 ms. The null
    // reply then compares equal to the empty expected one.
    EXPECT_EQ(ask(c.wire, c.answer.isEmpty() ? 300 : 20000), c.answer);
  }
  // Still answering, still connected.
  EXPECT_EQ(ask(request("OPTIONS")), "SIP/2.0 200 OK");
  EXPECT_EQ(agent.recorder.count(Report::Transport, "DISCONNECTED"), 0);
}

// The 400 to a malformed request carries a To tag (one of ours, or the request's own).
TEST_F(SipPeer, TheBadRequestAnswerCarriesAToTag) {
  ASSERT_EQ(ask(request("MESSAGE", "Content-Length: 99\n", "short")), "SIP/2.0 400 Bad Request");
  const sip::Message answer = sip::Message::parse(received.last().toUtf8());
  EXPECT_FALSE(answer.to().tag().isEmpty()) << received.last().toStdString();
  EXPECT_EQ(answer.to().uri.user, "101");
  // A request that already has one keeps it.
  const QByteArray tagged = QByteArray(request("OPTIONS", "Broken header\n"))
                                .replace("To: <sip:101@127.0.0.1>", "To: <sip:101@127.0.0.1>;tag=theirs");
  ASSERT_EQ(ask(tagged), "SIP/2.0 400 Bad Request");
  EXPECT_EQ(sip::Message::parse(received.last().toUtf8()).to().tag(), "theirs");
  EXPECT_EQ(received.last().count(QStringLiteral(";tag=")), 2);  // From and To, no second To tag
}

TEST_F(SipPeer, AnswersA2xxUntilTheAckComesAndRefusesToSendHeaderInjections) {
  agent.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, sip::CallState state) {
    if (state == sip::CallState::Progress) call->answer({});
  };
  const QByteArray invite = request("INVITE", "Contact: <sip:200@127.0.0.1:7000>\nContent-Type: application/sdp\n"
                                              "Content-Length: 10\n",
                                    "v=0\r\ns=-\r\n");
  ask(invite);
  // 100, 180, 200, then the 200 again at T1 (and doubling) while no ACK comes.
  ASSERT_TRUE(waitLong([&] { return received.filter("SIP/2.0 200 OK").size() >= 3; }, 3000));
  EXPECT_EQ(received.filter("SIP/2.0 100 Trying").size(), 1);
  EXPECT_EQ(received.filter("SIP/2.0 180 Ringing").size(), 1);
  auto call = agent.recorder.lastCall();
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->state(), sip::CallState::Accepted);
  const QString ok = received.filter("SIP/2.0 200 OK").last();
  const QString toTag = sip::Message::parse(ok.toUtf8()).to().tag();
  ASSERT_FALSE(toTag.isEmpty());
  // The ACK is cut from the INVITE so that Call-ID, From tag and CSeq number match the call. It
  // then needs the agent's To tag, which names the dialog, and a branch of its own, since the ACK
  // to a 2xx is a separate transaction: z9hG4bK7 would become z9hG4bKack7.
  QByteArray ack = QByteArray(invite).replace("INVITE sip:", "ACK sip:").replace("CSeq: 1 INVITE", "CSeq: 1 ACK");
  ack.replace("To: <sip:101@127.0.0.1>", "To: <sip:101@127.0.0.1>;tag=" + toTag.toUtf8());
  ack.replace("branch=z9hG4bK", "branch=z9hG4bKack");
  peer->sendTextMessage(QString::fromUtf8(ack.replace("\n", "\r\n")));
  ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "CONFIRMED"));
  const qsizetype oks = received.filter("SIP/2.0 200 OK").size();
  testing_support::spin(1500);
  EXPECT_EQ(received.filter("SIP/2.0 200 OK").size(), oks);  // no more retransmissions

  // Extra header lines and transfer targets from outside cannot add lines to a message.
  const qsizetype before = received.size();
  EXPECT_THROW(call->refer("103", std::nullopt, {"X-Evil: 1\r\nBYE sip:x SIP/2.0"}), std::invalid_argument);
  EXPECT_THROW(agent.ua->call("103", {"X-Evil: a\nb"}), std::invalid_argument);
  call->refer("1\r\n03", sip::ReplacesRef{"c\r\nid", "t", "f"});
  ASSERT_TRUE(waitLong([&] { return received.size() > before; }));
  const QString refer = received.last();
  EXPECT_TRUE(refer.startsWith("REFER "));
  // CR LF becomes %0D%0A, and the `;` and `=` inside Replaces become %3B and %3D, so they cannot
  // end the value early. Host and port are those of the agent's own URI.
  EXPECT_TRUE(refer.contains("Refer-To: <sip:1%0D%0A03@127.0.0.1:5071?Replaces=c%0D%0Aid%3Bto-tag%3Dt%3Bfrom-tag%3Df>"))
      << refer.toStdString();
  EXPECT_NO_THROW(sip::Message::parse(refer.toUtf8()));
}

TEST_F(SipPeer, BareLineEndsNeverMakeACall) {
  // A value hiding a Record-Route behind a bare LF: refused with 400 (the lines a response needs are clean).
  QByteArray hidden = request("INVITE", "Contact: <sip:200@127.0.0.1:7000>\nX-Uniqueid: 17.1@@Record-Route: "
                                        "<sip:evil.invalid;lr>\nContent-Length: 0\n");
  // The order matters: first the regular line ends become CRLF, then the marker becomes the one
  // bare LF. The other way round that LF would be converted too, and the Record-Route would be an
  // ordinary header.
  hidden.replace("\n", "\r\n").replace("@@", "\n");
  const qsizetype before = received.size();
  // Sent directly, as ask() would rewrite the line ends under test.
  peer->sendTextMessage(QString::fromUtf8(hidden));
  ASSERT_TRUE(waitLong([&] { return received.size() > before; }));
  EXPECT_EQ(received.last().section(u'\r', 0, 0), "SIP/2.0 400 Bad Request");
  EXPECT_FALSE(received.last().contains("evil"));
  // A whole message with bare LF line ends gets no answer at all, and a bare CR likewise.
  for (QByteArray wire : {request("INVITE", "Contact: <sip:200@127.0.0.1:7000>\nContent-Length: 0\n"),
                          request("OPTIONS").replace("\n", "\r\n").replace("Call-ID:", "X-A: 1\rCall-ID:")}) {
    // The first message goes out with its \n untouched, the second has proper line ends but for
    // one CR in front of Call-ID. There is no reply to await, so the test lets time pass and
    // compares the count.
    const qsizetype count = received.size();
    peer->sendTextMessage(QString::fromUtf8(wire));
    testing_support::spin(300);
    EXPECT_EQ(received.size(), count);
  }
  EXPECT_TRUE(agent.recorder.callStates().isEmpty());
  EXPECT_TRUE(agent.ua->calls().empty());
  EXPECT_EQ(ask(request("OPTIONS")), "SIP/2.0 200 OK");
}

namespace {

// The peer as a registrar: answers each REGISTER by the next status of a script, challenging with 401.
struct Registrar {
  QWebSocket* peer;
  QStringList script;  // "200", "401", "403"
  QStringList registers;

  void answer(const QString& text) {
    const sip::Message r = sip::Message::parse(text.toUtf8());
    // The socket delivers everything the agent sends; only REGISTER requests are counted and use
    // up the script.
    if (r.isResponse() || r.method() != "REGISTER") return;
    registers.append(text);
    const QString status = script.isEmpty() ? QStringLiteral("200") : script.takeFirst();
    // The reply copies the headers by which the agent matches it to its request, and adds a To
    // tag. A status other than 200 and 401 gets the phrase Forbidden.
    QString reply = "SIP/2.0 " + status + (status == "200" ? " OK" : status == "401" ? " Unauthorized" : " Forbidden") +
                    "\r\nVia: " + r.header(u"Via") + "\r\nFrom: " + r.header(u"From") + "\r\nTo: " + r.header(u"To") +
                    ";tag=reg\r\nCall-ID: " + r.callId() + "\r\nCSeq: " + r.header(u"CSeq") + "\r\n";
    // The nonce carries the number of the REGISTER, so the second one is challenged with n2 and a
    // later challenge does not repeat it.
    if (status == "401")
      reply += "WWW-Authenticate: Digest realm=\"127.0.0.1\", nonce=\"n" + QString::number(registers.size()) +
               "\", qop=\"auth\"\r\n";
    if (status == "200") reply += "Contact: " + r.header(u"Contact") + "\r\n";
    peer->sendTextMessage(reply + "Content-Length: 0\r\n\r\n");
  }
};

}  // namespace

TEST_F(SipPeer, StopAnswersAChallengedUnregisterAndReportsWhatReallyHappened) {
  struct Case {
    const char* name;
    QStringList unregisterAnswers;
    QString state;
    int status;
  };
  for (const Case& c : {Case{"challenged, then accepted", {"401", "200"}, "UNREGISTERED", 200},
                        Case{"challenged, then refused", {"401", "403"}, "REGISTRATION_FAILED", 403}}) {
    SCOPED_TRACE(c.name);
    // stop() ended the previous round, so the second one starts the agent anew. `peer` is cleared
    // first, otherwise the wait would be met at once by the old socket.
    if (!agent.ua->isStarted()) {
      peer = nullptr;
      agent.ua->start(agent.ua->settings());
      ASSERT_TRUE(waitLong([this] { return peer != nullptr; }));
    }
    Registrar registrar{peer, {"200"}, {}};
    // The lambda holds a reference to this round's registrar, so the connection must be cut before
    // the round ends; the disconnect at the bottom does that.
    QObject::connect(peer, &QWebSocket::textMessageReceived, [&registrar](const QString& m) { registrar.answer(m); });
    agent.ua->registerNow();
    ASSERT_TRUE(waitLong([&] { return agent.ua->isRegistered(); }));
    agent.recorder.reports.clear();
    registrar.script = c.unregisterAnswers;
    agent.ua->stop();
    ASSERT_TRUE(agent.recorder.waitFor(Report::Transport, "DISCONNECTED"));
    ASSERT_EQ(registrar.registers.size(), 3);
    EXPECT_TRUE(registrar.registers[1].contains("Expires: 0"));
    EXPECT_TRUE(registrar.registers[2].contains("Expires: 0"));
    EXPECT_TRUE(registrar.registers[2].contains("Authorization: Digest username=\"101\", realm=\"127.0.0.1\""));
    EXPECT_EQ(agent.recorder.count(Report::Registration, "UNREGISTERED"), c.state == "UNREGISTERED" ? 1 : 0);
    const Report* r = agent.recorder.last(Report::Registration, c.state);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->cause.statusCode, c.status);
    QObject::disconnect(peer, nullptr, nullptr, nullptr);
  }
}

namespace {

// A response of the peer to a request the agent sent.
QString answerTo(const QString& text, const QString& statusLine, const QString& toTag, const QString& extra = {}) {
  // Copies the headers that tie a response to its request. An empty `toTag` adds no tag; lines in
  // `extra` must end in CRLF, because Content-Length follows at once.
  const sip::Message r = sip::Message::parse(text.toUtf8());
  return "SIP/2.0 " + statusLine + "\r\nVia: " + r.header(u"Via") + "\r\nFrom: " + r.header(u"From") +
         "\r\nTo: " + r.header(u"To") + (toTag.isEmpty() ? QString() : ";tag=" + toTag) + "\r\nCall-ID: " +
         r.callId() + "\r\nCSeq: " + r.header(u"CSeq") + "\r\nContact: <sip:200@127.0.0.1:7000>\r\n" + extra +
         "Content-Length: 0\r\n\r\n";
}

// Belongs to the body "v=0\r\ns=-\r\n", two lines of five bytes as written. The REFER test
// searches for this text as a whole, so it must go into the request unchanged.
const QByteArray kOffer = "Contact: <sip:200@127.0.0.1:7000>\nContent-Type: application/sdp\nContent-Length: 10\n";

}  // namespace

TEST_F(SipPeer, ReferOutsideADialogIsNotAllowed) {
  EXPECT_EQ(ask(request("REFER", "Refer-To: <sip:103@127.0.0.1>\nReferred-By: <sip:200@127.0.0.1>\n")),
            "SIP/2.0 405 Method Not Allowed");
  EXPECT_TRUE(received.last().contains("\r\nAllow: "));
  EXPECT_TRUE(agent.recorder.refers.empty());
  EXPECT_TRUE(agent.ua->calls().empty());
}

TEST_F(SipPeer, AReplacesNamingAnEarlyDialogReplacesOnlyOurOwn) {
  // An early dialog that rings here was not made by us: 481, and it keeps ringing.
  const QByteArray ringing = request("INVITE", kOffer, "v=0\r\ns=-\r\n");
  ask(ringing);
  ASSERT_TRUE(waitLong([&] { return !received.filter("SIP/2.0 180 Ringing").isEmpty(); }));
  const sip::Message ring = sip::Message::parse(received.filter("SIP/2.0 180 Ringing").last().toUtf8());
  auto incoming = agent.recorder.lastCall();
  ASSERT_NE(incoming, nullptr);
  // Replaces is written from the view of its receiver: to-tag is the agent's own tag. It was
  // called here, so its tag stands in the To of the 180.
  const QByteArray replacesIncoming = "Replaces: " + ring.callId().toUtf8() + ";to-tag=" + ring.to().tag().toUtf8() +
                                      ";from-tag=" + ring.from().tag().toUtf8() + "\n";
  EXPECT_EQ(ask(request("INVITE", replacesIncoming + kOffer, "v=0\r\ns=-\r\n")),
            "SIP/2.0 481 Call/Transaction Does Not Exist");
  EXPECT_FALSE(incoming->isOver());
  EXPECT_EQ(incoming->state(), sip::CallState::Progress);
  incoming->hangup();

  // Our own INVITE, ringing at the far end: the new INVITE takes its place and the early call is cancelled.
  qsizetype before = received.size();
  auto outgoing = agent.ua->call(QStringLiteral("200"));
  ASSERT_NE(outgoing, nullptr);
  ASSERT_TRUE(waitLong([&] { return !received.mid(before).filter(QRegularExpression("^INVITE ")).isEmpty(); }));
  const QString invite = received.mid(before).filter(QRegularExpression("^INVITE ")).first();
  // The tag in the 180 creates the early dialog that Replaces can name.
  peer->sendTextMessage(answerTo(invite, "180 Ringing", "early1"));
  ASSERT_TRUE(waitLong([&] { return outgoing->state() == sip::CallState::Progress; }));
  const sip::Message sent = sip::Message::parse(invite.toUtf8());
  // Here the agent made the call, so its tag is in the From of the INVITE, and the peer's tag,
  // early1, is the from-tag.
  const QByteArray replacesOurs = "Replaces: " + sent.callId().toUtf8() + ";to-tag=" + sent.from().tag().toUtf8() +
                                  ";from-tag=early1\n";
  before = received.size();
  peer->sendTextMessage(QString::fromUtf8(request("INVITE", replacesOurs + kOffer, "v=0\r\ns=-\r\n").replace("\n", "\r\n")));
  ASSERT_TRUE(waitLong([&] { return !received.mid(before).filter("SIP/2.0 200 OK").isEmpty(); }));
  ASSERT_TRUE(waitLong([&] { return !received.mid(before).filter(QRegularExpression("^CANCEL ")).isEmpty(); }));
  // The far end had only rung, so the call is cancelled; a BYE would be for an answered one.
  EXPECT_TRUE(received.mid(before).filter(QRegularExpression("^BYE ")).isEmpty());
  EXPECT_TRUE(outgoing->isOver());
  EXPECT_EQ(agent.recorder.last(Report::Call, "ENDED")->cause.reasonPhrase, "Replaced");
  // A Replaces naming no dialog at all: 481.
  EXPECT_EQ(ask(request("INVITE", "Replaces: nobody;to-tag=a;from-tag=b\n" + kOffer, "v=0\r\ns=-\r\n")),
            "SIP/2.0 481 Call/Transaction Does Not Exist");
}

TEST_F(SipPeer, TheSubscriptionOfAnAcceptedReferExpires) {
  agent.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, sip::CallState state) {
    if (state == sip::CallState::Progress) call->answer({});
  };
  const QByteArray invite = request("INVITE", kOffer, "v=0\r\ns=-\r\n");
  ask(invite);
  ASSERT_TRUE(waitLong([&] { return !received.filter("SIP/2.0 200 OK").isEmpty(); }));
  const sip::Message ok = sip::Message::parse(received.filter("SIP/2.0 200 OK").last().toUtf8());
  const QByteArray toTag = ok.to().tag().toUtf8();
  QByteArray ack = QByteArray(invite).replace("INVITE sip:", "ACK sip:").replace("CSeq: 1 INVITE", "CSeq: 1 ACK");
  ack.replace("To: <sip:101@127.0.0.1>", "To: <sip:101@127.0.0.1>;tag=" + toTag).replace("branch=z9hG4bK", "branch=z9hG4bKack");
  peer->sendTextMessage(QString::fromUtf8(ack.replace("\n", "\r\n")));
  ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "CONFIRMED"));
  auto call = agent.recorder.lastCall();

  // Inside the same dialog, so Call-ID and tags stay; CSeq moves on to 2, and that number comes
  // back as `id=2` in the NOTIFY.
  QByteArray refer = QByteArray(invite).replace("INVITE sip:", "REFER sip:").replace("CSeq: 1 INVITE", "CSeq: 2 REFER");
  refer.replace("To: <sip:101@127.0.0.1>", "To: <sip:101@127.0.0.1>;tag=" + toTag).replace("branch=z9hG4bK", "branch=z9hG4bKrefer");
  refer.replace(kOffer, "Refer-To: <sip:103@127.0.0.1>\nContent-Length: 0\n");
  // Cuts the ten body bytes, which are still as written because ask() converts line ends only
  // later.
  refer.chop(10);  // no offer in a REFER
  const qsizetype before = received.size();
  ask(refer);
  ASSERT_TRUE(waitLong([&] { return !received.mid(before).filter("SIP/2.0 202 Accepted").isEmpty(); }));
  auto notifies = [&] { return received.mid(before).filter(QRegularExpression("^NOTIFY ")); };
  ASSERT_TRUE(waitLong([&] { return notifies().size() >= 1; }));
  EXPECT_TRUE(notifies()[0].contains("Subscription-State: active;expires=2\r\n")) << notifies()[0].toStdString();
  EXPECT_TRUE(notifies()[0].contains("SIP/2.0 100 Trying"));
  ASSERT_TRUE(call->pendingRefer().has_value());
  // Nobody follows it: at its expiry the last status goes as the final NOTIFY and the REFER is gone.
  ASSERT_TRUE(waitLong([&] { return notifies().size() >= 2; }, 5000));
  EXPECT_TRUE(notifies()[1].contains("Subscription-State: terminated;reason=timeout\r\n")) << notifies()[1].toStdString();
  EXPECT_TRUE(notifies()[1].contains("Event: refer;id=2\r\n"));
  EXPECT_FALSE(call->pendingRefer().has_value());
  // With the REFER expired there is nothing left to follow or decline, and both calls say so by
  // throwing.
  EXPECT_THROW(call->followRefer(), std::logic_error);
  EXPECT_THROW(call->declineRefer(), std::logic_error);
  testing_support::spin(500);
  // The terminated NOTIFY is the last one: nothing is sent after it, though the peer has answered
  // neither.
  EXPECT_EQ(notifies().size(), 2);
  EXPECT_FALSE(call->isOver());
}
