/*
 * Turns pens, colours and cursor moves into bytes for a render target. Where a terminfo string
 * serves, it is looked up, expanded with numbers and written; where the entry or the string is
 * absent, a fixed escape sequence goes out instead. Applying a pending pen compares it with
 * current_, writes the attribute word first and colours and hyperlink after it, because the word's
 * reset also drops the colours. The pen becomes current_ only after these writes succeed, and the
 * first failed write ends the work and is handed up as an error.
 */
#include "vantile/render/terminfo-renderer.h"

#include <limits>
#include <string>
#include <utility>

#include "escape-parser/csi/csi.h"
#include "escape-parser/osc/osc.h"
#include "vantile/render/render-text.h"

namespace vantile {
namespace {

namespace csi = escape_parser::csi;
using cell::ColorAttribute;
using cell::ColorSpec;

std::string sgr(csi::Sgr value) { return csi::CSI(std::move(value)).to_string(); }

// Terminfo parameters are signed 32-bit numbers, so larger counts are clamped. A plain cast of
// 3000000000 would come out negative; here it becomes 2147483647.
std::int32_t saturate_i32(std::uint64_t value) {
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(value > max ? max : value);
}

}  // namespace

TerminfoRenderer::TerminfoRenderer(Capabilities capabilities)
    : capabilities_(std::move(capabilities)) {}

std::optional<std::string_view> TerminfoRenderer::capability(std::string_view name) const {
  const terminfo::TerminfoDatabase* db = capabilities_.terminfo();
  // Having no database counts as lacking the capability, so callers need just one fallback path.
  if (db == nullptr) return std::nullopt;
  return db->string(name);
}

ToolkitResult<void> TerminfoRenderer::write_capability(
    RenderTarget& target, std::string_view name, std::string_view value,
    std::initializer_list<std::int32_t> parameters) {
  // The same statics_ goes into each expansion, so static variables set by one capability string
  // stay visible to later ones.
  auto expanded = terminfo::expand_terminfo(value, parameters, &statics_);
  if (!expanded) return std::unexpected(ToolkitError(std::move(expanded.error())));
  // Delays such as $<5> are markup, not output, and would show up as text if they were sent. A
  // failed write is reported as a terminfo error naming the capability, while write_fixed passes
  // the I/O error on.
  if (auto written = target.write_bytes(terminfo::strip_terminfo_delays(*expanded)); !written) {
    return std::unexpected(ToolkitError(terminfo::TerminfoError{
        terminfo::TerminfoError::Kind::Write, std::string("writing the capability ") +
                                                  std::string(name) + ": " +
                                                  written.error().display()}));
  }
  return {};
}

ToolkitResult<bool> TerminfoRenderer::write_if_present(
    RenderTarget& target, std::string_view name, std::initializer_list<std::int32_t> parameters) {
  const auto value = capability(name);
  // False means absent, not failed. Callers test for an error first and only then read the bool to
  // decide on a fallback.
  if (!value) return false;
  if (auto r = write_capability(target, name, *value, parameters); !r) {
    return std::unexpected(std::move(r.error()));
  }
  return true;
}

ToolkitResult<void> TerminfoRenderer::write_fixed(RenderTarget& target, std::string_view bytes) {
  if (auto r = target.write_bytes(bytes); !r) return std::unexpected(ToolkitError(r.error()));
  return {};
}

// The attribute word from scratch: every path starts by resetting the
// terminal's attributes and colours.
ToolkitResult<void> TerminfoRenderer::write_attribute_word(RenderTarget& target,
                                                           const cell::CellAttributes& pen) {
  // Forcing ANSI SGR bypasses the entry for attributes only; write_palette_color still uses its
  // colour strings.
  const bool use_terminfo = !capabilities_.force_ansi_sgr();
  // Writes the capability when allowed and present, else the fixed sequence.
  auto either = [&](std::string_view name, const csi::Sgr& fixed) -> ToolkitResult<void> {
    if (use_terminfo) {
      auto wrote = write_if_present(target, name);
      if (!wrote) return std::unexpected(std::move(wrote.error()));
      if (*wrote) return {};
    }
    return write_fixed(target, sgr(fixed));
  };
  // Attributes sent through this helper go out as SGR even when the entry has a capability for
  // them.
  auto fixed_if = [&](bool wanted, const csi::Sgr& fixed) -> ToolkitResult<void> {
    if (!wanted) return {};
    return write_fixed(target, sgr(fixed));
  };

  const auto set_attributes = use_terminfo ? capability("set_attributes") : std::nullopt;
  if (set_attributes) {
    auto flag = [](bool b) { return b ? 1 : 0; };
    // The nine values follow terminfo's order: standout, underline, reverse, blink, dim, bold,
    // invisible, protected, alternate character set. Bold with a single underline gives
    // 0,1,0,0,0,1,0,0,0. A double underline or rapid blink passes 0 here and is added after this
    // block.
    if (auto r = write_capability(
            target, "set_attributes", *set_attributes,
            {0, flag(pen.underline() == cell::Underline::Single), flag(pen.reverse()),
             flag(pen.blink() == cell::Blink::Slow), flag(pen.intensity() == cell::Intensity::Half),
             flag(pen.intensity() == cell::Intensity::Bold), flag(pen.invisible()), 0, 0});
        !r) {
      return r;
    }
  } else {
    // With terminfo bypassed, the plain false becomes a successful result that says nothing was
    // written, so the SGR reset below is sent. Some reset has to come first, because the sequences
    // after it only switch attributes on.
    auto reset = use_terminfo ? write_if_present(target, "exit_attribute_mode") : false;
    if (!reset) return std::unexpected(std::move(reset.error()));
    if (!*reset) {
      if (auto r = write_fixed(target, sgr(csi::Sgr::Reset{})); !r) return r;
    }
    // A fresh result holds success, so normal intensity, which takes neither branch, passes the
    // check below.
    ToolkitResult<void> r;
    if (pen.intensity() == cell::Intensity::Bold) {
      r = either("enter_bold_mode", csi::Sgr::Intensity{cell::Intensity::Bold});
    } else if (pen.intensity() == cell::Intensity::Half) {
      r = either("enter_dim_mode", csi::Sgr::Intensity{cell::Intensity::Half});
    }
    if (!r) return r;
    if (r = fixed_if(pen.underline() == cell::Underline::Single,
                     csi::Sgr::Underline{cell::Underline::Single});
        !r) {
      return r;
    }
    if (r = fixed_if(pen.blink() == cell::Blink::Slow, csi::Sgr::Blink{cell::Blink::Slow}); !r) {
      return r;
    }
    if (pen.reverse()) {
      if (r = either("enter_reverse_mode", csi::Sgr::Inverse{true}); !r) return r;
    }
    if (r = fixed_if(pen.invisible(), csi::Sgr::Invisible{true}); !r) return r;
  }

  // From here on both paths meet. These attributes have no slot among the nine parameters, and
  // they must follow the reset or it would clear them again.
  ToolkitResult<void> r;
  if (r = fixed_if(pen.underline() == cell::Underline::Double,
                   csi::Sgr::Underline{cell::Underline::Double});
      !r) {
    return r;
  }
  if (r = fixed_if(pen.blink() == cell::Blink::Rapid, csi::Sgr::Blink{cell::Blink::Rapid}); !r) {
    return r;
  }
  if (pen.italic()) {
    if (r = either("enter_italics_mode", csi::Sgr::Italic{true}); !r) return r;
  }
  return fixed_if(pen.strikethrough(), csi::Sgr::StrikeThrough{true});
}

ToolkitResult<void> TerminfoRenderer::write_palette_color(RenderTarget& target,
                                                          std::uint8_t index, bool foreground) {
  // Entries describing more than 256 colours take their parameter as an RGB
  // value, not as a palette index.
  std::int32_t limit = 0;
  // The limit stays 0 without a database, without max_colors, or with more than 256 colours, and
  // then no index passes the test below and SGR is used. With 8 colours, index 7 goes through the
  // entry and index 9 goes out as SGR.
  if (const terminfo::TerminfoDatabase* db = capabilities_.terminfo()) {
    if (auto colors = db->number("max_colors"); colors && *colors <= 256) limit = *colors;
  }
  const std::string_view name = foreground ? "set_a_foreground" : "set_a_background";
  if (limit > index) {
    if (const auto value = capability(name)) {
      return write_capability(target, name, *value, {index});
    }
  }
  const ColorSpec spec = ColorSpec::palette(index);
  return write_fixed(target, foreground ? sgr(csi::Sgr::Foreground{spec})
                                        : sgr(csi::Sgr::Background{spec}));
}

ToolkitResult<void> TerminfoRenderer::write_color(RenderTarget& target,
                                                  const ColorAttribute& color, bool foreground) {
  auto fixed = [&](const ColorSpec& spec) {
    return write_fixed(target, foreground ? sgr(csi::Sgr::Foreground{spec})
                                          : sgr(csi::Sgr::Background{spec}));
  };
  // RGB values are sent only at the TrueColor level, and then as SGR without asking the entry. At
  // lower levels the attribute's own fallback decides between its palette index and the default
  // colour.
  const bool true_color = capabilities_.color_level() == ColorLevel::TrueColor;
  switch (color.kind) {
    case ColorAttribute::Kind::TrueColorWithPaletteFallback:
      if (true_color) return fixed(ColorSpec::true_color(color.color));
      return write_palette_color(target, color.index, foreground);
    case ColorAttribute::Kind::TrueColorWithDefaultFallback:
      if (true_color) return fixed(ColorSpec::true_color(color.color));
      return fixed(ColorSpec::default_color());
    case ColorAttribute::Kind::PaletteIndex:
      return write_palette_color(target, color.index, foreground);
    case ColorAttribute::Kind::Default:
      return fixed(ColorSpec::default_color());
  }
  return {};
}

ToolkitResult<void> TerminfoRenderer::apply_pending_attributes(RenderTarget& target) {
  if (!pending_) return {};
  cell::CellAttributes pen = std::move(*pending_);
  // Moving the value out leaves the optional engaged, so it is reset by hand. As this precedes the
  // writes, a failure leaves no pending pen and an unchanged current_.
  pending_.reset();

  ColorAttribute old_foreground = current_.foreground();
  ColorAttribute old_background = current_.background();
  // Rewriting the word resets the terminal's colours, so the old ones count as default from here
  // on. A red pen that turns bold therefore sends the reset, bold and red again, while a default
  // colour needs no bytes.
  if (pen.attribute_bits() != current_.attribute_bits()) {
    old_foreground = ColorAttribute::default_color();
    old_background = ColorAttribute::default_color();
    if (auto r = write_attribute_word(target, pen); !r) return r;
  }

  if (capabilities_.color_level() != ColorLevel::Monochrome) {
    if (const ColorAttribute fg = pen.foreground(); !(fg == old_foreground)) {
      if (auto r = write_color(target, fg, true); !r) return r;
    }
    if (const ColorAttribute bg = pen.background(); !(bg == old_background)) {
      if (auto r = write_color(target, bg, false); !r) return r;
    }
  }

  if (capabilities_.hyperlinks()) {
    // A pen that has a link sends it each time it is applied, even if the link is the current one.
    // The closing sequence goes out only when the current pen has a link and the new one has none.
    if (const cell::SharedHyperlink& link = pen.hyperlink()) {
      const escape_parser::osc::OperatingSystemCommand open(
          escape_parser::osc::OperatingSystemCommand::SetHyperlink{safe_hyperlink(*link)});
      if (auto r = write_fixed(target, open.to_string()); !r) return r;
    } else if (current_.hyperlink()) {
      if (auto r = write_fixed(target, "\x1b]8;;\x1b\\"); !r) return r;
    }
  }

  current_ = std::move(pen);
  return {};
}

ToolkitResult<void> TerminfoRenderer::move(RenderTarget& target, std::string_view capability_name,
                                           char final, std::uint32_t n) {
  // Terminals read a count of 0 in these sequences as 1, so sending it would move the cursor by
  // one cell.
  if (n == 0) return {};
  if (const auto value = capability(capability_name)) {
    return write_capability(target, capability_name, *value, {saturate_i32(n)});
  }
  std::string bytes = "\x1b[";
  // One is the default count and is left out: moving up by 1 gives ESC [ A, by 5 gives ESC [ 5 A.
  if (n != 1) bytes += std::to_string(n);
  bytes += final;
  return write_fixed(target, bytes);
}

ToolkitResult<void> TerminfoRenderer::move_up(RenderTarget& target, std::uint32_t n) {
  return move(target, "parm_up_cursor", 'A', n);
}
ToolkitResult<void> TerminfoRenderer::move_down(RenderTarget& target, std::uint32_t n) {
  return move(target, "parm_down_cursor", 'B', n);
}
ToolkitResult<void> TerminfoRenderer::move_left(RenderTarget& target, std::uint32_t n) {
  return move(target, "parm_left_cursor", 'D', n);
}
ToolkitResult<void> TerminfoRenderer::move_right(RenderTarget& target, std::uint32_t n) {
  return move(target, "parm_right_cursor", 'C', n);
}

ToolkitResult<void> TerminfoRenderer::move_cursor_to(RenderTarget& target, std::uint32_t x,
                                                     std::uint32_t y) {
  // Home is a shortcut for the origin; if the entry lacks it, the general addressing below handles
  // 0,0 as well.
  if (x == 0 && y == 0) {
    auto wrote = write_if_present(target, "cursor_home");
    if (!wrote) return std::unexpected(std::move(wrote.error()));
    if (*wrote) return {};
  }
  // The row comes before the column, and both stay zero-based because the capability string itself
  // does any adjustment to one-based positions.
  auto wrote = write_if_present(target, "cursor_address", {saturate_i32(y), saturate_i32(x)});
  if (!wrote) return std::unexpected(std::move(wrote.error()));
  if (*wrote) return {};
  // The fixed sequence counts from 1, so column 0 is sent as 1. The largest value is kept as it
  // is, since adding one would wrap it to 0.
  auto one_based = [](std::uint32_t v) {
    return v == std::numeric_limits<std::uint32_t>::max() ? v : v + 1;
  };
  return write_fixed(target, csi::CSI(csi::Cursor(csi::Cursor::Position{
                                          csi::OneBased{one_based(y)}, csi::OneBased{one_based(x)}}))
                                 .to_string());
}

}  // namespace vantile
