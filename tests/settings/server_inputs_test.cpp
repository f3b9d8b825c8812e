// The two server inputs of the VoIP settings and the debug page, as tables of
// valid and invalid hosts.
#include <gtest/gtest.h>

#include "models/inputs/server_inputs.h"

namespace {

using S = STUNServerValidationError;
using R = RegistrationServerValidationError;

struct StunCase {
  const char* value;
  std::optional<S> error;
};

TEST(ServerInputs, StunServer) {
  const std::vector<StunCase> cases = {
      {"", std::nullopt},
      {"ab", S::min},
      {"stun.example.org", std::nullopt},
      {"example.org", std::nullopt},
      {"stun:203.0.113.7:3478", std::nullopt},
      {"203.0.113.7", std::nullopt},
      {"stun:stun.example.org:19302", std::nullopt},
      {"Stun-1.Example.ORG:3478", std::nullopt},
      {"a.b", std::nullopt},  // the last label may be one character here
      {"stun.example.org:0", S::invalid},
      {"stun.example.org:65535", std::nullopt},
      {"stun.example.org:65536", S::invalid},
      {"stun.example.org:70000", S::invalid},
      {"stun.example.org:123456", S::invalid},
      {"localhost", S::invalid},
      {"stun:localhost", S::invalid},
      {"STUN:stun.example.org", S::invalid},  // the scheme is lower case
      {"999.1.1.1", S::invalid},              // numbers outside IPv4 are no host name
      {"256.0.0.1:3478", S::invalid},
      {"1.2.3", S::invalid},
      {"1.2.3.4.5", S::invalid},
      {"01.2.3.4", S::invalid},
      {"-bad.example.org", S::invalid},
      {"bad-.example.org", S::invalid},
      {"exa mple.org", S::invalid},
      {"example.org/path", S::invalid},
      {"turn:example.org", S::invalid},
      {"example..org", S::invalid},
      {"example.org:", S::invalid},
      {"example.org\n", S::invalid},
      {"ex\xc3\xa4mple.org", S::invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(STUNServer::validator(QString::fromUtf8(c.value)), c.error);
  }
  // Lengths: 253 is the limit, counted on the whole value.
  QString label63(63, u'a');
  const QString longest = label63 + u'.' + label63 + u'.' + label63 + u'.' + QString(61, u'b');
  ASSERT_EQ(longest.size(), 253);
  EXPECT_EQ(STUNServer::validator(longest), std::nullopt);
  EXPECT_EQ(STUNServer::validator(longest + u'c'), S::max);
  EXPECT_EQ(STUNServer::validator(QString(64, u'a') + ".org"), S::invalid) << "a label of 64 characters";
  EXPECT_EQ(STUNServer::dirty("ab").errorText(), "STUN server is too short");
  EXPECT_EQ(STUNServer::dirty(QString(254, u'a')).errorText(), "STUN server is too long");
  EXPECT_EQ(STUNServer::dirty("999.1.1.1").errorText(), "STUN server is wrong format");
}

struct RegCase {
  const char* value;
  std::optional<R> error;
};

TEST(ServerInputs, RegistrationServer) {
  const std::vector<RegCase> cases = {
      {"", std::nullopt},
      {"ab", R::min},
      {"sip.example.org", std::nullopt},
      {"SIP.Example.ORG", std::nullopt},
      {"203.0.113.7", std::nullopt},
      {"010.000.001.002", std::nullopt},  // leading zeros are allowed here
      {"999.1.1.1", R::invalid},
      {"1.2.3.456", R::invalid},
      {"1.2.3.4.5", R::invalid},
      {"sip.example.o", R::invalid},  // the last label needs two characters
      {"sip.example.org:5071", R::invalid},
      {"203.0.113.7:5071", R::invalid},
      {"wss://sip.example.org", R::invalid},
      {"localhost", R::invalid},
      {"sip_example.org", R::invalid},
      {"sip.example.org.", R::invalid},
      {"sip.example.org\r\nX-Injected: 1", R::invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RegistrationServer::validator(QString::fromUtf8(c.value)), c.error);
  }
  EXPECT_EQ(RegistrationServer::validator(QString(250, u'a') + ".org"), R::max);
  EXPECT_EQ(RegistrationServer::dirty("ab").errorText(), "Registration server is too short");
  EXPECT_EQ(RegistrationServer::dirty(QString(254, u'a')).errorText(), "Registration server is too long");
  EXPECT_EQ(RegistrationServer::dirty("a.b.c:1").errorText(), "Registration server is wrong format");
}

}  // namespace
