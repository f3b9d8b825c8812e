#include "base/bounded_json.h"

#include <vector>

namespace vx {
namespace {

using OJson = nlohmann::ordered_json;

// Checks the limits, then hands every event to the library's own DOM builder.
class BoundedSax {
 public:
  BoundedSax(OJson& result, const JsonLimits& limits) : _dom(result, true), _limits(limits) {}

  bool null() { return _dom.null(); }
  bool boolean(bool v) { return _dom.boolean(v); }
  bool number_integer(OJson::number_integer_t v) { return _dom.number_integer(v); }
  bool number_unsigned(OJson::number_unsigned_t v) { return _dom.number_unsigned(v); }
  bool number_float(OJson::number_float_t v, const OJson::string_t& s) { return _dom.number_float(v, s); }
  bool string(OJson::string_t& v) { return _dom.string(v); }
  bool binary(OJson::binary_t& v) { return _dom.binary(v); }

  bool start_object(std::size_t n) {
    enter();
    _keys.push_back(0);
    return _dom.start_object(n);
  }
  bool key(OJson::string_t& k) {
    if (++_keys.back() > _limits.maxKeys)
      throw JsonInputError("JSON refused: an object with more than " + std::to_string(_limits.maxKeys) + " keys");
    return _dom.key(k);
  }
  bool end_object() {
    _keys.pop_back();
    --_depth;
    return _dom.end_object();
  }
  bool start_array(std::size_t n) {
    enter();
    _keys.push_back(0);
    return _dom.start_array(n);
  }
  bool end_array() {
    _keys.pop_back();
    --_depth;
    return _dom.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
    (void)position;
    (void)token;
    throw JsonInputError(std::string("JSON refused: ") + ex.what());
  }

 private:
  void enter() {
    if (++_depth > _limits.maxDepth)
      throw JsonInputError("JSON refused: nested deeper than " + std::to_string(_limits.maxDepth) + " levels");
  }

  nlohmann::detail::json_sax_dom_parser<OJson> _dom;
  const JsonLimits& _limits;
  int _depth = 0;
  std::vector<std::size_t> _keys;
};

}  // namespace

OJson parseJson(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes)
    throw JsonInputError("JSON refused: " + std::to_string(text.size()) + " bytes, more than " +
                         std::to_string(limits.maxBytes));
  OJson result;
  BoundedSax sax(result, limits);
  OJson::sax_parse(text.begin(), text.end(), &sax);
  return result;
}

}  // namespace vx
