// Parser and serializer of SIP messages: tricky valid input parses to the
// right fields, malformed input is refused with a ParseError, and nothing a
// caller hands in can split a message.
#include <gtest/gtest.h>

#include <optional>

#include "sip/digest.h"
#include "sip/message.h"

using namespace sip;

namespace {

// Every \n gets a CR, in the body too, so the input must not hold CRLF already. It ends at the
// first NUL; a test with a NUL has to build its bytes another way.
QByteArray crlf(const char* text) {
  // Test texts are written with \n; the wire uses CRLF.
  return QByteArray(text).replace("\n", "\r\n");
}

// Shared by several tests, which look for pieces such as `Content-Length: 4` in it; a change here
// has to be carried over there. Passed to the parser without crlf(), it is a malformed message,
// and one test uses it so.
const char* kInvite =
    "INVITE sip:101@127.0.0.5:5071;transport=ws SIP/2.0\n"
    "Via: SIP/2.0/UDP 127.0.0.5:5060;branch=z9hG4bK-1;rport=5060;received=127.0.0.9\n"
    "Record-Route: <sip:127.0.0.5:5071;transport=ws;r2=on;lr>,<sip:127.0.0.5;r2=on;lr>\n"
    "From: \"Ann \\\"the\\\" Caller\" <sip:200@voxline.local>;tag=abc\n"
    "To: <sip:101@voxline.local>\n"
    "Call-ID: call-1@host\n"
    "CSeq: 7 INVITE\n"
    "Contact: <sip:200@127.0.0.9:6000>\n"
    "X-Uniqueid: 1700000000.42\n"
    "X-G-Clientid: 555\n"
    "Diversion: <sip:380441234567@voxline.local>;reason=unconditional\n"
    "Content-Type: application/sdp\n"
    "Content-Length: 4\n"
    "\n"
    "v=0\n";

}  // namespace

TEST(SipMessage, ParsesATypicalInviteIntoItsFields) {
  const Message m = Message::parse(crlf(kInvite));
  ASSERT_TRUE(m.isRequest());
  EXPECT_EQ(m.method(), "INVITE");
  EXPECT_EQ(m.requestUri().user, "101");
  EXPECT_EQ(m.requestUri().port, 5071);
  EXPECT_EQ(m.requestUri().params.get(u"transport"), "ws");
  EXPECT_EQ(m.callId(), "call-1@host");
  EXPECT_EQ(m.cseq().number, 7u);
  EXPECT_EQ(m.from().displayName, "Ann \"the\" Caller");
  EXPECT_EQ(m.from().tag(), "abc");
  // A missing tag is a null string, not just an empty one. Null and empty QStrings compare equal,
  // so the test has to ask isNull().
  EXPECT_TRUE(m.to().tag().isNull());
  const Via via = m.topVia();
  EXPECT_EQ(via.transport, "UDP");
  EXPECT_EQ(via.branch(), "z9hG4bK-1");
  EXPECT_EQ(via.params.get(u"received"), "127.0.0.9");
  EXPECT_EQ(via.params.get(u"rport"), "5060");
  const auto rr = m.nameAddrs(u"Record-Route");
  // One Record-Route line with a comma gives two entries. The semicolons and `lr` inside the angle
  // brackets belong to the URI and not to the header.
  ASSERT_EQ(rr.size(), 2);
  EXPECT_TRUE(rr[0].uri.params.has(u"lr"));
  // A parameter without a value is present but null, so has() is the way to test for a flag like
  // this.
  EXPECT_TRUE(rr[0].uri.params.get(u"lr").isNull());
  // Names as the telephony code looks them up, values raw.
  EXPECT_EQ(m.header(u"X-Uniqueid"), "1700000000.42");
  EXPECT_EQ(m.header(u"x-g-clientid"), "555");
  EXPECT_EQ(m.header(u"Diversion"), "<sip:380441234567@voxline.local>;reason=unconditional");
  EXPECT_EQ(m.body(), "v=0\r");  // Content-Length counts 4 bytes of "v=0\r\n"
}

TEST(SipMessage, SerializeThenParseKeepsEveryField) {
  const Message m = Message::parse(crlf(kInvite));
  const QByteArray wire = m.serialize();
  EXPECT_TRUE(wire.startsWith("INVITE sip:101@127.0.0.5:5071;transport=ws SIP/2.0\r\n"));
  EXPECT_TRUE(wire.contains("\r\nCall-ID: call-1@host\r\n"));
  EXPECT_TRUE(wire.contains("\r\nCSeq: 7 INVITE\r\n"));
  // The fifth body byte, the \n, was already dropped in parsing, so the length written is again 4.
  EXPECT_TRUE(wire.contains("\r\nContent-Length: 4\r\n\r\nv=0\r"));
  const Message again = Message::parse(wire);
  ASSERT_EQ(again.headers().size(), m.headers().size());
  for (int i = 0; i < m.headers().size(); ++i) {
    EXPECT_EQ(again.headers()[i].name, m.headers()[i].name);
    EXPECT_EQ(again.headers()[i].value, m.headers()[i].value);
  }
  EXPECT_EQ(again.body(), m.body());
}

