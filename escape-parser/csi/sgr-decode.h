#pragma once

// The SGR rule of CSI decoding: one attribute change from the front of a
// parameter list, and how many items it used.

#include <cstddef>
#include <optional>
#include <span>

#include "escape-parser/csi/sgr.h"
#include "escape-parser/vt/csi-param.h"

namespace escape_parser::csi {

struct SgrDecoded {
  Sgr value;
  std::size_t advance = 0;  // items used; 0 for the empty list
};

// Nothing when the front of the list is no SGR change. The caller checks that
// the list holds no byte items other than ';', ':' and '?'.
std::optional<SgrDecoded> decode_sgr(std::span<const CsiParam> params);

// The same without the shortcut for the common colour forms; tests hold the
// two to the same answers.
std::optional<SgrDecoded> decode_sgr_by_table(std::span<const CsiParam> params);

// The index of the last byte item other than ';', ':' and '?', or -1.
std::ptrdiff_t last_non_sgr_byte(std::span<const CsiParam> params);

}  // namespace escape_parser::csi
