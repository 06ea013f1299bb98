// Select Graphic Rendition: each decoded value changes the pen that printed
// cells (and, reduced to what SGR sets, erased cells) receive.

#include <type_traits>
#include <variant>

#include "term/sgr/pen-sgr.h"

namespace term {

namespace {

using escape_parser::csi::Sgr;

cell::ColorAttribute color_of(const cell::ColorSpec& spec) { return cell::ColorAttribute::from(spec); }

}  // namespace

// The link is copied out before the assignment below, which clears everything the pen holds, its
// record included. The copy keeps the hyperlink object alive until it is set again.
void reset_pen_with_record(cell::CellAttributes& pen) {
  const cell::SemanticType semantic = pen.semantic_type();
  cell::SharedHyperlink link = pen.hyperlink();
  pen = cell::CellAttributes();
  pen.set_semantic_type(semantic);
  if (link) pen.set_hyperlink(std::move(link));
}

void apply_sgr_to_pen(cell::CellAttributes& pen, const Sgr& sgr) {
  // One call applies one value, so a list takes one call per value in order, and a later value
  // overrides an earlier one for the same attribute.
  std::visit(
      [&pen](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, Sgr::Reset>) {
          reset_pen(pen);
        } else if constexpr (std::is_same_v<T, Sgr::Intensity>) {
          pen.set_intensity(value.value);
        } else if constexpr (std::is_same_v<T, Sgr::Underline>) {
          pen.set_underline(value.value);
        } else if constexpr (std::is_same_v<T, Sgr::UnderlineColor>) {
          // A default underline colour needs no storage. A pen without a record already has it, so
          // 59 on a plain pen must not create one. With a record, the colour is cleared first and
          // the record is then dropped if nothing else needs it: 58;5;9 followed by 59 leaves
          // fat() null again.
          if (value.value.kind == cell::ColorSpec::Kind::Default) {
            if (pen.fat()) {
              pen.set_underline_color(cell::ColorAttribute::default_color());
              pen.deallocate_fat_attributes_if_none();
            }
          } else {
            pen.set_underline_color(color_of(value.value));
          }
        } else if constexpr (std::is_same_v<T, Sgr::Blink>) {
          pen.set_blink(value.value);
        } else if constexpr (std::is_same_v<T, Sgr::Italic>) {
          pen.set_italic(value.value);
        } else if constexpr (std::is_same_v<T, Sgr::Inverse>) {
          pen.set_reverse(value.value);
        } else if constexpr (std::is_same_v<T, Sgr::Invisible>) {
          pen.set_invisible(value.value);
        } else if constexpr (std::is_same_v<T, Sgr::StrikeThrough>) {
          pen.set_strikethrough(value.value);
        } else if constexpr (std::is_same_v<T, Sgr::Font>) {
          // Font selection has no effect.
        } else if constexpr (std::is_same_v<T, Sgr::Foreground>) {
          pen.set_foreground(color_of(value.value));
        } else if constexpr (std::is_same_v<T, Sgr::Background>) {
          pen.set_background(color_of(value.value));
        } else if constexpr (std::is_same_v<T, Sgr::Overline>) {
          pen.set_overline(value.value);
        } else if constexpr (std::is_same_v<T, Sgr::VerticalAlign>) {
          pen.set_vertical_align(value.value);
        } else {
          // The condition depends on T, so it is evaluated only if this branch is instantiated.
          // Adding an alternative to Sgr without a branch above therefore stops the build here.
          static_assert(sizeof(T) == 0, "every SGR value is handled");
        }
      },
      sgr.value);
}

}  // namespace term
