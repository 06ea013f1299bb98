// Feeds arbitrary output to a whole terminal, as a pane's reader would: the
// size and a few options come from the input, the bytes arrive in pieces the input chooses,
// and the marker "\xFF\xFFR" followed by two bytes resizes the terminal in
// mid-stream. After every piece the fuzzer reads back what an owner reads
// (the visible text, every line of the scrollback, the semantic zones) and
// stops when the cursor is off the screen.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "term/terminal/terminal-configuration.h"
#include "term/terminal/terminal.h"

namespace {

// Options from one byte of the input; a short scrollback keeps each run
// quick and still lets lines leave it.
class FuzzConfiguration : public term::TerminalConfiguration {
 public:
  explicit FuzzConfiguration(std::uint8_t bits) : bits_(bits) {}
  std::size_t scrollback_lines() const override { return (bits_ & 0x1F) * 4u; }
  bool normalize_output_to_unicode_nfc() const override { return (bits_ & 0x20) != 0; }
  bool enable_title_reporting() const override { return (bits_ & 0x40) != 0; }
  bool enable_checksum_rectangular_area() const override { return (bits_ & 0x40) != 0; }
  bool enable_kitty_keyboard() const override { return (bits_ & 0x80) != 0; }

 private:
  std::uint8_t bits_;
};

constexpr std::string_view kResize = "\xFF\xFFR";

// Small screens find the edge cases; the bound keeps one input quick.
std::size_t cols_from(std::uint8_t b) { return 1 + b % 132; }
std::size_t rows_from(std::uint8_t b) { return 1 + b % 60; }

[[noreturn]] void fail(const char* what, std::size_t a, std::size_t b) {
  std::fprintf(stderr, "terminal fuzzer: %s (%zu, %zu)\n", what, a, b);
  std::abort();
}

void read_back(term::Terminal& terminal) {
  const term::Screen& screen = terminal.active_screen();
  const std::size_t cols = screen.physical_cols();
  const std::size_t rows = screen.physical_rows();
  const term::CursorPosition& cursor = terminal.cursor_pos();
  if (cursor.x > cols) fail("cursor column beyond the screen", cursor.x, cols);
  if (cursor.y < 0 || static_cast<std::size_t>(cursor.y) >= rows) {
    fail("cursor row outside the screen", static_cast<std::size_t>(cursor.y), rows);
  }
  if (screen.line_count() < rows) fail("fewer lines than rows", screen.line_count(), rows);
  for (term::PhysRowIndex row = 0; row < screen.line_count(); ++row) {
    const surface::Line& line = screen.line(row);
    (void)line.as_str();
  }
  (void)terminal.visible_text();
  (void)terminal.get_semantic_zones();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  term::TerminalSize first;
  first.cols = cols_from(data[0]);
  first.rows = rows_from(data[1]);
  first.pixel_width = first.cols * 8;
  first.pixel_height = first.rows * 16;
  // The third byte chooses the piece sizes, the fourth the options; the
  // rest is the output.
  const std::uint8_t seed = data[2];
  auto config = std::make_shared<FuzzConfiguration>(data[3]);
  std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);

  auto created =
      term::Terminal::create(first, std::move(config), "Corvane", "fuzz", term::discarding_sink());
  if (!created) fail("the terminal was not created", 0, 0);
  term::Terminal& terminal = **created;

  std::uint32_t state = seed * 2654435761u + 1;
  while (!bytes.empty()) {
    const std::size_t marker = bytes.find(kResize);
    std::string_view segment = bytes.substr(0, marker);
    bytes.remove_prefix(segment.size());
    while (!segment.empty()) {
      state = state * 1103515245u + 12345u;
      const std::size_t n = seed % 4 == 0 ? segment.size() : 1 + (state >> 16) % (seed % 64 + 1);
      terminal.advance_bytes(segment.substr(0, n));
      segment.remove_prefix(std::min(n, segment.size()));
      read_back(terminal);
    }
    if (bytes.size() >= kResize.size() + 2) {
      term::TerminalSize next;
      next.cols = cols_from(static_cast<std::uint8_t>(bytes[kResize.size()]));
      next.rows = rows_from(static_cast<std::uint8_t>(bytes[kResize.size() + 1]));
      next.pixel_width = next.cols * 8;
      next.pixel_height = next.rows * 16;
      terminal.resize(next);
      read_back(terminal);
      bytes.remove_prefix(kResize.size() + 2);
    } else {
      bytes = {};
    }
  }
  return 0;
}
