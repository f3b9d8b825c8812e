// The one parser of outside JSON texts: every hostile shape is refused with a
// reason, in bounded time, and a text within the limits keeps its key order.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <iterator>
#include <string>

#include "base/bounded_json.h"
#include "hostile_shapes.h"

namespace {

using hostile::nested;
using hostile::wide;

TEST(BoundedJson, RefusesHostileShapesWithTheirReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"nested 100k deep", nested(100000), "nested deeper than 64"},
      {"objects nested 100k deep", [] {
         std::string s;
         for (int i = 0; i < 100000; ++i) s += "{\"a\":";
         return s + "1" + std::string(100000, '}');
       }(), "nested deeper than 64"},
      {"150k keys", wide(150000), "more than 5000 keys"},
      {"16 MB", "\"" + std::string(16u << 20, 'x') + "\"", "more than 8388608"},
      {"invalid UTF-8", "{\"a\":\"\xff\xfe\"}", "ill-formed UTF-8"},
      {"cut off", "{\"a\": [1, 2", "unexpected end of input"},
      {"trailing text", "{} {}", "expected end of input"},
      {"empty", "", "unexpected end of input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QElapsedTimer clock;
    clock.start();
    try {
      (void)vx::parseJson(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const vx::JsonInputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    // Bounded: the faults took 14 s and more; a generous bound for a loaded machine and the sanitizers.
    EXPECT_LT(clock.elapsed(), 10000);
  }
}

TEST(BoundedJson, AcceptsTextsAtTheLimitsAndKeepsKeyOrder) {
  EXPECT_NO_THROW(vx::parseJson(nested(64)));
  EXPECT_THROW(vx::parseJson(nested(65)), vx::JsonInputError);
  EXPECT_NO_THROW(vx::parseJson(wide(5000)));
  EXPECT_THROW(vx::parseJson(wide(5001)), vx::JsonInputError);
  // The count is per object: many small objects are fine.
  std::string many = "[";
  for (int i = 0; i < 3000; ++i) many += std::string(i ? "," : "") + "{\"a\":1,\"b\":2,\"c\":3,\"d\":4}";
  EXPECT_EQ(vx::parseJson(many + "]").size(), 3000u);

  const auto j = vx::parseJson(std::string(R"({"z": 1, "a": {"y": [true, null, "é"], "b": 2.5}, "m": -3})"));
  EXPECT_EQ(j.dump(), R"({"z":1,"a":{"y":[true,null,"é"],"b":2.5},"m":-3})");

  const vx::JsonLimits tight{16, 2, 1};
  EXPECT_THROW(vx::parseJson(std::string(R"({"a": 1, "b": 2})"), tight), vx::JsonInputError);
  EXPECT_THROW(vx::parseJson(std::string(R"("0123456789abcdefg")"), tight), vx::JsonInputError);
}

// An HTTP answer may be a list of tens of thousands of entries keyed by id: it is
// read in linear time, a repeated key keeps its first place and its last value,
// and one beyond the cap is refused as too large (not as malformed).
TEST(BoundedJson, HttpAnswersHoldListsOfAHundredThousandEntries) {
  const vx::JsonLimits http = vx::JsonLimits::httpAnswer();
  QElapsedTimer clock;
  clock.start();
  const auto j = vx::parseJson(wide(100000), http);
  EXPECT_LT(clock.elapsed(), 10000);  // the library's own builder compares keys n^2 / 2 times
  ASSERT_EQ(j.size(), 100000u);
  EXPECT_EQ(j.begin().key(), "k0");
  EXPECT_EQ(std::prev(j.end()).key(), "k99999");
  EXPECT_THROW(vx::parseJson(wide(100001), http), vx::JsonTooLargeError);

  std::string repeated = "{";
  for (int i = 0; i < 40; ++i) repeated += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  repeated += R"("k3":"again","k30":{"x":[1]},"k3":"last"})";
  const auto r = vx::parseJson(repeated, http);
  EXPECT_EQ(r.size(), 40u);
  EXPECT_EQ(std::next(r.begin(), 3).key(), "k3");
  EXPECT_EQ(r["k3"], "last");
  EXPECT_EQ(r["k30"].dump(), R"({"x":[1]})");
  EXPECT_EQ(vx::parseJson(std::string(R"({"a":1,"a":2})")).dump(), R"({"a":2})");

  // Too deep is malformed rather than too large.
  try {
    (void)vx::parseJson(nested(65), http);
    ADD_FAILURE() << "accepted";
  } catch (const vx::JsonTooLargeError&) {
    ADD_FAILURE() << "depth refused as too large";
  } catch (const vx::JsonInputError&) {
  }
  EXPECT_THROW(vx::parseJson("\"" + std::string(33u << 20, 'x') + "\"", http), vx::JsonTooLargeError);
}

}  // namespace
