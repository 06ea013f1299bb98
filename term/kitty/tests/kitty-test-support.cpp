/*
 * Builds the byte streams a kitty client sends and reads back what the terminal made of them. The
 * payload builders produce pixels or PNG data, which b64, apc and client_transmission turn into
 * commands for KittyTerminal::feed. Results are then checked through answers(), which uses a
 * marker query to find the end of the replies, or through stored_pixels and cells_showing, which
 * read the terminal's state. KittyTerminal counts in `seen` the answer bytes already handed out,
 * so each answers() call covers the commands fed since the previous one.
 */
#include "term/kitty/tests/kitty-test-support.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include "escape-parser/base64/base64.h"

namespace term::kitty_testing {

namespace {
// Fed after a test's own commands, so its answer comes last. A test must not query with id 4242
// itself, or that reply could pass for the marker's.
constexpr std::string_view kMarker = "\x1b_Ga=q,i=4242;\x1b\\";
constexpr std::string_view kMarkerAnswer = "\x1b_Gi=4242;OK\x1b\\";

// Most significant byte first, as PNG requires: 20000 (0x4E20) becomes 00 00 4E 20.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length field counts the data alone, while the CRC covers type and data; that is why both are
// joined in `body` first.
void chunk(std::vector<std::uint8_t>& out, std::string_view type,
           const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_u32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}
}  // namespace

std::string apc(std::string_view control, std::string_view payload) {
  std::string out = "\x1b_G";
  out += control;
  // An empty payload drops the separator too, leaving a command of control keys only.
  if (!payload.empty()) {
    out += ';';
    out += payload;
  }
  out += "\x1b\\";
  return out;
}

std::string b64(const std::vector<std::uint8_t>& bytes) {
  return escape_parser::base64_encode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> solid(std::uint32_t width, std::uint32_t height,
                                std::array<std::uint8_t, 4> pixel) {
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    out.insert(out.end(), pixel.begin(), pixel.end());
  }
  return out;
}

std::vector<std::uint8_t> zlib(const std::vector<std::uint8_t>& bytes) {
  // compressBound gives the worst-case size; compress then replaces `size` with the length really
  // used, to which the buffer is cut.
  uLongf size = compressBound(bytes.size());
  std::vector<std::uint8_t> out(size);
  EXPECT_EQ(compress(out.data(), &size, bytes.data(), bytes.size()), Z_OK);
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> noise(std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                                std::uint32_t seed) {
  std::vector<std::uint8_t> out(std::size_t{width} * height * channels);
  // Adding 1 gives seed 0 a nonzero start; a xorshift generator at zero would yield zeros forever.
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& byte : out) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state >> 11);
  }
  return out;
}

std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, width);
  put_u32(header, height);
  // Eight bits per sample and colour type 6 (RGBA), then default compression and filter methods
  // and no interlacing. png() depends on this layout for its rows.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", header);
  return out;
}

std::string client_transmission(std::string_view control,
                                const std::vector<std::uint8_t>& payload) {
  // A multiple of 4, so no piece splits a Base64 group. 10000 characters become pieces of 4096,
  // 4096 and 1808, marked m=1, m=1 and m=0.
  constexpr std::size_t kPiece = 4096;
  const std::string text = b64(payload);
  if (text.size() <= kPiece) return apc(control, text);
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    const bool last = at + kPiece >= text.size();
    std::string keys = at == 0 ? std::string(control) + "," : std::string();
    keys += last ? "m=0" : "m=1";
    out += apc(keys, std::string_view(text).substr(at, kPiece));
  }
  return out;
}

std::vector<std::pair<std::int64_t, std::size_t>> cells_showing(const TerminalState& terminal,
                                                                std::uint32_t id) {
  std::vector<std::pair<std::int64_t, std::size_t>> out;
  const Screen& screen = terminal.active_screen();
  for (std::int64_t row = 0; row < static_cast<std::int64_t>(screen.physical_rows()); ++row) {
    const surface::Line& line = screen.visible_line(row);
    for (std::size_t col = 0; col < line.len(); ++col) {
      const auto cell = line.get_cell(col);
      if (!cell) continue;
      const auto images = cell->attrs().images();
      if (!images) continue;
      for (const auto& tile : *images) {
        if (tile.image_id == id) {
          out.emplace_back(row, col);
          // One entry per cell even if several tiles of the image lie in it, so the list can equal
          // a rectangle().
          break;
        }
      }
    }
  }
  return out;
}

