#pragma once

// Kitty command streams for terminal tests: APC framing, payloads, a small
// PNG writer and a way to read exactly what the terminal answered.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "term/terminal/tests/test-support.h"

namespace term::kitty_testing {

class KittyConfig : public term::testing::TestConfig {
 public:
  bool kitty = true;
  bool enable_kitty_graphics() const override { return kitty; }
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

// A 40x10 terminal with cells of 10x20 pixels and kitty graphics enabled.
struct KittyTerminal {
  std::shared_ptr<KittyConfig> config = std::make_shared<KittyConfig>();
  term::testing::TestTerminal t;
  std::size_t seen = 0;

  KittyTerminal();
  TerminalState& state() { return *t.terminal; }
  KittyImageState& kitty() { return t.terminal->kitty_img_state; }
  void feed(std::string_view bytes) { t.feed(bytes); }
  // What the terminal answered since the last call.
  std::string answers();
  // The pixels stored under the id (first frame).
  std::vector<std::uint8_t> pixels(std::uint32_t id);
  // Cells of the visible row that show tiles of the image.
  std::size_t tiles_in_row(std::int64_t row, std::uint32_t id);
};

}  // namespace term::kitty_testing
