#pragma once

// A pane's cursor on the wire: column, stable row, shape and visibility.
// It travels inside the pane listing, the render changes and the
// dimensions reply.

#include <array>
#include <tuple>
#include <utility>

#include "codec/payload/wire.h"
#include "mux/pane/pane-types.h"

namespace codec {

template <>
struct EnumInfo<surface::CursorShape> {
  using E = surface::CursorShape;
  static constexpr std::string_view name = "CursorShape";
  static constexpr std::array<std::pair<E, std::string_view>, 7> variants{{
      {E::Default, "Default"},
      {E::BlinkingBlock, "BlinkingBlock"},
      {E::SteadyBlock, "SteadyBlock"},
      {E::BlinkingUnderline, "BlinkingUnderline"},
      {E::SteadyUnderline, "SteadyUnderline"},
      {E::BlinkingBar, "BlinkingBar"},
      {E::SteadyBar, "SteadyBar"},
  }};
};

// Hidden comes first on the wire whatever the order in memory.
template <>
struct EnumInfo<surface::CursorVisibility> {
  using E = surface::CursorVisibility;
  static constexpr std::string_view name = "CursorVisibility";
  static constexpr std::array<std::pair<E, std::string_view>, 2> variants{{
      {E::Hidden, "Hidden"},
      {E::Visible, "Visible"},
  }};
};

template <>
struct RecordInfo<mux::StableCursorPosition> {
  using T = mux::StableCursorPosition;
  static constexpr std::string_view name = "StableCursorPosition";
  static constexpr auto fields = std::make_tuple(field("x", &T::x), field("y", &T::y),
                                                 field("shape", &T::shape),
                                                 field("visibility", &T::visibility));
};

}  // namespace codec
