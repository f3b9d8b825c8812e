// Any bytes into the SIP parser: it answers a message or a ParseError, never
// anything else, and whatever it accepts serializes into a message that
// parses again to the same headers and body.
#include <cstdint>
#include <cstdlib>

#include "sip/digest.h"
#include "sip/message.h"

using namespace sip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const Message m = Message::parse(input);
    const Message again = Message::parse(m.serialize());
    // Content-Length is written anew from the body; every other header comes back as it was.
    auto withoutLength = [](const Message& msg) {
      QList<Header> out;
      for (const Header& h : msg.headers())
        if (h.name != QLatin1String("Content-Length")) out.append(h);
      return out;
    };
    const QList<Header> a = withoutLength(m), b = withoutLength(again);
    if (a.size() != b.size() || again.body() != m.body() || again.status() != m.status() ||
        again.method() != m.method())
      std::abort();
    for (qsizetype i = 0; i < a.size(); ++i)
      if (a[i].name != b[i].name || a[i].value != b[i].value) std::abort();
    // The typed views parse or refuse, nothing else.
    for (const char* name : {"Contact", "Route", "Record-Route", "Refer-To"}) {
      try {
        (void)m.nameAddrs(QString::fromLatin1(name));
      } catch (const ParseError&) {
      }
    }
    try {
      (void)m.vias();
    } catch (const ParseError&) {
    }
    // The byte views read the same bytes in place: they answer as the typed values do.
    if (m.fromView().toNameAddr().toString() != m.from().toString() ||
        QString::fromUtf8(m.topViaView().branch()) != m.topVia().branch())
      std::abort();
    for (const char* name : {"Contact", "Record-Route"}) {
      bool viewsRead = true, typedRead = true;
      try {
        for (const NameAddrView& v : m.nameAddrViews(QString::fromLatin1(name))) (void)v.tag();
      } catch (const ParseError&) {
        viewsRead = false;
      }
      try {
        (void)m.nameAddrs(QString::fromLatin1(name));
      } catch (const ParseError&) {
        typedRead = false;
      }
      if (viewsRead != typedRead) std::abort();
    }
  } catch (const ParseError&) {
  }
  try {
    (void)DigestChallenge::parse(QString::fromUtf8(input));
  } catch (const ParseError&) {
  }
  return 0;
}