struct TrickyCase {
  const char* name;
  const char* text;
  std::function<void(const Message&)> check;
};

// The byte views say what the typed values say, whatever the spelling.
void expectViewsAgree(const Message& m) {
  // Needs a message straight from the parser: the views read its received bytes, and an edited or
  // built message has none for them. With one of those the check stops here.
  ASSERT_TRUE(m.hasByteViews());
  auto sameAddr = [](const NameAddrView& v, const NameAddr& t) {
    // toString() compares the whole address after the view's raw bytes have been turned into typed
    // values. Tag, host and port are also read straight from the view, because they can be used
    // without that conversion.
    const NameAddr made = v.toNameAddr();
    EXPECT_EQ(made.toString(), t.toString());
    EXPECT_EQ(QString::fromUtf8(v.tag()), t.tag());
    EXPECT_EQ(QString::fromLatin1(v.uri.host), t.uri.host);
    EXPECT_EQ(v.uri.port, t.uri.port);
  };
  sameAddr(m.fromView(), m.from());
  sameAddr(m.toView(), m.to());
  EXPECT_EQ(QString::fromUtf8(m.callIdView()), m.callId());
  EXPECT_EQ(m.cseqView().number, m.cseq().number);
  EXPECT_EQ(QString::fromUtf8(m.cseqView().method), m.cseq().method);
  const auto viaViews = m.viaViews();
  const QList<Via> vias = m.vias();
  ASSERT_EQ(viaViews.size(), vias.size());
  for (qsizetype i = 0; i < vias.size(); ++i) {
    EXPECT_EQ(viaViews[i].toVia().toString(), vias[i].toString());
    EXPECT_EQ(QString::fromUtf8(viaViews[i].branch()), vias[i].branch());
  }
  EXPECT_EQ(m.topViaView().toVia().toString(), m.topVia().toString());
  EXPECT_EQ(m.topBranch(), m.topVia().branch());
  // Equality alone would not tell a missing branch from an empty one, since QString treats null
  // and empty as equal.
  EXPECT_EQ(m.topBranch().isNull(), m.topVia().branch().isNull());
  EXPECT_EQ(m.fromTag(), m.from().tag());
  EXPECT_EQ(m.toTag().isNull(), m.to().tag().isNull());
  for (const char* name : {"Contact", "Record-Route", "Route"}) {
    const auto views = m.nameAddrViews(QString::fromLatin1(name));
    const QList<NameAddr> typed = m.nameAddrs(QString::fromLatin1(name));
    ASSERT_EQ(views.size(), typed.size()) << name;
    for (qsizetype i = 0; i < typed.size(); ++i) sameAddr(views[i], typed[i]);
  }
}

// Every case parses (with CRLF line ends) and passes its check.
void expectEachParses(const std::vector<TrickyCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Message m;
    // The bytes handed in are a temporary that is gone after this line, so the views checked below
    // depend on the message holding on to them.
    ASSERT_NO_THROW(m = Message::parse(crlf(c.text)));
    c.check(m);
    expectViewsAgree(m);
  }
}

TEST(SipMessage, ByteViewsSliceTheReceivedBytes) {
  const QByteArray wire = crlf(kInvite);
  const Message m = Message::parse(wire);
  expectViewsAgree(m);
  // Compares addresses, not contents: a view with the right text but in a copied buffer would
  // fail. It holds as long as the message shares the buffer of `wire`, which is const here so that
  // no edit can detach it.
  auto inWire = [&](QByteArrayView v) {
    return v.data() >= wire.constData() && v.data() + v.size() <= wire.constData() + wire.size();
  };
  EXPECT_TRUE(inWire(m.callIdView()));
  EXPECT_TRUE(inWire(m.fromView().tag()));
  EXPECT_TRUE(inWire(m.fromView().displayName));
  EXPECT_TRUE(inWire(m.topViaView().branch()));
  EXPECT_EQ(m.topViaView().branch(), "z9hG4bK-1");
  EXPECT_EQ(m.fromView().displayName, "\"Ann \\\"the\\\" Caller\"");  // as written
  EXPECT_TRUE(m.toView().tag().isNull());
  const auto rr = m.nameAddrViews(u"Record-Route");
  ASSERT_EQ(rr.size(), 2);
  EXPECT_TRUE(rr[0].uri.params.has("LR"));
  EXPECT_TRUE(rr[0].uri.params.get("lr").isNull());
  EXPECT_EQ(rr[1].uri.params.get("r2"), "on");
  // A copy keeps the bytes its views slice, after the first is gone.
  std::optional<Message> first = Message::parse(QByteArray(wire));
  const Message copy = *first;
  const QByteArrayView callId = copy.callIdView();
  first.reset();
  EXPECT_EQ(callId, "call-1@host");
  // An edited message has no received bytes for its headers any more.
  Message edited = m;
  edited.addHeader(QStringLiteral("X-Note"), QStringLiteral("1"));
  EXPECT_FALSE(edited.hasByteViews());
  EXPECT_THROW((void)edited.fromView(), std::logic_error);
  // The typed values and the shortcuts that answer with a QString still work after the edit, while
  // the view throws. Code that may get an edited message asks hasByteViews() first or uses these.
  EXPECT_EQ(edited.from().tag(), "abc");
  EXPECT_EQ(edited.fromTag(), "abc");
  EXPECT_EQ(edited.topBranch(), "z9hG4bK-1");
  EXPECT_TRUE(edited.toTag().isNull());
  EXPECT_THROW((void)Message::request(QStringLiteral("OPTIONS"), Uri::parse(u"sip:h")).viaViews(), std::logic_error);
}

