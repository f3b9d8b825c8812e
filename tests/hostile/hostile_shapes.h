#pragma once
// The hostile texts every entry point is tried with.
#include <cstdio>
#include <string>
#include <vector>

namespace hostile {

inline std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

inline std::string wide(int keys) {
  std::string s = "{";
  for (int i = 0; i < keys; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  return s + "}";
}

struct Shape {
  std::string name;
  std::string text;
};

// Nested 100k deep, 150k keys, 16 MB, invalid UTF-8, and `wrong`: the entry point's own wrong-type text.
inline std::vector<Shape> shapes(const std::string& wrong) {
  return {{"nested 100k deep", nested(100000)},
          {"150k keys", wide(150000)},
          {"16 MB", "{\"eventid\":\"live\",\"text\":\"" + std::string(16u << 20, 'x') + "\"}"},
          {"invalid UTF-8", "{\"eventid\":\"live\",\"text\":{\"data\":{\"clientId\":\"\xff\xfe\"}}}"},
          {"wrong types", wrong}};
}

// One line per case for the report: entry point, shape, milliseconds.
inline void report(const char* entry, const std::string& shape, long long ms) {
  std::printf("hostile-time %s | %s | %lld ms\n", entry, shape.c_str(), ms);
  std::fflush(stdout);
}

}  // namespace hostile
