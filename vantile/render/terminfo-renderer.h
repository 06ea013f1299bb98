#pragma once

// Renders surface changes as escape output for one terminal, using its
// terminfo entry where it has one and common ECMA-48/xterm sequences where
// it does not.
//
// The renderer believes the terminal holds `current` attributes. Attribute
// changes only edit a pending pen; the difference between the two is
// written just before text, when a clear replaces the pen, and at the end
// of every change list, so attribute churn between texts costs nothing.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "cell/cell-attributes.h"
#include "surface/change/change.h"
#include "terminfo/expand.h"
#include "vantile/error/toolkit-error.h"
#include "vantile/render/change-renderer.h"
#include "vantile/render/render-target.h"
#include "vantile/terminfo/capabilities.h"

namespace vantile {

class TerminfoRenderer final : public ChangeRenderer {
 public:
  explicit TerminfoRenderer(Capabilities capabilities);

  ToolkitResult<void> render_to(std::span<const surface::Change> changes,
                                RenderTarget& target) override;

  // Writes what turns the current pen into the pending one, if any.
  ToolkitResult<void> apply_pending_attributes(RenderTarget& target);

  // A count of 0 writes nothing.
  ToolkitResult<void> move_up(RenderTarget& target, std::uint32_t n);
  ToolkitResult<void> move_down(RenderTarget& target, std::uint32_t n);
  ToolkitResult<void> move_left(RenderTarget& target, std::uint32_t n);
  ToolkitResult<void> move_right(RenderTarget& target, std::uint32_t n);
  // Zero-based column and row.
  ToolkitResult<void> move_cursor_to(RenderTarget& target, std::uint32_t x, std::uint32_t y);

  const Capabilities& capabilities() const { return capabilities_; }
  const cell::CellAttributes& current_attributes() const { return current_; }
  const std::optional<cell::CellAttributes>& pending_attributes() const { return pending_; }

 private:
  // The capability's value when the entry holds it as a string.
  std::optional<std::string_view> capability(std::string_view name) const;
  // Expands a capability with up to nine numbers and writes it, without its
  // padding delays.
  ToolkitResult<void> write_capability(RenderTarget& target, std::string_view name,
                                       std::string_view value,
                                       std::initializer_list<std::int32_t> parameters = {});
  // Writes the capability when the entry has it; true when it did.
  ToolkitResult<bool> write_if_present(RenderTarget& target, std::string_view name,
                                       std::initializer_list<std::int32_t> parameters = {});
  ToolkitResult<void> write_fixed(RenderTarget& target, std::string_view bytes);

  ToolkitResult<void> write_attribute_word(RenderTarget& target, const cell::CellAttributes& pen);
  ToolkitResult<void> write_color(RenderTarget& target, const cell::ColorAttribute& color,
                                  bool foreground);
  ToolkitResult<void> write_palette_color(RenderTarget& target, std::uint8_t index,
                                          bool foreground);
  ToolkitResult<void> move(RenderTarget& target, std::string_view capability_name, char final,
                           std::uint32_t n);

  ToolkitResult<void> render_change(const surface::Change& change, RenderTarget& target);
  ToolkitResult<void> apply_clear_pen(RenderTarget& target, const cell::ColorAttribute& color);
  ToolkitResult<void> clear_screen(RenderTarget& target, const cell::ColorAttribute& color);
  ToolkitResult<void> cursor_position(RenderTarget& target,
                                      const surface::Change::CursorPosition& position);
  ToolkitResult<void> vertical_move(RenderTarget& target, std::int64_t v);
  ToolkitResult<void> horizontal_move(RenderTarget& target, std::int64_t h);
  ToolkitResult<void> image(RenderTarget& target, const surface::Image& image);
  ToolkitResult<void> image_placeholder(RenderTarget& target, std::size_t width,
                                        std::size_t height);
  ToolkitResult<void> scroll_region(RenderTarget& target, std::size_t first_row,
                                    std::size_t region_size, std::size_t scroll_count, bool up);
  ToolkitResult<void> cursor_shape(RenderTarget& target, surface::CursorShape shape);

  Capabilities capabilities_;
  cell::CellAttributes current_;
  std::optional<cell::CellAttributes> pending_;
  terminfo::TerminfoStaticVariables statics_;
};

}  // namespace vantile
