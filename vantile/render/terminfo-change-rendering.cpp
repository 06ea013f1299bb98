// How each kind of surface change becomes escape output.

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "escape-parser/csi/csi.h"
#include "escape-parser/esc/esc.h"
#include "escape-parser/osc/osc.h"
#include "vantile/render/render-text.h"
#include "vantile/render/terminfo-renderer.h"

namespace vantile {
namespace {

namespace csi = escape_parser::csi;
namespace osc = escape_parser::osc;
using surface::AxisPosition;
using surface::Change;

std::uint32_t saturate_u32(std::uint64_t value) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// Capability parameters and image dimensions are signed 32-bit numbers, so larger values stop at
// 2147483647 instead of turning negative.
std::int32_t saturate_to_i32(std::uint64_t value) {
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// Adding one before negating keeps the lowest int64 in range, where a plain -v would overflow. For
// -5 this is -(-4) + 1 = 5.
std::uint64_t magnitude(std::int64_t v) {
  return v >= 0 ? static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(-(v + 1)) + 1;
}

std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// The distance `e` back from the end of `count` cells (0 names the last).
std::uint32_t from_end(std::size_t count, std::uint64_t e) {
  // With 80 cells, 0 gives 79 and 100 gives 0. The largest value is passed on without the + 1,
  // which would wrap it to 0 and yield the full count instead of cell 0.
  return saturate_u32(saturating_sub(count, e == std::numeric_limits<std::uint64_t>::max()
                                                ? e
                                                : e + 1));
}

escape_parser::EscCode line_size_code(surface::LineAttribute attribute) {
  using escape_parser::EscCode;
  switch (attribute) {
    case surface::LineAttribute::DoubleHeightTopHalfLine:
      return EscCode::DecDoubleHeightTopHalfLine;
    case surface::LineAttribute::DoubleHeightBottomHalfLine:
      return EscCode::DecDoubleHeightBottomHalfLine;
    case surface::LineAttribute::DoubleWidthLine:
      return EscCode::DecDoubleWidthLine;
    // Leaves the switch for the return below it, which also answers for a value outside the
    // enumeration.
    case surface::LineAttribute::SingleWidthLine:
      break;
  }
  return EscCode::DecSingleWidthLine;
}

// Large clears go out in pieces of this size rather than one huge buffer.
constexpr std::size_t kClearChunk = 64 * 1024;

}  // namespace

// Attribute changes are only collected while the loop runs, and are written when text or a clear
// needs them or at the end. A failure returns at once, without the final attributes and without a
// flush.
ToolkitResult<void> TerminfoRenderer::render_to(std::span<const Change> changes,
                                                RenderTarget& target) {
  for (const Change& change : changes) {
    if (auto r = render_change(change, target); !r) return r;
  }
  // Attributes set after the last text would otherwise stay unwritten, and the terminal would keep
  // the old ones.
  if (auto r = apply_pending_attributes(target); !r) return r;
  if (auto r = target.flush(); !r) return std::unexpected(ToolkitError(r.error()));
  return {};
}

ToolkitResult<void> TerminfoRenderer::render_change(const Change& change, RenderTarget& target) {
  return std::visit(
      [&](const auto& c) -> ToolkitResult<void> {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, Change::Attribute>) {
          // A single attribute change builds on what is already pending, or else on the attributes
          // in force. Several in a row thus add up in pending_ before anything is written, while
          // AllAttributes below replaces the whole set.
          if (!pending_) pending_ = current_;
          c.change.apply_to(*pending_);
          return {};
        } else if constexpr (std::is_same_v<T, Change::AllAttributes>) {
          pending_ = c.attributes;
          return {};
        } else if constexpr (std::is_same_v<T, Change::Text>) {
          // Must come before the text, which would otherwise appear with the previous attributes.
          if (auto r = apply_pending_attributes(target); !r) return r;
          return write_fixed(target, c.text);
        } else if constexpr (std::is_same_v<T, Change::ClearScreen>) {
          return clear_screen(target, c.color);
        } else if constexpr (std::is_same_v<T, Change::ClearLine>) {
          if (auto r = apply_clear_pen(target, c.color); !r) return r;
          return write_fixed(target, "\x1b[2K");
        } else if constexpr (std::is_same_v<T, Change::ClearToEndOfLine>) {
          if (auto r = apply_clear_pen(target, c.color); !r) return r;
          // The outcome has three forms: an error, true when the description has the capability
          // and it was written, and false when it lacks it. Only false leads to the fixed
          // sequence.
          auto wrote = write_if_present(target, "clr_eol");
          if (!wrote) return std::unexpected(std::move(wrote.error()));
          return *wrote ? ToolkitResult<void>() : write_fixed(target, "\x1b[K");
        } else if constexpr (std::is_same_v<T, Change::ClearToEndOfScreen>) {
          if (auto r = apply_clear_pen(target, c.color); !r) return r;
          auto wrote = write_if_present(target, "clr_eos");
          if (!wrote) return std::unexpected(std::move(wrote.error()));
          return *wrote ? ToolkitResult<void>() : write_fixed(target, "\x1b[J");
        } else if constexpr (std::is_same_v<T, Change::CursorPosition>) {
          return cursor_position(target, c);
        } else if constexpr (std::is_same_v<T, Change::CursorColor>) {
          // Accepted without any output, so a stream that contains cursor colours still renders.
          return {};
        } else if constexpr (std::is_same_v<T, Change::CursorShape>) {
          return cursor_shape(target, c.shape);
        } else if constexpr (std::is_same_v<T, Change::CursorVisibility>) {
          // There is no fixed sequence to fall back on: a terminal without the capability keeps
          // its cursor as it is, and the call still succeeds.
          auto wrote = write_if_present(target, c.visibility == surface::CursorVisibility::Hidden
                                                    ? "cursor_invisible"
                                                    : "cursor_normal");
          if (!wrote) return std::unexpected(std::move(wrote.error()));
          return {};
        } else if constexpr (std::is_same_v<T, Change::Image>) {
          return image(target, c.image);
        } else if constexpr (std::is_same_v<T, Change::ScrollRegionUp>) {
          return scroll_region(target, c.first_row, c.region_size, c.scroll_count, true);
        } else if constexpr (std::is_same_v<T, Change::ScrollRegionDown>) {
          return scroll_region(target, c.first_row, c.region_size, c.scroll_count, false);
        } else if constexpr (std::is_same_v<T, Change::Title>) {
          const osc::OperatingSystemCommand title(
              osc::OperatingSystemCommand::SetWindowTitle{without_control_characters(c.title)});
          return write_fixed(target, title.to_string());
        } else {
          // A new kind of change added to the variant stops the build here instead of being
          // rendered as a line attribute.
          static_assert(std::is_same_v<T, Change::LineAttribute>);
          return write_fixed(target, escape_parser::Esc(line_size_code(c.attribute)).to_string());
        }
      },
      change.value);
}

// A clear paints with the default attributes and the clear's background;
// whatever attribute change was still pending is dropped.
ToolkitResult<void> TerminfoRenderer::apply_clear_pen(RenderTarget& target,
                                                      const cell::ColorAttribute& color) {
  cell::CellAttributes pen;
  pen.set_background(color);
  ToolkitResult<void> r;
  // When the pen is already in force nothing is written, which keeps repeated clears short.
  if (!(current_ == pen)) {
    pending_ = std::move(pen);
    r = apply_pending_attributes(target);
  }
  // Runs on every path, so a bold that was set but not yet used before a clear does not reach the
  // text after it.
  pending_.reset();
  return r;
}

ToolkitResult<void> TerminfoRenderer::clear_screen(RenderTarget& target,
                                                   const cell::ColorAttribute& color) {
  if (auto r = apply_clear_pen(target, color); !r) return r;
  // The pen has just been applied, so this asks about the clear's own background. A default
  // background needs no background colour erase, since a plain erase already gives that colour.
  if (current_.background().is_default() || capabilities_.bce()) {
    auto wrote = write_if_present(target, "clear_screen");
    if (!wrote) return std::unexpected(std::move(wrote.error()));
    if (*wrote) return {};
    // The 2J sequence erases without moving the cursor, so it is sent home separately. The
    // clear_screen capability does both.
    if (auto r = move_cursor_to(target, 0, 0); !r) return r;
    return write_fixed(target, "\x1b[2J");
  }
  // Without background colour erase the terminal would clear to its default
  // background, so the screen is painted with spaces instead.
  auto size = target.size_in_cells();
  if (!size) return std::unexpected(std::move(size.error()));
  if (auto r = move_cursor_to(target, 0, 0); !r) return r;
  std::size_t left = size->columns;
  // The test by division finds an overflow of columns times rows before it can happen; an 80 by 24
  // screen gives 1920. With no rows the product is 0 and no spaces are written.
  if (size->rows != 0 && left > std::numeric_limits<std::size_t>::max() / size->rows) {
    left = std::numeric_limits<std::size_t>::max();
  } else {
    left *= size->rows;
  }
  // The buffer is never larger than the screen needs. For 200000 cells the loop writes three
  // pieces of 65536 and a last one of 3392.
  const std::string spaces(std::min(left, kClearChunk), ' ');
  while (left > 0) {
    const std::size_t n = std::min(left, spaces.size());
    if (auto r = write_fixed(target, std::string_view(spaces).substr(0, n)); !r) return r;
    left -= n;
  }
  return {};
}

// The sign picks the direction and the count is always positive; zero takes the upward branch with
// a count of 0.
ToolkitResult<void> TerminfoRenderer::vertical_move(RenderTarget& target, std::int64_t v) {
  if (v > 0) return move_down(target, saturate_u32(magnitude(v)));
  return move_up(target, saturate_u32(magnitude(v)));
}

ToolkitResult<void> TerminfoRenderer::horizontal_move(RenderTarget& target, std::int64_t h) {
  if (h > 0) return move_right(target, saturate_u32(magnitude(h)));
  return move_left(target, saturate_u32(magnitude(h)));
}

// Picks the cheapest form that fits the two axes, and asks the target for its size only when no
// earlier branch has returned. Later branches rely on that order: the last one is reached only
// when neither axis is relative.
ToolkitResult<void> TerminfoRenderer::cursor_position(RenderTarget& target,
                                                      const Change::CursorPosition& position) {
  using K = AxisPosition::Kind;
  const AxisPosition& x = position.x;
  const AxisPosition& y = position.y;

  if (x.kind == K::Relative && y.kind == K::Relative) {
    if (x.offset == 0 && y.offset == 0) return {};
    if (auto r = vertical_move(target, y.offset); !r) return r;
    return horizontal_move(target, x.offset);
  }
  // A line feed scrolls when the cursor is on the bottom row, where a cursor-down movement would
  // just stop. This test must stay ahead of the general form for the same pair of kinds below.
  if (x.kind == K::Absolute && y.kind == K::Relative && x.value == 0 && y.offset == 1) {
    return write_fixed(target, "\r\n");
  }
  if (x.kind == K::Absolute && y.kind == K::Absolute) {
    return move_cursor_to(target, saturate_u32(x.value), saturate_u32(y.value));
  }

  if (x.kind == K::Absolute && y.kind == K::Relative) {
    if (auto r = vertical_move(target, y.offset); !r) return r;
    // The current column is not known here, so the carriage return makes it 0 and the move right
    // then lands on the wanted column.
    if (auto r = write_fixed(target, "\r"); !r) return r;
    return move_right(target, saturate_u32(x.value));
  }

  // Every other form counts from the end or from the top: it needs the size.
  auto size = target.size_in_cells();
  if (!size) return std::unexpected(std::move(size.error()));
  const std::size_t columns = size->columns;
  const std::size_t rows = size->rows;
  // Meant for an axis that is absolute or counted from the end: with 80 columns, 0 from the end
  // gives column 79. The branches below call it, and row, only for such an axis.
  auto column = [&] {
    return x.kind == K::Absolute ? saturate_u32(x.value) : from_end(columns, x.value);
  };
  auto row = [&] { return y.kind == K::Absolute ? saturate_u32(y.value) : from_end(rows, y.value); };

  // The column has to be kept but is not known, which rules out absolute addressing. Moving up by
  // the full height stops at the top whatever the row was. For the last of 24 rows that is 24 up
  // and 23 down.
  if (x.kind == K::Relative) {
    // Up to the top row, then down to the wanted one.
    if (auto r = move_up(target, saturate_u32(rows)); !r) return r;
    if (auto r = move_down(target, row()); !r) return r;
    return horizontal_move(target, x.offset);
  }
  // Only a column counted from the end gets here, as the absolute one with a relative row has
  // returned above.
  if (y.kind == K::Relative) {
    if (auto r = vertical_move(target, y.offset); !r) return r;
    if (auto r = write_fixed(target, "\r"); !r) return r;
    return move_right(target, column());
  }
  return move_cursor_to(target, column(), row());
}

ToolkitResult<void> TerminfoRenderer::cursor_shape(RenderTarget& target,
                                                   surface::CursorShape shape) {
  if (shape == surface::CursorShape::Default) {
    // Both capabilities are tried, one after the other, and either may be absent without an error.
    auto wrote = write_if_present(target, "cursor_normal");
    if (!wrote) return std::unexpected(std::move(wrote.error()));
    wrote = write_if_present(target, "Se");
    if (!wrote) return std::unexpected(std::move(wrote.error()));
    return {};
  }
  // The enumerator's own number is sent as the parameter, so renumbering CursorShape would change
  // the shape the terminal shows.
  auto wrote = write_if_present(target, "Ss", {static_cast<std::int32_t>(shape)});
  if (!wrote) return std::unexpected(std::move(wrote.error()));
  return {};
}

ToolkitResult<void> TerminfoRenderer::image_placeholder(RenderTarget& target, std::size_t width,
                                                        std::size_t height) {
  const std::string row(width, ' ');
  const std::uint32_t w = saturate_u32(width);
  for (std::size_t i = 0; i < height; ++i) {
    if (auto r = write_fixed(target, row); !r) return r;
    // The last row gets no newline. After the others the line feed only goes down, so the cursor
    // is moved back by the width to start the next row under the first.
    if (i + 1 < height) {
      if (auto r = write_fixed(target, "\n"); !r) return r;
      if (auto r = move_left(target, w); !r) return r;
    }
  }
  // The full height: the cursor ends one row above the placeholder, which
  // is where the following positioning of a surface expects it.
  return move_up(target, saturate_u32(height));
}

ToolkitResult<void> TerminfoRenderer::image(RenderTarget& target, const surface::Image& image) {
  const bool whole_image = image.top_left == cell::TextureCoordinate(0.0f, 0.0f) &&
                           image.bottom_right == cell::TextureCoordinate(1.0f, 1.0f);
  // The file is sent whole, so a cropped part of an image cannot be shown this way and gets blank
  // cells of the same size instead.
  if (!capabilities_.iterm2_image() || !whole_image || !image.image) {
    return image_placeholder(target, image.width, image.height);
  }
  std::vector<std::uint8_t> bytes;
  {
    // The pointers from get_if refer into this object, so it must live until the bytes have been
    // taken out. They are copied or read into a vector declared outside the block for use after
    // it.
    auto data = image.image->data();
    if (const auto* file = data->get_if<cell::EncodedFile>()) {
      bytes = file->data;
    } else if (const auto* blob = data->get_if<cell::EncodedBlob>()) {
      auto read = blob->lease.get_data();
      if (!read) return std::unexpected(ToolkitError(read.error()));
      bytes = std::move(*read);
    } else {
      // Decoded pixels have no file form to send.
      return image_placeholder(target, image.width, image.height);
    }
  }
  osc::ITermFileData file;
  // Has to be read before the bytes are moved into file.data below.
  file.size = bytes.size();
  file.width = osc::ITermImageDimension::Cells{saturate_to_i32(image.width)};
  file.height = osc::ITermImageDimension::Cells{saturate_to_i32(image.height)};
  file.preserve_aspect_ratio = true;
  file.inline_ = true;
  file.do_not_move_cursor = false;
  file.data = std::move(bytes);
  const osc::OperatingSystemCommand command(osc::OperatingSystemCommand::ITermProprietary{
      osc::ITermProprietary(osc::ITermProprietary::File{std::move(file)})});
  return write_fixed(target, command.to_string());
}

ToolkitResult<void> TerminfoRenderer::scroll_region(RenderTarget& target, std::size_t first_row,
                                                    std::size_t region_size,
                                                    std::size_t scroll_count, bool up) {
  const auto region = capability("change_scroll_region");
  // The empty region is turned away before region_size - 1, which would wrap around for 0. A
  // terminal that cannot set a scroll region gets no output, and that counts as success.
  if (region_size == 0 || !region) return {};
  // The last row is inclusive: a region of 5 rows from row 2 ends at row 6.
  const std::uint64_t last_row = static_cast<std::uint64_t>(first_row) + (region_size - 1);
  if (auto r = write_capability(target, "change_scroll_region", *region,
                                {saturate_to_i32(first_row), saturate_to_i32(last_row)});
      !r) {
    return r;
  }
  // The region has already been set at this point, even when there is nothing to scroll.
  if (scroll_count == 0) return {};
  const std::int32_t count = saturate_to_i32(scroll_count);
  // One capability that takes the count is preferred; the steps below serve terminals that lack
  // it.
  auto wrote = write_if_present(target, up ? "parm_index" : "parm_rindex", {count});
  if (!wrote) return std::unexpected(std::move(wrote.error()));
  if (*wrote) return {};
  const std::string_view one_line = up ? "scroll_forward" : "scroll_reverse";
  const auto step = capability(one_line);
  const auto address = capability("cursor_address");
  if (!step || !address) return {};
  // A single-line scroll takes effect only at the edge of the region, so the cursor goes to the
  // last row for scrolling up and to the first for scrolling down. For rows 2 to 6 that is row 6
  // or row 2.
  if (auto r = write_capability(target, "cursor_address", *address,
                                {saturate_to_i32(up ? last_row : first_row), 0});
      !r) {
    return r;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (auto r = write_capability(target, one_line, *step); !r) return r;
  }
  return {};
}

}  // namespace vantile