TEST(SipMessage, TrickyValidMessagesParse) {
  const std::vector<TrickyCase> cases = {
      {"compact forms and odd spacing",
       "SIP/2.0 180 Ringing\n"
       "v:SIP/2.0/WSS  df7jal23ls0d.invalid ;branch=z9hG4bKx ;rport\n"
       "f :  <sip:101@h>;tag=1\n"
       "t:<sip:102@h>  ;  tag=2\n"
       "i:   cid\n"
       "CSEQ:   1   INVITE\n"
       "m: <sip:102@10.0.0.1:5060>;expires=60\n"
       "l: 0\n\n",
       [](const Message& m) {
         // The one-letter names v, f, t, i, m and l stand for Via, From, To, Call-ID, Contact and
         // Content-Length. `expires=60` comes after the angle bracket, so it is a parameter of
         // Contact and not of the URI.
         EXPECT_EQ(m.status(), 180);
         EXPECT_EQ(m.reason(), "Ringing");
         EXPECT_EQ(m.topVia().host, "df7jal23ls0d.invalid");
         EXPECT_TRUE(m.topVia().params.has(u"rport"));
         EXPECT_EQ(m.to().tag(), "2");
         EXPECT_EQ(m.callId(), "cid");
         EXPECT_EQ(m.cseq().method, "INVITE");
         EXPECT_EQ(m.nameAddrs(u"Contact").first().params.get(u"expires"), "60");
       }},
      {"folded header lines",
       "OPTIONS sip:h SIP/2.0\n"
       "Via: SIP/2.0/UDP h;branch=z9hG4bK1,\n"
       "  SIP / 2.0 / TCP  [2001:db8::1]:5061;branch=z9hG4bK2\n"
       "Subject: one\n"
       "\ttwo\n"
       "From: <sip:a@h>;tag=1\nTo: sip:b@h\nCall-ID: x\nCSeq: 2 OPTIONS\n\n",
       [](const Message& m) {
         // The comma at the end of the first line and the fold after it make a single header with
         // two Vias. A fold with its leading blanks counts as one space, so "one", a line break
         // and a tab, then "two" reads "one two".
         const auto vias = m.vias();
         ASSERT_EQ(vias.size(), 2);
         EXPECT_EQ(vias[1].transport, "TCP");
         EXPECT_EQ(vias[1].host, "[2001:db8::1]");
         EXPECT_EQ(vias[1].port, 5061);
         EXPECT_EQ(m.header(u"Subject"), "one two");
         EXPECT_EQ(m.to().uri.user, "b");
       }},
      {"quoted commas, escaped quotes and unquoted display names",
       "MESSAGE sip:b@h SIP/2.0\n"
       "Via: SIP/2.0/WS a.invalid;branch=z9hG4bK3\n"
       "From: Bob  Smith <sip:a@h>;tag=9\n"
       "To: \"Sales, \\\\ and \\\"more\\\"\" <sip:b@h>\n"
       "Call-ID: y\nCSeq: 3 MESSAGE\n"
       "Contact: \"A, B\" <sip:a@1.2.3.4>, <sip:c@5.6.7.8>;q=0.5\n"
       "Content-Length: 2\n\nhi",
       [](const Message& m) {
         EXPECT_EQ(m.from().displayName, "Bob Smith");  // linear white space compares as one blank
         EXPECT_EQ(m.to().displayName, "Sales, \\ and \"more\"");
         // The comma inside the quotes does not separate; only the one between the two addresses
         // does. The list is asked for by its compact name, `m`.
         const auto contacts = m.nameAddrs(u"m");
         ASSERT_EQ(contacts.size(), 2);
         EXPECT_EQ(contacts[0].displayName, "A, B");
         EXPECT_EQ(contacts[1].params.get(u"q"), "0.5");
         EXPECT_EQ(m.body(), "hi");
       }},
      {"Refer-To with an escaped Replaces header",
       "REFER sip:b@h SIP/2.0\n"
       "Via: SIP/2.0/WSS a.invalid;branch=z9hG4bK4\n"
       "From: <sip:a@h>;tag=1\nTo: <sip:b@h>;tag=2\nCall-ID: z\nCSeq: 4 REFER\n"
       "r: <sip:103@h?Replaces=abc%40host%3Bto-tag%3Dt1%3Bfrom-tag%3Df1>\n"
       "b: <sip:101@voxline.local>\n\n",
       [](const Message& m) {
         const NameAddr target = NameAddr::parse(m.header(u"Refer-To"));
         EXPECT_EQ(target.uri.user, "103");
         // The URI's header part is unescaped on reading: %40 is @, %3B is ; and %3D is =. Left
         // escaped on the wire, these characters cannot be mistaken for separators of the URI
         // itself.
         EXPECT_EQ(target.uri.header(u"Replaces"), "abc@host;to-tag=t1;from-tag=f1");
         EXPECT_EQ(m.header(u"Referred-By"), "<sip:101@voxline.local>");
       }},
      {"status without a reason phrase, body shorter than the frame",
       "SIP/2.0 200 \n"
       "Via: SIP/2.0/WSS a.invalid;branch=z9hG4bK5\n"
       "From: <sip:a@h>;tag=1\nTo: <sip:b@h>;tag=2\nCall-ID: w\nCSeq: 5 BYE\nContent-Length: 0\n\ntrailing",
       [](const Message& m) {
         EXPECT_EQ(m.status(), 200);
         // Content-Length is 0, so the bytes after the blank line are dropped. More bytes than
         // announced are tolerated; fewer are an error in the test of malformed messages.
         EXPECT_TRUE(m.body().isEmpty());
       }},
  };
  expectEachParses(cases);
}

