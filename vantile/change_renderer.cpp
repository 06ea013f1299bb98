/*
 * Translates a list of surface changes into escape sequences appended to one string. `render_to`
 * picks a helper by the kind of each change, and the colour and attribute helpers all write
 * through `sgr`. Nothing is remembered between changes, so the output depends on the changes alone
 * and relative moves count from wherever the terminal's cursor is. The first change that cannot be
 * expressed ends the run with an error.
 */
#include "vantile/change_renderer.h"

#include <cstdint>
#include <iterator>

#include <fmt/format.h>

namespace vantile {
namespace {

using surface::AxisPosition;
using surface::Change;

void sgr(std::string& out, std::string_view params) {
  out += "\x1b[";
  out += params;
  out += 'm';
}

// Maps 0.0 to 1.0 onto 0 to 255, clamping what lies outside. The fraction is cut off, not rounded:
// 0.5 gives 127.
int channel(float v) {
  // Written as a negated comparison because each comparison with NaN is false; `v <= 0.0f` would
  // let NaN through to the integer cast, which is undefined for it.
  if (!(v > 0.0f)) return 0;  // NaN too
  if (v >= 1.0f) return 255;
  return static_cast<int>(v * 255.0f);
}

// `base` is 30 for the foreground and 40 for the background.
void color_sgr(std::string& out, const cell::ColorAttribute& color, int base) {
  switch (color.kind) {
    case cell::ColorAttribute::Kind::Default:
      // 39 and 49 select the terminal's default colour.
      sgr(out, fmt::format("{}", base + 9));
      return;
    case cell::ColorAttribute::Kind::PaletteIndex:
      // Three forms by index. As a foreground, 3 gives 33 and 9 gives 30 + 60 + 9 - 8 = 91, the
      // bright range; as a background, 200 gives "48;5;200".
      if (color.index < 8) {
        sgr(out, fmt::format("{}", base + color.index));
      } else if (color.index < 16) {
        sgr(out, fmt::format("{}", base + 60 + color.index - 8));
      } else {
        sgr(out, fmt::format("{};5;{}", base + 8, color.index));
      }
      return;
    case cell::ColorAttribute::Kind::TrueColorWithPaletteFallback:
    case cell::ColorAttribute::Kind::TrueColorWithDefaultFallback:
      // Both kinds send the true colour and leave their fallback unused.
      sgr(out, fmt::format("{};2;{};{};{}", base + 8, channel(color.color.r),
                           channel(color.color.g), channel(color.color.b)));
      return;
  }
}

void attribute_sgr(std::string& out, const cell::AttributeChange& change) {
  using AK = cell::AttributeChange::Kind;
  switch (change.kind) {
    case AK::Intensity:
      // 22 ends bold and half alike, so normal intensity needs no knowledge of what was set
      // before.
      sgr(out, change.intensity == cell::Intensity::Bold   ? "1"
               : change.intensity == cell::Intensity::Half ? "2"
                                                           : "22");
      return;
    case AK::Underline:
      // Each style other than none and double is drawn as a single underline.
      sgr(out, change.underline == cell::Underline::None     ? "24"
               : change.underline == cell::Underline::Double ? "21"
                                                             : "4");
      return;
    case AK::Blink:
      sgr(out, change.blink == cell::Blink::None   ? "25"
               : change.blink == cell::Blink::Slow ? "5"
                                                   : "6");
      return;
    case AK::Italic:
      sgr(out, change.flag ? "3" : "23");
      return;
    case AK::Reverse:
      sgr(out, change.flag ? "7" : "27");
      return;
    case AK::StrikeThrough:
      sgr(out, change.flag ? "9" : "29");
      return;
    case AK::Invisible:
      sgr(out, change.flag ? "8" : "28");
      return;
    case AK::Foreground:
      color_sgr(out, change.color, 30);
      return;
    case AK::Background:
      color_sgr(out, change.color, 40);
      return;
    // Accepted without output, so a hyperlink change does not stop the rest of the list.
    case AK::Hyperlink:
      return;
  }
}

void all_attributes_sgr(std::string& out, const cell::CellAttributes& attrs) {
  // The reset has to come first: the lines below write just what differs from the default, so an
  // attribute left on from earlier would otherwise stay on.
  sgr(out, "0");
  using AK = cell::AttributeChange::Kind;
  if (attrs.intensity() != cell::Intensity::Normal)
    attribute_sgr(out, cell::AttributeChange::of_intensity(attrs.intensity()));
  if (attrs.underline() != cell::Underline::None)
    attribute_sgr(out, cell::AttributeChange::of_underline(attrs.underline()));
  if (attrs.blink() != cell::Blink::None)
    attribute_sgr(out, cell::AttributeChange::of_blink(attrs.blink()));
  if (attrs.italic()) attribute_sgr(out, cell::AttributeChange::of_flag(AK::Italic, true));
  if (attrs.reverse()) attribute_sgr(out, cell::AttributeChange::of_flag(AK::Reverse, true));
  if (attrs.strikethrough())
    attribute_sgr(out, cell::AttributeChange::of_flag(AK::StrikeThrough, true));
  if (attrs.invisible()) attribute_sgr(out, cell::AttributeChange::of_flag(AK::Invisible, true));
  // Default colours need no code, as the reset has already restored them.
  if (!attrs.foreground().is_default()) color_sgr(out, attrs.foreground(), 30);
  if (!attrs.background().is_default()) color_sgr(out, attrs.background(), 40);
}

void clear_with(std::string& out, const cell::ColorAttribute& color, std::string_view erase) {
  // The colour must be set before the erase, since terminals that erase with the current
  // background fill the cleared cells with it. The reset keeps older attributes out of that.
  sgr(out, "0");
  if (!color.is_default()) color_sgr(out, color, 40);
  out += erase;
}

void relative_move(std::string& out, std::int64_t d, char forward, char backward) {
  // Nothing may be sent for zero: terminals take a count of 0 as 1 and would move the cursor.
  if (d == 0) return;
  // The magnitude, without overflow for the most negative value.
  const std::uint64_t n =
      d > 0 ? static_cast<std::uint64_t>(d) : static_cast<std::uint64_t>(-(d + 1)) + 1;
  fmt::format_to(std::back_inserter(out), "\x1b[{}{}", n, d > 0 ? forward : backward);
}

ToolkitResult<void> cursor_position(std::string& out, const Change::CursorPosition& pos) {
  using K = AxisPosition::Kind;
  // Tested before anything is written, so a refused position leaves no half-done move in `out`.
  if (pos.x.kind == K::EndRelative || pos.y.kind == K::EndRelative) {
    return std::unexpected(ToolkitError("end-relative cursor positions are not implemented"));
  }
  if (pos.x.kind == K::Absolute && pos.y.kind == K::Absolute) {
    // The sequence counts from 1 and takes the row first: x = 4, y = 2 gives "\x1b[3;5H".
    fmt::format_to(std::back_inserter(out), "\x1b[{};{}H", pos.y.value + 1, pos.x.value + 1);
    return {};
  }
  if (pos.y.kind == K::Absolute) {
    // Sets the row and leaves the column, which the second half then handles on its own.
    fmt::format_to(std::back_inserter(out), "\x1b[{}d", pos.y.value + 1);
  } else {
    relative_move(out, pos.y.offset, 'B', 'A');
  }
  if (pos.x.kind == K::Absolute) {
    // An absolute column is reached from the left edge: the carriage return goes to column 0 and x
    // = 4 then moves 4 to the right. For x = 0 the return is enough, and a count of 0 would move
    // one too far.
    out += '\r';
    if (pos.x.value > 0) fmt::format_to(std::back_inserter(out), "\x1b[{}C", pos.x.value);
  } else {
    relative_move(out, pos.x.offset, 'C', 'D');
  }
  return {};
}

// A title keeps its text but no byte that could end or break the sequence.
std::string printable_title(std::string_view title) {
  std::string out;
  for (char ch : title) {
    // Where `char` is signed, a byte such as 0xC3 is negative; without the cast it would count as
    // below 0x20 and be lost from UTF-8 text.
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b != 0x7f) out += ch;
  }
  return out;
}

ToolkitResult<void> not_implemented(std::string_view what) {
  return std::unexpected(ToolkitError(fmt::format("{} changes are not implemented", what)));
}

}  // namespace

