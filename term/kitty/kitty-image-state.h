#pragma once

// The terminal's kitty graphics store: chunks of a transmission in progress,
// images by id and number, where each placement lies, and the memory the
// stored images take.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "cell/image-data.h"
#include "escape-parser/kitty/kitty-image.h"
#include "term/images/image-attach.h"

namespace term {

namespace kitty_limits {
// Decoded pixels of one transmission (width x height x 4).
inline constexpr std::uint64_t kMaxImageBytes = 100'000'000;
// Stored images before unplaced ones are pruned; also the cap on one image's frames.
inline constexpr std::size_t kMaxStoredBytes = 320 * 1024 * 1024;
// Payload text of one chunked transmission.
inline constexpr std::size_t kMaxAccumulatedPayload = std::size_t{128} * 1024 * 1024;
// Output of one zlib inflation.
inline constexpr std::size_t kMaxInflatedBytes = 100'000'000;
}  // namespace kitty_limits

using KittyPlacementKey = std::pair<std::uint32_t, std::optional<std::uint32_t>>;

struct KittyImageState {
  std::vector<escape_parser::KittyImage> accumulator;
  // Payload text received for `accumulator`.
  std::size_t accumulated_payload = 0;
  // Whether every chunk so far was decoded into the first chunk's bytes (the
  // later chunks then hold no data), so that a large transmission is held
  // once, decoded, instead of as text and again when joined.
  bool accumulator_joined = false;
  std::map<std::uint32_t, std::uint32_t> number_to_id;
  std::map<std::uint32_t, cell::SharedImageData> id_to_data;
  std::map<KittyPlacementKey, PlacementInfo> placements;
  std::size_t used_memory = 0;
  std::uint32_t max_image_id = 0;
};

}  // namespace term