// Lines end in CRLF and nothing else: a bare LF or CR anywhere in the header part is refused, so that no
// value can carry a header of its own (a hidden Record-Route would route the call through another host).
TEST(SipMessage, BareLineEndsAndInjectedHeadersAreRefused) {
  const QByteArray lines[] = {
      "INVITE sip:101@h SIP/2.0", "Via: SIP/2.0/WSS a.invalid;branch=z9hG4bK1", "Max-Forwards: 70",
      "From: \"Ann\" <sip:a@h>;tag=1", "To: <sip:101@h>", "Call-ID: c1", "CSeq: 1 INVITE",
      "Contact: <sip:a@10.0.0.1>", "Record-Route: <sip:proxy.invalid;lr>", "X-Uniqueid: 17.1",
  };
  // Joins the lines into a message and spoils line `target` by putting `insert` at its end or in
  // its middle; -1 matches no line and leaves the message intact. "Call-ID: c1" has 11 characters,
  // so the middle is after 5: `Call-`, the insert, `ID: c1`.
  auto build = [&](qsizetype target, const QByteArray& insert, bool atEnd) {
    QByteArray wire;
    for (qsizetype i = 0; i < qsizetype(std::size(lines)); ++i) {
      QByteArray line = lines[i];
      if (i == target) line = atEnd ? line + insert : line.left(line.size() / 2) + insert + line.mid(line.size() / 2);
      wire += line + "\r\n";
    }
    return wire + "Content-Length: 0\r\n\r\n";
  };
  // The unspoiled message has to parse, otherwise the refusals below could come from something
  // other than the insert.
  ASSERT_NO_THROW(Message::parse(build(-1, {}, false)));
  const QByteArray injections[] = {"\nRecord-Route: <sip:evil.invalid;lr>", "\rRecord-Route: <sip:evil.invalid;lr>",
                                   "\n", "\r", "\n\n", "\n \n"};
  // Ten lines, six inserts and two places make 120 messages. The insert "\n \n" looks much like a
  // folded line and must be refused all the same.
  for (qsizetype i = 0; i < qsizetype(std::size(lines)); ++i) {
    for (const QByteArray& inject : injections) {
      for (bool atEnd : {true, false}) {
        SCOPED_TRACE(lines[i].toStdString() + " + " + QByteArray(inject).toPercentEncoding().toStdString());
        EXPECT_THROW(Message::parse(build(i, inject, atEnd)), ParseError);
      }
    }
  }
  // A whole message with bare LF line ends, and one that ends its headers with LF LF.
  EXPECT_THROW(Message::parse(QByteArray(kInvite)), ParseError);
  EXPECT_THROW(Message::parse(build(-1, {}, false).replace("\r\n\r\n", "\r\n\n")), ParseError);
  // The body is not the header part: bare LFs and blank lines there are content.
  const Message m = Message::parse(crlf(kInvite).replace("Content-Length: 4", "Content-Length: 9")
                                       .replace("\r\n\r\nv=0\r\n", "\r\n\r\nv=0\n\n\na=x"));
  // Three characters, three LFs and three characters are the 9 bytes of the new Content-Length.
  EXPECT_EQ(m.body(), "v=0\n\n\na=x");
}

