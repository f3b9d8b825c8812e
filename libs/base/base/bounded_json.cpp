#include "base/bounded_json.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vx {
namespace {

using OJson = nlohmann::ordered_json;

// Checks the limits while it builds the value. The library's own builder looks
// a key up by a linear scan of its ordered object, which makes an object of n
// keys cost n^2 comparisons; here an object past a few keys gets a hash index,
// so a list of tens of thousands of entries is read in linear time. As with the
// library's builder, a repeated key keeps its first place and its last value.
class BoundedSax {
 public:
  BoundedSax(OJson& result, const JsonLimits& limits) : _root(result), _limits(limits) {}

  bool null() { return place(OJson(nullptr)); }
  bool boolean(bool v) { return place(OJson(v)); }
  bool number_integer(OJson::number_integer_t v) { return place(OJson(v)); }
  bool number_unsigned(OJson::number_unsigned_t v) { return place(OJson(v)); }
  bool number_float(OJson::number_float_t v, const OJson::string_t&) { return place(OJson(v)); }
  bool string(OJson::string_t& v) { return place(OJson(std::move(v))); }
  bool binary(OJson::binary_t& v) { return place(OJson::binary(std::move(v))); }

  bool start_object(std::size_t) {
    enter();
    _open.push_back({place(OJson::object()), {}, 0});
    return true;
  }
  bool key(OJson::string_t& k) {
    Open& top = _open.back();
    if (++top.keys > _limits.maxKeys)
      throw JsonTooLargeError("JSON refused: an object with more than " + std::to_string(_limits.maxKeys) + " keys");
    auto& entries = static_cast<OJson::object_t::Container&>(top.value->get_ref<OJson::object_t&>());
    if (const auto at = find(top, entries, k)) {
      _slot = &entries[*at].second;
      return true;
    }
    entries.emplace_back(k, nullptr);
    if (!top.index.empty() || entries.size() > kLinearKeys) index(top, entries);
    _slot = &entries.back().second;
    return true;
  }
  bool end_object() { return leave(); }
  bool start_array(std::size_t) {
    enter();
    _open.push_back({place(OJson::array()), {}, 0});
    return true;
  }
  bool end_array() { return leave(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
    (void)position;
    (void)token;
    throw JsonInputError(std::string("JSON refused: ") + ex.what());
  }

 private:
  static constexpr std::size_t kLinearKeys = 16;
  using Entries = OJson::object_t::Container;
  struct Open {
    OJson* value;
    std::unordered_map<std::string, std::size_t> index;  // key -> place, once the object is past kLinearKeys
    std::size_t keys;
  };

  static std::optional<std::size_t> find(const Open& top, const Entries& entries, const std::string& k) {
    if (!top.index.empty()) {
      const auto it = top.index.find(k);
      if (it == top.index.end()) return std::nullopt;
      return it->second;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].first == k) return i;
    return std::nullopt;
  }
  static void index(Open& top, const Entries& entries) {
    if (top.index.empty()) {
      for (std::size_t i = 0; i < entries.size(); ++i) top.index.emplace(entries[i].first, i);
    } else {
      top.index.emplace(entries.back().first, entries.size() - 1);
    }
  }

  // Puts a finished value where the text has it: the root, the end of the open
  // array, or the slot of the last key. Returns where it now lives.
  OJson* place(OJson&& v) {
    if (_open.empty()) {
      _root = std::move(v);
      return &_root;
    }
    OJson* top = _open.back().value;
    if (top->is_array()) {
      auto& items = top->get_ref<OJson::array_t&>();
      items.push_back(std::move(v));
      return &items.back();
    }
    *_slot = std::move(v);
    return _slot;
  }
  void enter() {
    if (++_depth > _limits.maxDepth)
      throw JsonInputError("JSON refused: nested deeper than " + std::to_string(_limits.maxDepth) + " levels");
  }
  bool leave() {
    _open.pop_back();
    --_depth;
    return true;
  }

  OJson& _root;
  const JsonLimits& _limits;
  int _depth = 0;
  std::vector<Open> _open;
  OJson* _slot = nullptr;
};

}  // namespace

OJson parseJson(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes)
    throw JsonTooLargeError("JSON refused: " + std::to_string(text.size()) + " bytes, more than " +
                         std::to_string(limits.maxBytes));
  OJson result;
  BoundedSax sax(result, limits);
  OJson::sax_parse(text.begin(), text.end(), &sax);
  return result;
}

}  // namespace vx