std::vector<std::pair<std::int64_t, std::size_t>> rectangle(std::int64_t row, std::size_t col,
                                                            std::size_t rows, std::size_t cols) {
  std::vector<std::pair<std::int64_t, std::size_t>> out;
  for (std::int64_t r = row; r < row + static_cast<std::int64_t>(rows); ++r) {
    for (std::size_t c = col; c < col + cols; ++c) out.emplace_back(r, c);
  }
  return out;
}

StoredPixels stored_pixels(const KittyImageState& state, std::uint32_t id) {
  const auto found = state.id_to_data.find(id);
  // An unknown id gives zero sizes and no pixels, so comparisons fail without a crash.
  if (found == state.id_to_data.end()) return {};
  auto locked = found->second->data();
  if (const auto* rgba = locked->get_if<cell::Rgba8>()) {
    return {rgba->width, rgba->height, rgba->data};
  }
  if (const auto* anim = locked->get_if<cell::AnimRgba8>()) {
    return {anim->width, anim->height, anim->frames.front()};
  }
  return {};
}

std::vector<std::uint8_t> rgb_to_rgba(const std::vector<std::uint8_t>& rgb) {
  std::vector<std::uint8_t> out;
  out.reserve(rgb.size() / 3 * 4);
  // Stops before an incomplete last pixel.
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    out.insert(out.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  }
  return out;
}

std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height,
                              const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> out = png_header(width, height);
  std::vector<std::uint8_t> raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Each PNG row starts with a filter byte, 0 for unfiltered; 64x48 pixels give 48 * 257 = 12336
    // bytes before compression.
    raw.push_back(0);
    const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * width * 4);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(width * 4));
  }
  chunk(out, "IDAT", zlib(raw));
  chunk(out, "IEND", {});
  return out;
}

KittyTerminal::KittyTerminal() { t = term::testing::make_terminal(40, 10, true, config); }

// Returns the bytes between `seen` and the marker's answer. If a 12-byte reply precedes the
// 14-byte marker answer in a new terminal, 26 bytes arrive, the first 12 are returned and `seen`
// becomes 26.
std::string KittyTerminal::answers() {
  feed(kMarker);
  std::string all = t.answers->wait_for(seen + kMarkerAnswer.size());
  // Earlier replies can fill the first wait's byte count before the marker's answer is complete,
  // so this asks for more, up to 50 times.
  for (int i = 0; i < 50 && !std::string_view(all).ends_with(kMarkerAnswer); ++i) {
    all = t.answers->wait_for(all.size() + 1);
  }
  EXPECT_TRUE(std::string_view(all).ends_with(kMarkerAnswer)) << all;
  std::string fresh = all.substr(seen, all.size() - seen - kMarkerAnswer.size());
  seen = all.size();
  return fresh;
}

std::vector<std::uint8_t> KittyTerminal::pixels(std::uint32_t id) {
  auto found = kitty().id_to_data.find(id);
  if (found == kitty().id_to_data.end()) return {};
  auto locked = found->second->data();
  if (const auto* rgba = locked->get_if<cell::Rgba8>()) return rgba->data;
  if (const auto* anim = locked->get_if<cell::AnimRgba8>()) return anim->frames.front();
  return {};
}

std::size_t KittyTerminal::tiles_in_row(std::int64_t row, std::uint32_t id) {
  std::size_t count = 0;
  // 40 is the width given to make_terminal in the constructor; the two must change together.
  for (std::size_t x = 0; x < 40; ++x) {
    auto images = t.cell_attrs(x, row).images();
    if (!images) continue;
    for (const auto& tile : *images) {
      // Counts tiles, so a cell with two tiles of the image adds two, where cells_showing lists it
      // once.
      if (tile.image_id == id) ++count;
    }
  }
  return count;
}

}  // namespace term::kitty_testing
