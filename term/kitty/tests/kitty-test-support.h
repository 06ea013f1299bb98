#pragma once

// Kitty command streams for terminal tests: APC framing, payloads, a small
// PNG writer and a way to read exactly what the terminal answered.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/terminal/tests/test-support.h"

namespace term::kitty_testing {

class KittyConfig : public term::testing::TestConfig {
 public:
  bool kitty = true;
  bool enable_kitty_graphics() const override { return kitty; }
  // When set, the user's temporary directory in place of TMPDIR.
  std::optional<std::string> temporary_dir;
  std::optional<std::string> temporary_directory() const override {
    return temporary_dir ? temporary_dir : TestConfig::temporary_directory();
  }
};

// ESC _ G control ; payload ESC backslash.
std::string apc(std::string_view control, std::string_view payload = {});
std::string b64(const std::vector<std::uint8_t>& bytes);
// width x height RGBA pixels, every one `pixel` (R, G, B, A).
std::vector<std::uint8_t> solid(std::uint32_t width, std::uint32_t height,
                                std::array<std::uint8_t, 4> pixel);
std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height,
                              const std::vector<std::uint8_t>& rgba);
std::vector<std::uint8_t> zlib(const std::vector<std::uint8_t>& bytes);

// width x height pixels of `channels` bytes each, pseudo-random from `seed`
// so that they do not compress.
std::vector<std::uint8_t> noise(std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                                std::uint32_t seed);
// A PNG signature and header only, claiming the given size.
std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height);
// What a client sends for one transmission: the payload's Base64 cut into
// pieces of at most 4096 bytes, the first carrying `control`, each ending
// with m=1 except the last (m=0). A payload that fits in one piece is sent
// as one command without m.
std::string client_transmission(std::string_view control, const std::vector<std::uint8_t>& payload);

// (visible row, column) of every cell that shows a tile of the image.
std::vector<std::pair<std::int64_t, std::size_t>> cells_showing(const TerminalState& terminal,
                                                                std::uint32_t id);
// The cells of a rectangle, in the order `cells_showing` lists them.
std::vector<std::pair<std::int64_t, std::size_t>> rectangle(std::int64_t row, std::size_t col,
                                                            std::size_t rows, std::size_t cols);
// The pixels of the first frame of a stored image, with its size.
struct StoredPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};
StoredPixels stored_pixels(const KittyImageState& state, std::uint32_t id);
// RGB to RGBA with opaque alpha.
std::vector<std::uint8_t> rgb_to_rgba(const std::vector<std::uint8_t>& rgb);

// A 40x10 terminal with cells of 10x20 pixels and kitty graphics enabled.
struct KittyTerminal {
  std::shared_ptr<KittyConfig> config = std::make_shared<KittyConfig>();
  term::testing::TestTerminal t;
  std::size_t seen = 0;

  KittyTerminal();
  TerminalState& state() { return *t.terminal; }
  KittyImageState& kitty() { return t.terminal->kitty.state(); }
  void feed(std::string_view bytes) { t.feed(bytes); }
  // What the terminal answered since the last call.
  std::string answers();
  // The pixels stored under the id (first frame).
  std::vector<std::uint8_t> pixels(std::uint32_t id);
  // Cells of the visible row that show tiles of the image.
  std::size_t tiles_in_row(std::int64_t row, std::uint32_t id);
};

}  // namespace term::kitty_testing