// Valid input that strict or naive readers get wrong (RFC 4475 and the grammar of RFC 3261 §25).
TEST(SipMessage, LenientButCorrectReading) {
  const std::vector<TrickyCase> cases = {
      {"blanks around the colon of a Via sent-by",
       "SIP/2.0 200 OK\nVia: SIP/2.0/WSS host : 8443 ;branch=z9hG4bKa\nVia: SIP/2.0/UDP [2001:db8::9] :5060\n"
       "From: <sip:a@h>;tag=1\nTo: <sip:b@h>\nCall-ID: c\nCSeq: 1 OPTIONS\n\n",
       [](const Message& m) {
         const auto vias = m.vias();
         ASSERT_EQ(vias.size(), 2);
         EXPECT_EQ(vias[0].host, "host");
         EXPECT_EQ(vias[0].port, 8443);
         EXPECT_EQ(vias[0].branch(), "z9hG4bKa");
         EXPECT_EQ(vias[1].host, "[2001:db8::9]");
         EXPECT_EQ(vias[1].port, 5060);
       }},
      {"a tab between the CSeq number and method, and a folded CSeq",
       "SIP/2.0 200 OK\nVia: SIP/2.0/WSS a.invalid;branch=z9hG4bK1\nFrom: <sip:a@h>;tag=1\nTo: <sip:b@h>\n"
       "Call-ID: c\nCSeq: 0009\n\t INVITE\n\n",
       [](const Message& m) {
         // Leading zeros do not matter: 0009 is 9. The value is folded before the method, so the
         // line break and the blanks after it must act as one separator.
         EXPECT_EQ(m.cseq().number, 9u);
         EXPECT_EQ(m.cseq().method, "INVITE");
         EXPECT_EQ(CSeq::parse(u"4\tBYE").method, "BYE");
       }},
      {"tabs and runs of blanks in display names",
       "SIP/2.0 200 OK\nVia: SIP/2.0/WSS a.invalid;branch=z9hG4bK1\nFrom: Bob\t\tSmith  Jr <sip:a@h>;tag=1\n"
       "To: \"Ann \t  Lee\" <sip:b@h>\nCall-ID: c\nCSeq: 1 OPTIONS\n\n",
       [](const Message& m) {
         EXPECT_EQ(m.from().displayName, "Bob Smith Jr");
         EXPECT_EQ(m.to().displayName, "Ann Lee");
       }},
      {"a folded To with blanks around the parameter's equals sign (RFC 4475 3.1.1.1)",
       "SIP/2.0 200 OK\nVia: SIP/2.0/WSS a.invalid;branch=z9hG4bK1\nFrom: <sip:a@h>;tag=1\n"
       "TO :\n sip:vivekg@chair-dnrc.example.com ;   tag    = 1918181833n\nCall-ID: c\nCSeq: 1 OPTIONS\n\n",
       [](const Message& m) {
         // The name is followed by a blank, and the whole value stands on the continuation line.
         // With no angle brackets, what follows the semicolon belongs to the header, which is why
         // `tag` is found as the To tag.
         EXPECT_EQ(m.to().uri.user, "vivekg");
         EXPECT_EQ(m.to().tag(), "1918181833n");
       }},
      {"the Request-URI kept as received, its escapes resolved for reading",
       "OPTIONS sip:%61lice@h;Foo=%62ar SIP/2.0\nVia: SIP/2.0/WSS a.invalid;branch=z9hG4bK1\n"
       "From: <sip:a@h>;tag=1\nTo: <sip:b@h>\nCall-ID: c\nCSeq: 1 OPTIONS\n\n",
       [](const Message& m) {
         // %61 is a and %62 is b. The fields are decoded, but serialize() writes the request line
         // as it came, so reading a URI does not alter it. Equivalence works on the decoded form.
         EXPECT_EQ(m.requestUri().user, "alice");
         EXPECT_EQ(m.requestUri().param(u"foo"), "bar");
         EXPECT_TRUE(m.serialize().startsWith("OPTIONS sip:%61lice@h;Foo=%62ar SIP/2.0\r\n"));
         EXPECT_TRUE(m.requestUri().equivalent(Uri::parse(u"sip:alice@H;foo=bar")));
       }},
  };
  expectEachParses(cases);
}

