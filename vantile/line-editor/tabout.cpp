/*
 * Writes a text table with aligned columns in two passes: the first measures each header and cell
 * to find the column widths, the second writes them padded to those widths. Widths are terminal
 * columns, not bytes, so accented and wide characters line up. A failed write ends the work at
 * once with an error, leaving what was already written in the stream.
 */
#include "vantile/line-editor/tabout.h"

#include <algorithm>
#include <string_view>

#include <utf8proc.h>

#include "vantile/line-editor/grapheme.h"

namespace vantile {
namespace {

// Display width in terminal columns, cluster by cluster.
// TODO(cell): switch to cell::unicode_column_width once the cell library
// offers it; this stand-in uses the character widths of utf8proc and is the
// only place that measures text here.
std::size_t display_width(std::string_view text) {
  // Printable ASCII, the text of nearly every cell: one column a byte, each
  // byte a cluster of its own.
  if (std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; })) return text.size();
  std::vector<std::size_t> boundaries = grapheme_boundaries(text);
  std::size_t width = 0;
  // The boundaries include the text's end, so each neighbouring pair encloses one cluster.
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
    std::string_view cluster = text.substr(boundaries[i], boundaries[i + 1] - boundaries[i]);
    utf8proc_int32_t first = 0;
    auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(cluster.data()),
                                   static_cast<utf8proc_ssize_t>(cluster.size()), &first);
    if (length <= 0) {
      width += 1;  // a stray byte shows as one replacement character
      continue;
    }
    // The first code point sets the width of the cluster; combining marks after it add nothing, so
    // an "e" with a separate accent counts 1.
    int cluster_width = utf8proc_charwidth(first);
    // An emoji presentation selector widens the cluster.
    if (cluster.find("\xEF\xB8\x8F") != std::string_view::npos) cluster_width = 2;
    width += static_cast<std::size_t>(std::clamp(cluster_width, 0, 2));
  }
  return width;
}

bool write(std::ostream& output, std::string_view text) {
  output.write(text.data(), static_cast<std::streamsize>(text.size()));
  // A stream keeps its failed state, so testing it after each write also catches earlier failures.
  return static_cast<bool>(output);
}

// Writes the padding in chunks of at most kSpaces, which avoids building a string; a count of zero
// succeeds without writing.
bool write_spaces(std::ostream& output, std::size_t count) {
  static constexpr std::string_view kSpaces = "                                ";
  while (count > 0) {
    std::size_t now = std::min(count, kSpaces.size());
    if (!write(output, kSpaces.substr(0, now))) return false;
    count -= now;
  }
  return true;
}

bool write_fitted(std::ostream& output, std::string_view text, std::size_t width, Alignment alignment) {
  std::size_t used = display_width(text);
  // Text wider than the column is written whole; the test keeps the unsigned difference from
  // wrapping.
  std::size_t pad = width > used ? width - used : 0;
  // For a padding of 3, Right puts 3 before, Center 1 before and 2 after, Left all 3 after.
  std::size_t before = alignment == Alignment::Right    ? pad
                       : alignment == Alignment::Center ? pad / 2
                                                        : 0;
  return write_spaces(output, before) && write(output, text) && write_spaces(output, pad - before);
}

ToolkitError write_failed() {
  return ToolkitError(IoError::with_message("failed to write the table to its output"));
}

}  // namespace

ToolkitResult<void> tabulate_output(std::span<const Column> columns,
                                    std::span<const std::vector<std::string>> rows,
                                    std::ostream& output) {
  // Becomes as long as the longest of the header and the rows, so widths[i] exists for each cell
  // written below. Columns "id" and "name" with the row "7", "ab", "x" give 2, 4, 1.
  std::vector<std::size_t> widths;
  widths.reserve(columns.size());
  for (const Column& column : columns) widths.push_back(display_width(column.name));
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      std::size_t width = display_width(row[i]);
      if (i < widths.size()) {
        widths[i] = std::max(widths[i], width);
      } else {
        // Cells are visited from left to right, so a new width always lands at index i.
        widths.push_back(width);
      }
    }
  }

  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0 && !write(output, " ")) return std::unexpected(write_failed());
    if (!write_fitted(output, columns[i].name, widths[i], columns[i].alignment)) {
      return std::unexpected(write_failed());
    }
  }
  if (!write(output, "\n")) return std::unexpected(write_failed());

  for (const auto& row : rows) {
    // A short row ends after its own cells, with no padding for the missing columns.
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Cells beyond the declared columns have no alignment of their own and go left.
      Alignment alignment = i < columns.size() ? columns[i].alignment : Alignment::Left;
      if (i > 0 && !write(output, " ")) return std::unexpected(write_failed());
      if (!write_fitted(output, row[i], widths[i], alignment)) return std::unexpected(write_failed());
    }
    if (!write(output, "\n")) return std::unexpected(write_failed());
  }
  return {};
}

}  // namespace vantile
