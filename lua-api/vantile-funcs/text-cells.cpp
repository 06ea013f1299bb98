// Cell widths, padding and cutting over grapheme clusters.

#include "lua-api/vantile-funcs/text-cells.h"

#include <vector>

#include "cell/unicode-width.h"

namespace lua_api::vantile_funcs {

// Measures, pads and cuts text by terminal cells instead of bytes. Both pad functions get their
// number of spaces from padding_for, which can refuse, while both truncate functions add up
// cluster widths from the end they keep and cannot fail.
std::size_t column_width(std::string_view text) { return cell::unicode_column_width(text); }

namespace {

// The spaces that bring `text` to `width` cells.
errors::Result<std::size_t> padding_for(std::string_view text, std::size_t width) {
  const std::size_t used = column_width(text);
  // The comparison keeps the unsigned subtraction from wrapping: 6 used cells and a width of 3
  // give 0.
  const std::size_t padding = used < width ? width - used : 0;
  if (padding > kMaxPadding) {
    return errors::failf("padding to {} cells exceeds the limit of {} spaces", width, kMaxPadding);
  }
  return padding;
}

}  // namespace

errors::Result<std::string> pad_right(std::string_view text, std::size_t width) {
  auto padding = padding_for(text, width);
  if (!padding) return std::unexpected(padding.error());
  std::string padded(text);
  padded.append(*padding, ' ');
  return padded;
}

errors::Result<std::string> pad_left(std::string_view text, std::size_t width) {
  auto padding = padding_for(text, width);
  if (!padding) return std::unexpected(padding.error());
  std::string padded(*padding, ' ');
  padded += text;
  return padded;
}

std::string truncate_right(std::string_view text, std::size_t max_width) {
  std::size_t used = 0;
  std::size_t kept = 0;  // bytes
  while (kept < text.size()) {
    const std::size_t length = cell::detail::next_grapheme_length(text, kept);
    const std::size_t width = cell::grapheme_column_width(text.substr(kept, length));
    // Stops for good, so a narrower cluster further on is not pulled forward.
    if (used + width > max_width) break;
    used += width;
    kept += length;
  }
  return std::string(text.substr(0, kept));
}

std::string truncate_left(std::string_view text, std::size_t max_width) {
  // The clusters are collected front to back first, then walked from the end.
  std::vector<std::string_view> clusters;
  cell::for_each_grapheme(text, [&](std::string_view cluster) { clusters.push_back(cluster); });
  std::size_t used = 0;
  std::size_t start = text.size();  // byte offset of the kept suffix
  for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) {
    const std::size_t width = cell::grapheme_column_width(*it);
    if (used + width > max_width) break;
    used += width;
    start = static_cast<std::size_t>(it->data() - text.data());
  }
  return std::string(text.substr(start));
}

}  // namespace lua_api::vantile_funcs