// The equivalent and different URIs of RFC 3261 §19.1.4.
TEST(SipMessage, UriEquivalenceResolvesEscapesAndCase) {
  // The third value says whether the pair is equivalent. A parameter such as `newparam` or
  // `security` that only one side has is ignored, while `transport` on one side only makes a
  // difference, as does port 5060 written out against no port. The user part is case-sensitive,
  // host and parameter names are not.
  const std::vector<std::tuple<const char*, const char*, bool>> cases = {
      {"sip:%61lice@atlanta.com;transport=TCP", "sip:alice@AtLanTa.CoM;Transport=tcp", true},
      {"sip:carol@chicago.com", "sip:carol@chicago.com;newparam=5", true},
      {"sip:carol@chicago.com;security=on", "sip:carol@chicago.com;newparam=5", true},
      {"sip:biloxi.com;transport=tcp;method=REGISTER?to=sip:bob%40biloxi.com",
       "sip:biloxi.com;method=REGISTER;transport=tcp?to=sip:bob%40biloxi.com", true},
      {"sip:alice@atlanta.com?subject=project%20x&priority=urgent",
       "sip:alice@atlanta.com?priority=urgent&subject=project%20x", true},
      {"sip:101@h;transport=%77s", "sip:101@h;transport=ws", true},
      {"SIP:ALICE@AtLanTa.CoM;Transport=udp", "sip:alice@AtLanTa.CoM;Transport=UDP", false},
      {"sip:bob@biloxi.com", "sip:bob@biloxi.com:5060", false},
      {"sip:bob@biloxi.com", "sip:bob@biloxi.com;transport=udp", false},
      {"sip:carol@chicago.com?Subject=next%20meeting", "sip:carol@chicago.com?Subject=another%20meeting", false},
      {"sip:carol@chicago.com;security=on", "sip:carol@chicago.com;security=off", false},
  };
  for (const auto& [a, b, same] : cases) {
    SCOPED_TRACE(std::string(a) + " vs " + b);
    EXPECT_EQ(Uri::parse(QString::fromLatin1(a)).equivalent(Uri::parse(QString::fromLatin1(b))), same);
    // Asked in both directions, because a parameter that only one side has could be missed when
    // the comparison starts from the other.
    EXPECT_EQ(Uri::parse(QString::fromLatin1(b)).equivalent(Uri::parse(QString::fromLatin1(a))), same);
  }
}

TEST(SipMessage, TheLogNeverShowsCredentials) {
  // The second credentials header is the hard one: lower case, blanks before the colon, none after
  // it, and a value folded onto the next line. Hiding by line alone would leave that last part in
  // the log.
  const QByteArray wire = crlf(
      "REGISTER sip:h SIP/2.0\nVia: SIP/2.0/WSS a.invalid;branch=z9hG4bK1\n"
      "Authorization: Digest username=\"101\", response=\"6629fae49393a05397450978507c4ef1\"\n"
      "proxy-authorization  :Digest username=\"101\",\n response=\"0123456789abcdef0123456789abcdef\"\n"
      "WWW-Authenticate: Digest realm=\"h\", nonce=\"n\"\nContent-Length: 3\n\nabc");
  const QString text = textForLog(wire);
  EXPECT_FALSE(text.contains("response=")) << text.toStdString();
  EXPECT_FALSE(text.contains("username")) << text.toStdString();
  EXPECT_TRUE(text.contains("Authorization: [hidden]\r\n"));
  // The name stays as spelled, and the next header follows at once, so the folded line is gone.
  // The challenge stays readable.
  EXPECT_TRUE(text.contains("proxy-authorization  : [hidden]\r\nWWW-Authenticate: Digest realm=\"h\", nonce=\"n\"\r\n"));
  EXPECT_TRUE(text.endsWith("Content-Length: 3\r\n\r\nabc"));
}

