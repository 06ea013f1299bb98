#pragma once

// CSI parameter lists for tests, written as text: items_of("38;5;9") gives
// the items the byte-level state machine collects for those bytes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "escape-parser/vt/csi-param.h"

namespace escape_parser::testing {

// Parameter items, as the state machine collects them.
inline CsiParam I(std::int64_t n) { return CsiParam::Integer(n); }
inline CsiParam P(char c) { return CsiParam::P(static_cast<std::uint8_t>(c)); }

// "38;5;9" as the state machine collects a list of numbers and single bytes
// (numbers wrap rather than saturate: tests give them in range).
inline std::vector<CsiParam> items_of(std::string_view text) {
  std::vector<CsiParam> out;
  std::uint64_t value = 0;
  bool in_number = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      in_number = true;
      continue;
    }
    if (in_number) out.push_back(I(static_cast<std::int64_t>(value)));
    in_number = false;
    value = 0;
    out.push_back(P(c));
  }
  if (in_number) out.push_back(I(static_cast<std::int64_t>(value)));
  return out;
}

}  // namespace escape_parser::testing
