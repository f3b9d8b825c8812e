// The project's SIP parser beside the reference C parser of Debian's libosip2, in one run over the same
// five messages: once the bare parse, once with the header views the agent reads (Via, From, To,
// Contact, Record-Route, CSeq, Call-ID) as byte views of the received bytes, and once with the same
// headers as owned typed values (the copies a dialog keeps). Prints nanoseconds per message and the speed
// ratio (theirs / ours: 2.0 means ours takes half the time). The C parser is linked here only.
#include <osipparser2/osip_message.h>
#include <osipparser2/osip_parser.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "sip/message.h"
#include "sip_samples.h"

namespace {

using namespace sipbench;

// One round: as many parses as fit in about 20 ms; answers nanoseconds per parse.
double timePerOp(const std::function<void()>& op) {
  int n = 1;
  QElapsedTimer t;
  for (;;) {
    t.start();
    for (int i = 0; i < n; ++i) op();
    const qint64 ns = t.nsecsElapsed();
    if (ns > 20'000'000 || n >= (1 << 24)) return double(ns) / n;
    n *= 2;
  }
}

// The best of many short rounds, each side in turn, so that both see the same machine (on a shared,
// loaded machine the best round is the one least disturbed).
std::pair<double, double> race(const std::function<void()>& ours, const std::function<void()>& theirs) {
  double a = 1e18, b = 1e18;
  for (int round = 0; round < 15; ++round) {
    a = std::min(a, timePerOp(ours));
    b = std::min(b, timePerOp(theirs));
  }
  return {a, b};
}

volatile std::size_t g_sink = 0;

void oursBare(const QByteArray& wire) {
  const sip::Message m = sip::Message::parse(wire);
  g_sink = g_sink + std::size_t(m.isRequest());
}

void oursViews(const QByteArray& wire) {
  const sip::Message m = sip::Message::parse(wire);
  std::size_t n = 0;
  for (const sip::ViaView& v : m.viaViews()) n += std::size_t(v.host.size() + v.branch().size());
  n += std::size_t(m.fromView().uri.user.size() + m.fromView().tag().size());
  n += std::size_t(m.toView().uri.host.size() + m.toView().tag().size());
  for (const sip::NameAddrView& c : m.nameAddrViews(u"Contact")) n += std::size_t(c.uri.host.size());
  for (const sip::NameAddrView& r : m.nameAddrViews(u"Record-Route")) n += std::size_t(r.uri.host.size());
  n += m.cseqView().number + std::size_t(m.callIdView().size());
  g_sink = g_sink + n;
}

void oursTyped(const QByteArray& wire) {
  const sip::Message m = sip::Message::parse(wire);
  std::size_t n = 0;
  for (const sip::Via& v : m.vias()) n += std::size_t(v.host.size() + v.branch().size());
  n += std::size_t(m.from().uri.user.size() + m.from().tag().size());
  n += std::size_t(m.to().uri.host.size() + m.to().tag().size());
  for (const sip::NameAddr& c : m.nameAddrs(u"Contact")) n += std::size_t(c.uri.host.size());
  for (const sip::NameAddr& r : m.nameAddrs(u"Record-Route")) n += std::size_t(r.uri.host.size());
  n += m.cseq().number + std::size_t(m.callId().size());
  g_sink = g_sink + n;
}

std::size_t len(const char* s) { return s ? std::strlen(s) : 0; }

void theirs(const QByteArray& wire, bool views) {
  osip_message_t* m = nullptr;
  osip_message_init(&m);
  if (osip_message_parse(m, wire.constData(), std::size_t(wire.size())) != 0) std::abort();
  if (views) {
    // The C parser has already parsed these headers; reading them is what the agent would do.
    std::size_t n = 0;
    for (int i = 0;; ++i) {
      osip_via_t* via = nullptr;
      if (osip_message_get_via(m, i, &via) < 0) break;
      osip_generic_param_t* branch = nullptr;
      osip_via_param_get_byname(via, const_cast<char*>("branch"), &branch);
      n += len(osip_via_get_host(via)) + (branch ? len(branch->gvalue) : 0);
    }
    osip_generic_param_t* tag = nullptr;
    osip_from_get_tag(osip_message_get_from(m), &tag);
    n += len(osip_uri_get_username(osip_from_get_url(osip_message_get_from(m)))) + (tag ? len(tag->gvalue) : 0);
    tag = nullptr;
    osip_to_get_tag(osip_message_get_to(m), &tag);
    n += len(osip_uri_get_host(osip_to_get_url(osip_message_get_to(m)))) + (tag ? len(tag->gvalue) : 0);
    for (int i = 0;; ++i) {
      osip_contact_t* c = nullptr;
      if (osip_message_get_contact(m, i, &c) < 0) break;
      n += len(osip_uri_get_host(osip_contact_get_url(c)));
    }
    for (int i = 0;; ++i) {
      osip_record_route_t* r = nullptr;
      if (osip_message_get_record_route(m, i, &r) < 0) break;
      n += len(osip_uri_get_host(osip_record_route_get_url(r)));
    }
    n += std::size_t(std::atoi(osip_cseq_get_number(osip_message_get_cseq(m))));
    n += len(osip_call_id_get_number(osip_message_get_call_id(m)));
    g_sink = g_sink + n;
  }
  osip_message_free(m);
}

}  // namespace

int main() {
  parser_init();
  std::printf("%-34s %-6s %12s %12s %8s\n", "message", "mode", "ours ns", "theirs ns", "ratio");
  double worst = 1e18;
  for (const Sample& s : samples()) {
    oursViews(s.wire);  // both must read it before anything is timed
    oursTyped(s.wire);
    theirs(s.wire, true);
    for (int mode : {0, 1, 2}) {
      const auto [a, b] = race([&] { mode == 0 ? oursBare(s.wire) : mode == 1 ? oursViews(s.wire) : oursTyped(s.wire); },
                               [&] { theirs(s.wire, mode != 0); });
      if (mode != 2) worst = std::min(worst, b / a);
      std::printf("%-34s %-6s %12.0f %12.0f %7.2fx   (%lld bytes)\n", s.name,
                  mode == 0 ? "bare" : mode == 1 ? "views" : "typed", a, b, b / a,
                  static_cast<long long>(s.wire.size()));
    }
  }
  std::printf("lowest ratio, bare and views: %.2fx\n", worst);
  return 0;
}