TEST(SipMessage, MalformedMessagesAreRefused) {
  // Valid headers that lack only the CSeq. The cases that use them add a start line and a CSeq of
  // their own, so that one fault remains and causes the refusal.
  const char* good =
      "Via: SIP/2.0/WSS a.invalid;branch=z9hG4bK1\nFrom: <sip:a@h>;tag=1\nTo: <sip:b@h>\nCall-ID: c\n";
  // Written with \n and converted in the loop. The case with a NUL gives its length, 18, because a
  // plain C string would end at the NUL: 11 characters before it, the NUL, 4 after it and two \n.
  // With conflicting lengths, `l` and `Content-Length` count as the same header.
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"empty", ""},
      {"no blank line", QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\n"},
      {"bad version", QByteArray("OPTIONS sip:h SIP/3.0\n") + good + "CSeq: 1 OPTIONS\n\n"},
      {"bad status code", QByteArray("SIP/2.0 99 X\n") + good + "CSeq: 1 OPTIONS\n\n"},
      {"status code not a number", QByteArray("SIP/2.0 2O0 OK\n") + good + "CSeq: 1 OPTIONS\n\n"},
      {"missing Call-ID",
       "OPTIONS sip:h SIP/2.0\nVia: SIP/2.0/WSS a;branch=z9hG4bK1\nFrom: <sip:a@h>;tag=1\nTo: <sip:b@h>\nCSeq: 1 "
       "OPTIONS\n\n"},
      {"missing Via", "OPTIONS sip:h SIP/2.0\nFrom: <sip:a@h>;tag=1\nTo: <sip:b@h>\nCall-ID: c\nCSeq: 1 OPTIONS\n\n"},
      {"CSeq method differs", QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: 1 INVITE\n\n"},
      {"CSeq not a number", QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: x OPTIONS\n\n"},
      {"header without colon", QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\nBogus\n\n"},
      {"header name with space", QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\nX Y: 1\n\n"},
      {"continuation first", QByteArray("OPTIONS sip:h SIP/2.0\n  folded\n") + good + "CSeq: 1 OPTIONS\n\n"},
      {"Content-Length beyond the body",
       QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\nContent-Length: 10\n\nabc"},
      {"negative Content-Length", QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\nl: -1\n\n"},
      {"conflicting Content-Length",
       QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\nl: 1\nContent-Length: 2\n\nab"},
      {"unterminated quote",
       "OPTIONS sip:h SIP/2.0\nVia: SIP/2.0/WSS a;branch=z9hG4bK1\nFrom: \"Ann <sip:a@h>;tag=1\nTo: <sip:b@h>\n"
       "Call-ID: c\nCSeq: 1 OPTIONS\n\n"},
      {"unterminated angle",
       "OPTIONS sip:h SIP/2.0\nVia: SIP/2.0/WSS a;branch=z9hG4bK1\nFrom: <sip:a@h;tag=1\nTo: <sip:b@h>\n"
       "Call-ID: c\nCSeq: 1 OPTIONS\n\n"},
      {"bad port", QByteArray("OPTIONS sip:h:99999 SIP/2.0\n") + good + "CSeq: 1 OPTIONS\n\n"},
      {"bad escape", QByteArray("OPTIONS sip:a%zz@h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\n\n"},
      {"URI without scheme", QByteArray("OPTIONS h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\n\n"},
      {"bad Via", "OPTIONS sip:h SIP/2.0\nVia: SIP/2.0 a\nFrom: <sip:a@h>;tag=1\nTo: <sip:b@h>\nCall-ID: c\n"
                  "CSeq: 1 OPTIONS\n\n"},
      {"NUL in headers", QByteArray("OPTIONS sip:h SIP/2.0\n") + good + QByteArray("CSeq: 1 OPT\0IONS\n\n", 18)},
      {"bare CR", QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\rX: y\n\n"},
      {"too large", QByteArray("OPTIONS sip:h SIP/2.0\n") + good + "CSeq: 1 OPTIONS\n\n" + QByteArray(300000, 'a')},
  };
  for (const auto& [name, wire] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(Message::parse(QByteArray(wire).replace("\n", "\r\n")), ParseError);
  }
}

TEST(SipMessage, NothingFromOutsideCanSplitAMessage) {
  Message m = Message::request("INVITE", Uri::parse(u"sip:101@h"));
  // A line break or a NUL in a value throws std::invalid_argument, unlike the ParseError for
  // received text: here the caller is at fault, not the peer.
  EXPECT_THROW(m.addHeader("X-A", "1\r\nBYE sip:x SIP/2.0"), std::invalid_argument);
  EXPECT_THROW(m.addHeader("X-A", QString("a") + QChar(0) + "b"), std::invalid_argument);
  EXPECT_THROW(m.addHeader("X A", "1"), std::invalid_argument);
  // addHeaderLine() takes name and value in one string, so it has to refuse a line break, a
  // missing colon and an empty name.
  EXPECT_THROW(m.addHeaderLine("X-Spy-Unique: 1\nVia: evil"), std::invalid_argument);
  EXPECT_THROW(m.addHeaderLine("no colon here"), std::invalid_argument);
  EXPECT_THROW(m.addHeaderLine(": empty name"), std::invalid_argument);
  m.addHeaderLine("X-spy-unique: 42");
  EXPECT_EQ(m.header(u"X-Spy-Unique"), "42");
  // URI fields are escaped, so a user name with CRLF stays one line.
  Uri uri;
  uri.user = "a\r\nb";
  uri.host = "h";
  EXPECT_EQ(uri.toString(), "sip:a%0D%0Ab@h");
  NameAddr na;
  na.displayName = "x\"y";
  na.uri = uri;
  // A quote in a display name gets a backslash; the parsing below takes both kinds of escaping off
  // again.
  EXPECT_EQ(na.toString(), "\"x\\\"y\" <sip:a%0D%0Ab@h>");
  EXPECT_EQ(NameAddr::parse(na.toString()).displayName, "x\"y");
  EXPECT_EQ(NameAddr::parse(na.toString()).uri.user, "a\r\nb");
}

TEST(SipMessage, ReplacesRoundTripsThroughReferTo) {
  Uri target = Uri::parse(u"sip:103@127.0.0.5:5071");
  // The value goes in plain; toString() does the escaping, and header() gives it back decoded,
  // finding the name in another case too.
  target.headers.append(qMakePair(QStringLiteral("Replaces"), QStringLiteral("abc@host;to-tag=t1;from-tag=f1")));
  const QString text = target.toString();
  EXPECT_EQ(text, "sip:103@127.0.0.5:5071?Replaces=abc%40host%3Bto-tag%3Dt1%3Bfrom-tag%3Df1");
  EXPECT_EQ(Uri::parse(text).header(u"replaces"), "abc@host;to-tag=t1;from-tag=f1");
}

TEST(SipMessage, HeaderNamesAreNormalised) {
  // The normalised form has a capital at the start of its parts, and a compact name is expanded,
  // so `i` gives Call-Id. wireHeaderName() turns such a name into the usual spelling for sending.
  EXPECT_EQ(normalizeHeaderName(u"x-uniqueid"), "X-Uniqueid");
  EXPECT_EQ(normalizeHeaderName(u"X-G-CLIENTID"), "X-G-Clientid");
  EXPECT_EQ(normalizeHeaderName(u"i"), "Call-Id");
  EXPECT_EQ(normalizeHeaderName(u"I"), "Call-Id");
  EXPECT_EQ(wireHeaderName("Www-Authenticate"), "WWW-Authenticate");
}

TEST(SipDigest, AnswersTheKnownVectorsOfRfc2617) {
  const auto ch = DigestChallenge::parse(
      u"Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
      u"opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
  EXPECT_EQ(ch.realm, "testrealm@host.com");
  EXPECT_EQ(ch.qop, (QStringList{"auth", "auth-int"}));
  DigestAuthenticator auth;
  // The response is computed over the cnonce, so it can be compared with a known value only when
  // the cnonce is fixed.
  auth.setCnonceForTesting("0a4f113b");
  const QString answer = auth.authorize(ch, {"Mufasa", "Circle Of Life"}, "GET", "/dir/index.html");
  EXPECT_TRUE(answer.contains("response=\"6629fae49393a05397450978507c4ef1\"")) << answer.toStdString();
  EXPECT_TRUE(answer.contains("nc=00000001"));
  EXPECT_TRUE(answer.contains("opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""));
  // The same nonce again counts up.
  EXPECT_TRUE(auth.authorize(ch, {"Mufasa", "Circle Of Life"}, "GET", "/dir/index.html").contains("nc=00000002"));
  // A second challenge (a proxy's 407 between two REGISTERs) has its own count, and the first nonce
  // goes on from where it was: a count is never sent twice for one nonce.
  const auto proxy = DigestChallenge::parse(u"Digest realm=\"testrealm@host.com\", nonce=\"other\", qop=\"auth\"");
  // The count is kept for each nonce, not as one last value: the calls run ch 1, ch 2, proxy 1, ch
  // 3, proxy 2.
  EXPECT_TRUE(auth.authorize(proxy, {"Mufasa", "Circle Of Life"}, "INVITE", "sip:b@h").contains("nc=00000001"));
  EXPECT_TRUE(auth.authorize(ch, {"Mufasa", "Circle Of Life"}, "GET", "/dir/index.html").contains("nc=00000003"));
  EXPECT_TRUE(auth.authorize(proxy, {"Mufasa", "Circle Of Life"}, "INVITE", "sip:b@h").contains("nc=00000002"));
}

TEST(SipDigest, AnEmptyOpaqueIsEchoedEmpty) {
  DigestAuthenticator auth;
  auto ch = DigestChallenge::parse(u"Digest realm=\"x\", nonce=\"n\", opaque=\"\", qop=auth");
  // hasOpaque is needed because the value alone would be empty in both cases. An opaque that was
  // sent is returned even if empty; one that was not sent is left out.
  EXPECT_TRUE(ch.hasOpaque);
  EXPECT_TRUE(auth.authorize(ch, {"u", "p"}, "REGISTER", "sip:h").contains(", opaque=\"\""));
  ch = DigestChallenge::parse(u"Digest realm=\"x\", nonce=\"n\", qop=auth");
  EXPECT_FALSE(auth.authorize(ch, {"u", "p"}, "REGISTER", "sip:h").contains("opaque"));
}

TEST(SipDigest, RefusesChallengesItCannotAnswer) {
  EXPECT_THROW(DigestChallenge::parse(u"Basic realm=\"x\""), ParseError);
  EXPECT_THROW(DigestChallenge::parse(u"Digest realm=\"x\""), ParseError);
  DigestAuthenticator auth;
  // The unknown algorithm passes the parser; it is authorize() that refuses it.
  auto ch = DigestChallenge::parse(u"Digest realm=\"x\", nonce=\"n\", algorithm=AKAv1-MD5");
  EXPECT_THROW(auth.authorize(ch, {"u", "p"}, "REGISTER", "sip:h"), ParseError);
  // A quote in the user name stays inside its quoted string.
  ch = DigestChallenge::parse(u"Digest realm=\"x\", nonce=\"n\"");
  const QString v = auth.authorize(ch, {"a\"b", "p"}, "REGISTER", "sip:h");
  // Without the backslash the quote would end the user name early and the rest would be read as
  // parameters.
  EXPECT_TRUE(v.startsWith("Digest username=\"a\\\"b\""));
}
