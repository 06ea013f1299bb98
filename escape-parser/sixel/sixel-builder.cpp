/*
 * Turns sixel data bytes into a Sixel, keeping its state between calls so that the data may be
 * split anywhere. push() holds the open command in pending_ and its numbers in params_. Colour and
 * raster commands have no end mark, so they take effect in finish_command(), when a later byte or
 * finish() closes them. Columns and repeats are stored by push() as soon as their data byte comes.
 * finish() moves the record out, so it has to be the last call.
 */
#include "escape-parser/sixel/sixel-builder.h"

#include <algorithm>
#include <limits>

#include "escape-parser/log-targets.h"
#include "logging/log.h"

namespace escape_parser {
namespace {

std::int64_t header_param(std::span<const std::int64_t> params, std::size_t i) {
  return i < params.size() ? params[i] : 0;
}

// The result is the vertical part of the aspect, against a pad of 1. 0, 1, negative and unlisted
// values give 2, which is also what a missing P1 gives through header_param.
std::int64_t pixel_aspect_from_p1(std::int64_t p1) {
  switch (p1) {
    case 2: return 5;
    case 3:
    case 4: return 3;
    case 5:
    case 6: return 2;
    case 7:
    case 8:
    case 9: return 1;
    default: return 2;
  }
}

// A colour component sent as a percentage.
std::uint8_t percent_to_byte(std::uint32_t percent) {
  // The cast cuts the fraction off: 50 gives 127.5 and so 127. Values above 100 are clamped: 300
  // gives 765 and so 255.
  const float scaled = static_cast<float>(percent) * 255.0f / 100.0f;
  return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

}  // namespace

SixelBuilder::SixelBuilder(std::span<const std::int64_t> params, std::size_t max_data_bytes)
    : max_data_bytes_(max_data_bytes) {
  sixel_.pan = pixel_aspect_from_p1(header_param(params, 0));
  sixel_.pad = 1;
  sixel_.background_is_transparent = header_param(params, 1) == 1;
  // The size check keeps a grid size sent as 0 apart from one not sent.
  if (params.size() >= 3) sixel_.horizontal_grid_size = params[2];
  // params_ has no initializer of its own, so it must be filled before the first byte.
  clear_params();
}

void SixelBuilder::clear_params() {
  params_.fill(kAbsent);
  param_index_ = 0;
}

void SixelBuilder::push(std::uint8_t byte) {
  // Exactly max_data_bytes_ bytes are accepted. Later ones are still counted but change nothing
  // else, and the flag keeps the warning to one. A command left open at the bound is still
  // completed by finish().
  if (++data_bytes_ > max_data_bytes_) {
    if (!overflowed_) {
      overflowed_ = true;
      logging::warn(kSixelLogTarget, "sixel data longer than {} bytes; dropping the rest",
                    max_data_bytes_);
    }
    return;
  }

  if (byte == '!' || byte == '"' || byte == '#') {
    // Must come before pending_ is set, since it resets pending_ to 0.
    finish_command();
    pending_ = byte;
  } else if (byte == '$') {
    finish_command();
    sixel_.data.push_back(sixel::CarriageReturn{});
  } else if (byte == '-') {
    finish_command();
    sixel_.data.push_back(sixel::NewLine{});
  } else if (byte == ';') {
    if (pending_ == 0) {
      clear_params();
    } else if (param_index_ <= 4) {
      // The index stops at 5, one past the last slot. Digits are stored only up to index 4, so in
      // "#1;2;100;40;20;99;7" the 99 and the 7 are dropped.
      ++param_index_;
    }
  } else if (byte >= 0x3F && byte <= 0x7E) {
    const auto value = static_cast<std::uint8_t>(byte - 0x3F);
    if (pending_ == '!') {
      // An absent count wraps to the largest 32-bit value.
      sixel_.data.push_back(sixel::Repeat{static_cast<std::uint32_t>(params_[0]), value});
      finish_command();
    } else {
      // Closes an open colour or raster command first, so "#3~" stores the selection ahead of the
      // column it applies to.
      finish_command();
      sixel_.data.push_back(sixel::Data{value});
    }
  } else if (byte >= '0' && byte <= '9') {
    if (pending_ == 0) {
      clear_params();
    } else if (param_index_ <= 4) {
      constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
      const std::int64_t digit = byte - '0';
      const std::int64_t current = params_[param_index_] == kAbsent ? 0 : params_[param_index_];
      // The limit is tested before multiplying, because signed overflow would be undefined; a
      // number too large stays at kMax.
      params_[param_index_] = current > (kMax - digit) / 10 ? kMax : current * 10 + digit;
    }
  } else {
    finish_command();
  }
}

Sixel SixelBuilder::finish() {
  finish_command();
  return std::move(sixel_);
}

// A pending '!' has no branch here: a repeat that never got its data byte is dropped.
void SixelBuilder::finish_command() {
  if (pending_ == '"') {
    finish_raster_attributes();
  } else if (pending_ == '#') {
    finish_color();
  }
  clear_params();
  pending_ = 0;
}

void SixelBuilder::finish_raster_attributes() {
  sixel_.pan = params_[0] == kAbsent ? 2 : params_[0];
  sixel_.pad = params_[1] == kAbsent ? 1 : params_[1];
  // A size needs three separators, that is four fields; with fewer, only the aspect changes.
  if (param_index_ < 3) return;

  sixel_.pixel_width = static_cast<std::uint32_t>(params_[2]);
  sixel_.pixel_height = static_cast<std::uint32_t>(params_[3]);
  const auto width = static_cast<std::uint64_t>(params_[2]);
  const auto height = static_cast<std::uint64_t>(params_[3]);
  std::uint64_t area = 0;
  const bool overflows = __builtin_mul_overflow(width, height, &area);
  // On overflow, area holds the wrapped product, so the logged byte count is then not the real
  // one.
  if (overflows || area > limits::kMaxSixelRasterArea) {
    logging::error(kSixelLogTarget,
                   "Ignoring sixel data {}x{} because {} bytes either overflows or exceeds the "
                   "max allowed {}",
                   width, height, area, limits::kMaxSixelRasterArea);
    sixel_.pixel_width.reset();
    sixel_.pixel_height.reset();
    // Commands stored so far go too, while data after the raster command is stored as usual.
    sixel_.data.clear();
    return;
  }
  // The raster size is only what the program claims: the command list grows
  // with the data that actually arrives.
}

void SixelBuilder::finish_color() {
  // An absent number, -1, becomes 65535 here.
  const auto color_number = static_cast<std::uint16_t>(params_[0]);
  // Only four separators make a definition. "#1;2;3;4" has three and selects entry 1.
  if (param_index_ <= 3) {
    sixel_.data.push_back(sixel::SelectColorMapEntry{color_number});
    return;
  }
  if (static_cast<std::uint16_t>(params_[1]) == 1) {
    sixel_.data.push_back(sixel::DefineColorMapHSL{
        color_number, static_cast<std::uint16_t>(params_[2]), static_cast<std::uint8_t>(params_[3]),
        static_cast<std::uint8_t>(params_[4])});
    return;
  }
  // Absent components turn into 65535 or 255 in the casts, both above 100 percent, and so end as
  // 255.
  const RgbColor rgb = RgbColor::from_rgb(percent_to_byte(static_cast<std::uint16_t>(params_[2])),
                                          percent_to_byte(static_cast<std::uint8_t>(params_[3])),
                                          percent_to_byte(static_cast<std::uint8_t>(params_[4])));
  sixel_.data.push_back(sixel::DefineColorMapRGB{color_number, rgb});
}

}  // namespace escape_parser
