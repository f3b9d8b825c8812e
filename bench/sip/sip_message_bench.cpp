// Parsing and serializing a typical INVITE as it arrives from the registrar
// (Record-Route, Via with rport/received, telephony headers, an SDP offer).
#include <benchmark/benchmark.h>

#include "sip/message.h"

namespace {

QByteArray typicalInvite() {
  QByteArray sdp =
      "v=0\r\no=- 4611731400430051336 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\na=group:BUNDLE 0\r\n"
      "a=msid-semantic: WMS stream\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111 63 9 0 8 13 110 126\r\n"
      "c=IN IP4 0.0.0.0\r\na=rtcp:9 IN IP4 0.0.0.0\r\na=ice-ufrag:Fz3d\r\na=ice-pwd:Ud1RPqa2Tfx8nZ7kqJ8vE3xQ\r\n"
      "a=ice-options:trickle\r\na=fingerprint:sha-256 4A:AD:B9:B1:3F:82:18:3B:54:02:12:DF:3E:5D:49:6B:19:E5:7C:AB:"
      "4A:AD:B9:B1:3F:82:18:3B:54:02:12:DF\r\na=setup:actpass\r\na=mid:0\r\na=sendrecv\r\na=rtcp-mux\r\n"
      "a=rtpmap:111 opus/48000/2\r\na=fmtp:111 minptime=10;useinbandfec=1\r\na=rtpmap:0 PCMU/8000\r\n"
      "a=rtpmap:8 PCMA/8000\r\na=rtpmap:126 telephone-event/8000\r\n"
      "a=candidate:1 1 udp 2122260223 192.168.1.20 51000 typ host generation 0\r\n";
  QByteArray m =
      "INVITE sip:101@127.0.0.5:5071;transport=ws;alias=127.0.0.1~40312~6 SIP/2.0\r\n"
      "Record-Route: <sip:127.0.0.5:5071;transport=ws;r2=on;lr=on>\r\n"
      "Record-Route: <sip:127.0.0.5;r2=on;lr=on>\r\n"
      "Via: SIP/2.0/WSS 127.0.0.5:5071;branch=z9hG4bK2c3d.6b1f0e1c4e0f2b6a8b7c.0\r\n"
      "Via: SIP/2.0/UDP 10.0.0.7:5060;rport=5060;received=10.0.0.7;branch=z9hG4bK-1234-1-0\r\n"
      "Max-Forwards: 69\r\n"
      "From: \"380441234567\" <sip:380441234567@voxline.local>;tag=as5f3b2c1d\r\n"
      "To: <sip:101@voxline.local>\r\n"
      "Contact: <sip:380441234567@10.0.0.7:5060>\r\n"
      "Call-ID: 6f2b1e0c7a8d4c3b9e1f2a3b4c5d6e7f@10.0.0.7\r\n"
      "CSeq: 102 INVITE\r\n"
      "User-Agent: PBX\r\n"
      "Allow: INVITE, ACK, CANCEL, OPTIONS, BYE, REFER, SUBSCRIBE, NOTIFY, INFO, PUBLISH, MESSAGE\r\n"
      "Supported: replaces, timer\r\n"
      "X-Uniqueid: 1700000000.4242\r\n"
      "X-G-Clientid: 987654\r\n"
      "Diversion: <sip:380442223344@voxline.local>;reason=unconditional;privacy=off;screen=no\r\n"
      "Content-Type: application/sdp\r\n"
      "Content-Length: ";
  m += QByteArray::number(sdp.size()) + "\r\n\r\n" + sdp;
  return m;
}

void BM_ParseInvite(benchmark::State& state) {
  const QByteArray wire = typicalInvite();
  for (auto _ : state) benchmark::DoNotOptimize(sip::Message::parse(wire));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * wire.size());
}
BENCHMARK(BM_ParseInvite);

void BM_SerializeInvite(benchmark::State& state) {
  const sip::Message m = sip::Message::parse(typicalInvite());
  for (auto _ : state) benchmark::DoNotOptimize(m.serialize());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SerializeInvite);

void BM_ParseAndSerializeInvite(benchmark::State& state) {
  const QByteArray wire = typicalInvite();
  for (auto _ : state) benchmark::DoNotOptimize(sip::Message::parse(wire).serialize());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndSerializeInvite);

// What the agent reads of an incoming INVITE besides the raw parse.
void BM_ParseInviteWithViews(benchmark::State& state) {
  const QByteArray wire = typicalInvite();
  for (auto _ : state) {
    const sip::Message m = sip::Message::parse(wire);
    benchmark::DoNotOptimize(m.nameAddrs(u"Record-Route"));
    benchmark::DoNotOptimize(m.nameAddrs(u"Contact"));
    benchmark::DoNotOptimize(m.header(u"X-Uniqueid"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseInviteWithViews);

}  // namespace

BENCHMARK_MAIN();