ToolkitResult<void> MinimalChangeRenderer::render_to(std::span<const Change> changes,
                                                     std::string& out) {
  for (const Change& change : changes) {
    if (const auto* c = change.get<Change::Attribute>()) {
      attribute_sgr(out, c->change);
    } else if (const auto* c = change.get<Change::AllAttributes>()) {
      all_attributes_sgr(out, c->attributes);
    } else if (const auto* c = change.get<Change::Text>()) {
      out += c->text;
    } else if (const auto* c = change.get<Change::ClearScreen>()) {
      // The cursor is sent home separately because "\x1b[2J" erases without moving it.
      clear_with(out, c->color, "\x1b[H\x1b[2J");
    } else if (const auto* c = change.get<Change::ClearLine>()) {
      clear_with(out, c->color, "\x1b[2K");
    } else if (const auto* c = change.get<Change::ClearToEndOfLine>()) {
      clear_with(out, c->color, "\x1b[K");
    } else if (const auto* c = change.get<Change::ClearToEndOfScreen>()) {
      clear_with(out, c->color, "\x1b[J");
    } else if (const auto* c = change.get<Change::CursorPosition>()) {
      // Passes the error on at once; the output of earlier changes stays in `out`.
      if (auto r = cursor_position(out, *c); !r) return r;
    } else if (const auto* c = change.get<Change::CursorShape>()) {
      // The number of the enumerator is sent as the shape parameter, so the values of that enum
      // are part of the output format.
      fmt::format_to(std::back_inserter(out), "\x1b[{} q", static_cast<int>(c->shape));
    } else if (const auto* c = change.get<Change::CursorVisibility>()) {
      out += c->visibility == surface::CursorVisibility::Visible ? "\x1b[?25h" : "\x1b[?25l";
    } else if (const auto* c = change.get<Change::Title>()) {
      out += "\x1b]2;" + printable_title(c->title) + "\x1b\\";
    } else if (change.get<Change::Image>()) {
      return not_implemented("Image");
    } else if (change.get<Change::ScrollRegionUp>() || change.get<Change::ScrollRegionDown>()) {
      return not_implemented("scroll region");
    } else if (change.get<Change::LineAttribute>()) {
      return not_implemented("LineAttribute");
    } else if (change.get<Change::CursorColor>()) {
      return not_implemented("CursorColor");
    }
  }
  return {};
}

}  // namespace vantile
