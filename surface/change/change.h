#pragma once

// One modification of a character-cell surface. Lists of changes are what
// the parts that describe screen content hand to the parts that draw it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "cell/cell-attributes.h"
#include "cell/color-attribute.h"
#include "cell/image-cell.h"
#include "cell/image-data.h"
#include "dynamic-value/enumeration.h"

namespace surface {

// One coordinate of a cursor move.
struct AxisPosition {
  enum class Kind : std::uint8_t { Relative = 0, Absolute = 1, EndRelative = 2 };

  Kind kind = Kind::Absolute;
  std::int64_t offset = 0;  // Relative: signed offset from the current coordinate
  std::uint64_t value = 0;  // Absolute: the coordinate; EndRelative: distance back from the end

  static AxisPosition relative(std::int64_t d) { return {Kind::Relative, d, 0}; }
  static AxisPosition absolute(std::uint64_t n) { return {Kind::Absolute, 0, n}; }
  // A distance of 1 names the last column or row.
  static AxisPosition end_relative(std::uint64_t n) { return {Kind::EndRelative, 0, n}; }

  // "Relative(-1)", "Absolute(0)", "EndRelative(1)".
  std::string debug_string() const;

  friend bool operator==(const AxisPosition& a, const AxisPosition& b) {
    return a.kind == b.kind &&
           (a.kind == Kind::Relative ? a.offset == b.offset : a.value == b.value);
  }
};

enum class CursorShape : std::uint8_t {
  Default = 0,
  BlinkingBlock = 1,
  SteadyBlock = 2,
  BlinkingUnderline = 3,
  SteadyUnderline = 4,
  BlinkingBar = 5,
  SteadyBar = 6,
};

enum class CursorVisibility : std::uint8_t { Hidden = 0, Visible = 1 };

enum class LineAttribute : std::uint8_t {
  DoubleHeightTopHalfLine = 0,
  DoubleHeightBottomHalfLine = 1,
  DoubleWidthLine = 2,
  SingleWidthLine = 3,
};

// An image block covering a rectangle of cells.
struct Image {
  std::size_t width = 0;   // cell columns
  std::size_t height = 0;  // cell rows
  cell::TextureCoordinate top_left;
  cell::TextureCoordinate bottom_right;
  cell::SharedImageData image;

  // "Image { width: .., height: .., top_left: .., bottom_right: .., image: .. }".
  std::string debug_string() const;

  // Images compare by their data's hash.
  friend bool operator==(const Image& a, const Image& b);
};

struct Change {
  struct Attribute {
    cell::AttributeChange change;
    friend bool operator==(const Attribute&, const Attribute&) = default;
  };
  struct AllAttributes {
    cell::CellAttributes attributes;
    friend bool operator==(const AllAttributes&, const AllAttributes&) = default;
  };
  struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
  };
  struct ClearScreen {
    cell::ColorAttribute color;
    friend bool operator==(const ClearScreen&, const ClearScreen&) = default;
  };
  struct ClearLine {
    cell::ColorAttribute color;
    friend bool operator==(const ClearLine&, const ClearLine&) = default;
  };
  struct ClearToEndOfLine {
    cell::ColorAttribute color;
    friend bool operator==(const ClearToEndOfLine&, const ClearToEndOfLine&) = default;
  };
  struct ClearToEndOfScreen {
    cell::ColorAttribute color;
    friend bool operator==(const ClearToEndOfScreen&, const ClearToEndOfScreen&) = default;
  };
  struct CursorPosition {
    AxisPosition x;
    AxisPosition y;
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
  };
  struct CursorColor {
    cell::ColorAttribute color;
    friend bool operator==(const CursorColor&, const CursorColor&) = default;
  };
  struct CursorShape {
    surface::CursorShape shape = surface::CursorShape::Default;
    friend bool operator==(const CursorShape&, const CursorShape&) = default;
  };
  struct CursorVisibility {
    surface::CursorVisibility visibility = surface::CursorVisibility::Visible;
    friend bool operator==(const CursorVisibility&, const CursorVisibility&) = default;
  };
  struct Image {
    surface::Image image;
    friend bool operator==(const Image&, const Image&) = default;
  };
  struct ScrollRegionUp {
    std::size_t first_row = 0;
    std::size_t region_size = 0;
    std::size_t scroll_count = 0;
    friend bool operator==(const ScrollRegionUp&, const ScrollRegionUp&) = default;
  };
  struct ScrollRegionDown {
    std::size_t first_row = 0;
    std::size_t region_size = 0;
    std::size_t scroll_count = 0;
    friend bool operator==(const ScrollRegionDown&, const ScrollRegionDown&) = default;
  };
  struct Title {
    std::string title;
    friend bool operator==(const Title&, const Title&) = default;
  };
  struct LineAttribute {
    surface::LineAttribute attribute = surface::LineAttribute::SingleWidthLine;
    friend bool operator==(const LineAttribute&, const LineAttribute&) = default;
  };

  // The variant index is the order of this list.
  using Variant =
      std::variant<Attribute, AllAttributes, Text, ClearScreen, ClearLine, ClearToEndOfLine,
                   ClearToEndOfScreen, CursorPosition, CursorColor, CursorShape, CursorVisibility,
                   Image, ScrollRegionUp, ScrollRegionDown, Title, LineAttribute>;

  Variant value;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> Change(T&& v) : value(std::forward<T>(v)) {}

  // Copies, moves, comparison and destruction are compiled once, in
  // change.cpp: inline, every file including this header instantiated the
  // variant's visitors for them.
  Change(const Change&);
  Change(Change&&) noexcept;
  Change& operator=(const Change&);
  Change& operator=(Change&&) noexcept;
  ~Change();

  // A text change holding a copy of `text`.
  static Change text(std::string_view text);

  std::size_t index() const { return value.index(); }
  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }

  // "Text(\"abc\")", "CursorPosition { x: Relative(2), y: Absolute(0) }", ...
  std::string debug_string() const;

  friend bool operator==(const Change& a, const Change& b);
};

// Text forms of the enumerations: their variant names.
std::string_view name_of(CursorShape shape);
std::string_view name_of(CursorVisibility visibility);
std::string_view name_of(LineAttribute attribute);

}  // namespace surface

// Cursor shape and visibility in the value tree: their variant names.
template <>
struct dynamic_value::EnumNames<surface::CursorShape> {
  static constexpr std::string_view type_name = "CursorShape";
  static constexpr std::string_view names[] = {
      "Default",         "BlinkingBlock", "SteadyBlock", "BlinkingUnderline",
      "SteadyUnderline", "BlinkingBar",   "SteadyBar",
  };
};
template <>
struct dynamic_value::EnumNames<surface::CursorVisibility> {
  static constexpr std::string_view type_name = "CursorVisibility";
  static constexpr std::string_view names[] = {"Hidden", "Visible"};
};
