/*
 * Writes a link as an OSC 8 body or as debug text, listing the parameters in the map's key order.
 */
#include "cell/hyperlink.h"

#include <fmt/format.h>

namespace cell {

std::string Hyperlink::to_string() const {
  std::string out = "8;";
  bool first = true;
  for (const auto& [key, value] : params) {
    if (!first) out += ':';
    first = false;
    out += key;
    out += '=';
    out += value;
  }
  // Written even without parameters, so that the URI stays the third field: 8;;uri.
  out += ';';
  out += uri;
  return out;
}

std::string Hyperlink::debug_string() const {
  std::string map = "{";
  bool first = true;
  for (const auto& [key, value] : params) {
    map += fmt::format("{}{:?}: {:?}", first ? "" : ", ", key, value);
    first = false;
  }
  map += "}";
  return fmt::format("Hyperlink {{ params: {}, uri: {:?}, implicit: {} }}", map, uri, implicit);
}

}  // namespace cell
