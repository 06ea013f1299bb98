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

// Whether a sequence with final byte 'm' and these parameters sets
// attributes, rather than being a mouse report or a key modifier setting.
inline bool is_sgr_sequence(std::span<const CsiParam> params) {
  return params.empty() || !(params.front().is_byte('<') || params.front().is_byte('>'));
}

struct SgrStep {
  Sgr value;
  std::span<const CsiParam> rest;  // after the value and the ';' that ends it
};

// One step through the SGR sequence `whole`: the value at the front of
// `rest`, a tail of `whole`. Nothing when that is no SGR change, or when a
// byte other than ';', ':' and '?' comes later in the sequence.
// `last_foreign` keeps last_non_sgr_byte(whole) between steps; pass -2 on
// the first step. Inline, as it runs once per value of coloured output.
inline std::optional<SgrStep> next_sgr_step(std::span<const CsiParam> whole,
                                            std::span<const CsiParam> rest,
                                            std::ptrdiff_t& last_foreign) {
  if (last_foreign == -2) last_foreign = last_non_sgr_byte(whole);
  if (last_foreign >= rest.data() - whole.data()) return std::nullopt;
  auto decoded = decode_sgr(rest);
  if (!decoded) return std::nullopt;
  std::span<const CsiParam> after = rest.subspan(decoded->advance);
  if (!after.empty() && after.front().is_byte(';')) after = after.subspan(1);
  return SgrStep{decoded->value, after};
}

}  // namespace escape_parser::csi
