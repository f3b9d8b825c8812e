/*
 * Builds complete SIP messages in memory, so the benchmarks need no network or sample files. Each
 * message starts as a literal head without its closing blank line; withBody then adds the content
 * headers, the blank line and the body, which for the INVITE exchanges comes from webrtcSdp.
 * Because the length is computed from the body, a body can be changed without editing a head. The
 * functions and the shared head are inline, so several source files can include them.
 */
#pragma once
// The SIP messages the parser benchmarks read: an INVITE with a WebRTC offer as it arrives from the
// registrar, a 200 to REGISTER, a NOTIFY with a sipfrag, a 200 to INVITE with Record-Routes, and an
// INVITE with a 16 KB body.
#include <QByteArray>

#include <vector>

namespace sipbench {

// Returns a fixed audio offer followed by the requested number of ICE candidate lines, which is
// how a caller sets the body's size. With 0 candidates the fixed part comes back alone.
inline QByteArray webrtcSdp(int candidates) {
  QByteArray sdp =
      "v=0\r\no=- 4611731400430051336 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\na=group:BUNDLE 0\r\n"
      "a=extmap-allow-mixed\r\na=msid-semantic: WMS stream\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111 63 9 0 8 13 110 126\r\n"
      "c=IN IP4 0.0.0.0\r\na=rtcp:9 IN IP4 0.0.0.0\r\na=ice-ufrag:Fz3d\r\na=ice-pwd:Ud1RPqa2Tfx8nZ7kqJ8vE3xQ\r\n"
      "a=ice-options:trickle\r\na=fingerprint:sha-256 4A:AD:B9:B1:3F:82:18:3B:54:02:12:DF:3E:5D:49:6B:19:E5:7C:AB:"
      "4A:AD:B9:B1:3F:82:18:3B:54:02:12:DF\r\na=setup:actpass\r\na=mid:0\r\n"
      "a=extmap:1 urn:ietf:params:rtp-hdrext:ssrc-audio-level\r\na=sendrecv\r\na=msid:stream track\r\na=rtcp-mux\r\n"
      "a=rtpmap:111 opus/48000/2\r\na=rtcp-fb:111 transport-cc\r\na=fmtp:111 minptime=10;useinbandfec=1\r\n"
      "a=rtpmap:63 red/48000/2\r\na=fmtp:63 111/111\r\na=rtpmap:9 G722/8000\r\na=rtpmap:0 PCMU/8000\r\n"
      "a=rtpmap:8 PCMA/8000\r\na=rtpmap:13 CN/8000\r\na=rtpmap:110 telephone-event/48000\r\n"
      "a=rtpmap:126 telephone-event/8000\r\na=ssrc:3735928559 cname:Zh3kq9s8d7f6g5h4\r\n";
  // Each line differs in three places: for i = 1 the foundation is 1001, the last octet 21 and the
  // port 51001. The fixed part ends in CRLF, so the lines can be appended directly.
  for (int i = 0; i < candidates; ++i)
    sdp += "a=candidate:" + QByteArray::number(1000 + i) + " 1 udp 2122260223 192.168.1." + QByteArray::number(20 + i) +
           " 5100" + QByteArray::number(i) + " typ host generation 0 network-id 1\r\n";
  return sdp;
}

// The head must end in CRLF and hold no content headers or blank line, since those are added here.
// It is taken by value, so appending to it leaves the shared kInviteHead unchanged.
inline QByteArray withBody(QByteArray head, const QByteArray& type, const QByteArray& body) {
  // An empty type means no Content-Type line, as in the REGISTER answer, which still gets
  // Content-Length: 0 and the blank line.
  if (!type.isEmpty()) head += "Content-Type: " + type + "\r\n";
  // The length counts bytes after the blank line: the sipfrag body, a status line with its CRLF,
  // gives 16.
  return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Used by both the first and the last sample, so an edit changes both. The order of repeated
// headers matters in SIP: the top Via is the latest hop.
inline const QByteArray kInviteHead =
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
    "Diversion: <sip:380442223344@voxline.local>;reason=unconditional;privacy=off;screen=no\r\n";

// The name is a bare pointer and must outlive the sample, which string literals do; wire owns its
// bytes.
struct Sample {
  const char* name;
  QByteArray wire;
};

// Builds the whole list anew on each call, so call it outside timed code. The WebRTC INVITE must
// stay first, because typicalInvite takes front(). For the large body, 210 candidate lines of at
// least 89 bytes exceed 18,000 bytes, so left(16384) really cuts, possibly within a line. The cut
// comes before withBody, so Content-Length is 16384 and matches the shortened body.
inline std::vector<Sample> samples() {
  return {
      {"INVITE, WebRTC offer", withBody(kInviteHead, "application/sdp", webrtcSdp(2))},
      {"200 OK to REGISTER",
       withBody("SIP/2.0 200 OK\r\n"
                "Via: SIP/2.0/WSS df7jal23ls0d.invalid;rport=40312;received=127.0.0.1;branch=z9hG4bKf00dc8a5c1d2e3f4\r\n"
                "To: \"101\" <sip:101@127.0.0.5:5071>;tag=1c2ea37b6c9b4c8d9e0f1a2b3c4d5e6f.8a3b\r\n"
                "From: \"101\" <sip:101@127.0.0.5:5071>;tag=k2l3m4n5o6\r\n"
                "Call-ID: q9w8e7r6t5y4u3i2o1p0as\r\n"
                "CSeq: 2 REGISTER\r\n"
                "Contact: <sip:101@127.0.0.5:5071;transport=ws;port=5071>;expires=600;"
                "received=\"sip:127.0.0.1:40312;transport=ws\"\r\n"
                "Server: kamailio (5.6.3 (x86_64/linux))\r\n",
                {}, {})},
      {"NOTIFY, sipfrag",
       withBody("NOTIFY sip:101@127.0.0.5:5071;transport=ws SIP/2.0\r\n"
                "Via: SIP/2.0/WSS 127.0.0.5:5071;branch=z9hG4bKa1b2.c3d4e5f6a7b8c9d0e1f2.0\r\n"
                "Via: SIP/2.0/UDP 127.0.0.5:5062;branch=z9hG4bK-8841-1-7;rport=5062\r\n"
                "Max-Forwards: 69\r\n"
                "From: <sip:200@127.0.0.5>;tag=8841SIPpTag011\r\n"
                "To: \"101\" <sip:101@127.0.0.5:5071>;tag=p0o9i8u7y6\r\n"
                "Call-ID: v5c4x3z2a1s9d8f7g6h5j4\r\n"
                "CSeq: 1 NOTIFY\r\n"
                "Contact: <sip:200@127.0.0.5:5062;transport=UDP>\r\n"
                "Event: refer;id=3\r\n"
                "Subscription-State: terminated;reason=noresource\r\n",
                "message/sipfrag;version=2.0", "SIP/2.0 200 OK\r\n")},
      {"200 OK to INVITE, Record-Routes",
       withBody("SIP/2.0 200 OK\r\n"
                "Via: SIP/2.0/WSS df7jal23ls0d.invalid;rport=40312;received=127.0.0.1;branch=z9hG4bK7h6g5f4d3s2a1q0w\r\n"
                "Record-Route: <sip:127.0.0.5;r2=on;lr=on;ftag=k2l3m4n5o6>\r\n"
                "Record-Route: <sip:127.0.0.5:5071;transport=ws;r2=on;lr=on;ftag=k2l3m4n5o6>\r\n"
                "Record-Route: <sip:10.20.30.40:5060;lr;ftag=k2l3m4n5o6;did=1a2.b3c4>\r\n"
                "From: \"101\" <sip:101@127.0.0.5:5071>;tag=k2l3m4n5o6\r\n"
                "To: <sip:102@127.0.0.5:5071>;tag=z9x8c7v6b5\r\n"
                "Call-ID: m1n2b3v4c5x6z7l8k9j0hg\r\n"
                "CSeq: 1 INVITE\r\n"
                "Contact: <sip:102@127.0.0.5:5071;transport=ws;alias=127.0.0.1~40420~6>\r\n"
                "Allow: INVITE,ACK,CANCEL,BYE,UPDATE,MESSAGE,OPTIONS,REFER,INFO,NOTIFY\r\n"
                "Supported: outbound\r\n"
                "User-Agent: Voxline 1.0\r\n",
                "application/sdp", webrtcSdp(1))},
      {"INVITE, 16 KB body", withBody(kInviteHead, "application/sdp", webrtcSdp(210).left(16384))},
  };
}

}  // namespace sipbench
