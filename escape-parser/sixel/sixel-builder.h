#pragma once

// Decodes the data of a sixel DCS (ESC P P1;P2;P3 q data ST) into a Sixel
// record, one byte at a time. Malformed data never fails: unknown bytes end
// the pending command, surplus parameters are ignored, numbers saturate.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "escape-parser/limits.h"
#include "escape-parser/sixel/sixel.h"

namespace escape_parser {

class SixelBuilder {
 public:
  // From the DCS header's integer parameter list.
  explicit SixelBuilder(std::span<const std::int64_t> params,
                        std::size_t max_data_bytes = limits::kMaxSixelDataBytes);

  void push(std::uint8_t byte);
  void push(std::string_view bytes) {
    for (char c : bytes) push(static_cast<std::uint8_t>(c));
  }
  // Completes the pending command and hands over the record.
  Sixel finish();

  // True once more data bytes arrived than the bound allows; later bytes were
  // dropped.
  bool overflowed() const { return overflowed_; }

 private:
  static constexpr std::int64_t kAbsent = -1;

  void finish_command();
  void clear_params();
  void finish_raster_attributes();
  void finish_color();

  Sixel sixel_;
  std::array<std::int64_t, 5> params_;
  std::size_t param_index_ = 0;
  std::uint8_t pending_ = 0;  // '!', '"', '#' or 0 for none

  std::size_t data_bytes_ = 0;
  std::size_t max_data_bytes_;
  bool overflowed_ = false;
};

}  // namespace escape_parser
