/*
 * Walks the bytes once, collecting printable ones in a pending text that is cut into graphemes at
 * each escape, control byte or end of input. A grapheme takes the pen as it is at that moment, so
 * pending text must be flushed before apply_sgr() changes the pen. The pen carries over from row
 * to row.
 */
#pragma once

// Test-only reader of captured program output: splits it into rows at line
// feeds, drops carriage returns and escape sequences, and keeps the few SGR
// colours and styles that ls and git use so the rows carry attributes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cell/cell-attributes.h"
#include "cell/unicode-width.h"

namespace surface::testing {

struct StyledGrapheme {
  std::string text;
  cell::CellAttributes attrs;
};

using StyledRow = std::vector<StyledGrapheme>;

// An empty parameter counts as 0: "" resets the pen, and "1;;31" is read as 1, 0, 31, which ends
// up red without bold.
inline void apply_sgr(std::string_view params, cell::CellAttributes& pen) {
  std::vector<int> values;
  int value = 0;
  bool any = false;
  for (char ch : params) {
    if (ch >= '0' && ch <= '9') {
      value = value * 10 + (ch - '0');
      any = true;
    } else if (ch == ';') {
      values.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  values.push_back(any ? value : 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) {
      pen = cell::CellAttributes();
    } else if (v == 1) {
      pen.set_intensity(cell::Intensity::Bold);
    } else if (v == 22) {
      pen.set_intensity(cell::Intensity::Normal);
    } else if (v >= 30 && v <= 37) {
      pen.set_foreground(cell::ColorAttribute::palette(static_cast<std::uint8_t>(v - 30)));
    } else if (v >= 90 && v <= 97) {
      // The bright colours follow the eight normal ones in the palette, so 91 becomes 9.
      pen.set_foreground(cell::ColorAttribute::palette(static_cast<std::uint8_t>(v - 90 + 8)));
    } else if (v == 39) {
      pen.set_foreground(cell::ColorAttribute::default_color());
    } else if (v >= 40 && v <= 47) {
      pen.set_background(cell::ColorAttribute::palette(static_cast<std::uint8_t>(v - 40)));
    } else if (v == 49) {
      pen.set_background(cell::ColorAttribute::default_color());
    } else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      const auto index = cell::ColorAttribute::palette(static_cast<std::uint8_t>(values[i + 2]));
      v == 38 ? pen.set_foreground(index) : pen.set_background(index);
      // Skips the 5 and the index, or the last number of "38;5;1" would be taken for bold.
      i += 2;
    }
  }
}

inline std::vector<StyledRow> split_program_output(std::string_view bytes) {
  std::vector<StyledRow> rows(1);
  cell::CellAttributes pen;
  std::string text;
  auto flush_text = [&] {
    cell::for_each_grapheme(text, [&](std::string_view g) {
      rows.back().push_back({std::string(g), pen});
    });
    text.clear();
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const char ch = bytes[i];
    if (ch == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      flush_text();
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      if (end < bytes.size() && bytes[end] == 'm') apply_sgr(bytes.substr(i + 2, end - i - 2), pen);
      // Only sequences ending in m have an effect. One that never ends leaves end at the size of
      // the input, so the rest is dropped and the loop stops.
      i = end + 1;
    } else if (ch == '\x1b') {
      flush_text();
      i += 2;
    } else if (ch == '\n') {
      flush_text();
      rows.emplace_back();
      ++i;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      // The unsigned comparison keeps UTF-8 bytes, negative where char is signed, out of this
      // branch.
      flush_text();
      ++i;
    } else {
      text += ch;
      ++i;
    }
  }
  flush_text();
  // A final line feed opens a row that gets no text: "a\n" gives one row, "a\n\n" two, and empty
  // input none.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace surface::testing
