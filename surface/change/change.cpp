/*
 * Gives surface changes their copying, comparison and text forms. Debug output starts at the
 * change, is dispatched by the variant to one visitor overload, and from there reaches the text
 * forms of the colors, images, axis positions and enumerations it holds. Enumeration names come
 * from tables indexed by the enumerator's value, so table order and enumerator order must agree.
 */
#include "surface/change/change.h"

#include <fmt/format.h>

#include <span>

#include "cell/attribute-enums.h"

namespace surface {

Change::Change(const Change&) = default;
// Being noexcept lets a std::vector of changes, such as the one in ChangeBuffer, move its elements
// when it grows; otherwise it would copy them, texts included.
Change::Change(Change&&) noexcept = default;
Change& Change::operator=(const Change&) = default;
Change& Change::operator=(Change&&) noexcept = default;
Change::~Change() = default;

Change Change::text(std::string_view text) { return Change(Text{std::string(text)}); }

// Variant equality compares the alternative first, so ClearLine and ClearScreen differ even with
// the same color.
bool operator==(const Change& a, const Change& b) { return a.value == b.value; }

namespace {

// Indexed by the value of LineAttribute: 2 must stay "DoubleWidthLine". Reordering either side
// alone gives wrong names without a compile error.
constexpr std::string_view kLineAttributeNames[] = {
    "DoubleHeightTopHalfLine", "DoubleHeightBottomHalfLine", "DoubleWidthLine", "SingleWidthLine"};

// An enumeration can hold a value outside its enumerators through a cast; such an index yields "?"
// instead of a read past the table.
std::string_view lookup(std::span<const std::string_view> names, std::size_t index) {
  return index < names.size() ? names[index] : std::string_view("?");
}

// Reads only the member that `kind` selects; italic, reverse, strike-through and invisible share
// `flag`, and both colors share `color`.
std::string attribute_change_debug(const cell::AttributeChange& c) {
  using Kind = cell::AttributeChange::Kind;
  switch (c.kind) {
    case Kind::Intensity:
      return fmt::format("Intensity({})", cell::name_of(c.intensity));
    case Kind::Underline:
      return fmt::format("Underline({})", cell::name_of(c.underline));
    case Kind::Italic:
      return fmt::format("Italic({})", c.flag);
    case Kind::Blink:
      return fmt::format("Blink({})", cell::name_of(c.blink));
    case Kind::Reverse:
      return fmt::format("Reverse({})", c.flag);
    case Kind::StrikeThrough:
      return fmt::format("StrikeThrough({})", c.flag);
    case Kind::Invisible:
      return fmt::format("Invisible({})", c.flag);
    case Kind::Foreground:
      return fmt::format("Foreground({})", c.color.debug_string());
    case Kind::Background:
      return fmt::format("Background({})", c.color.debug_string());
    case Kind::Hyperlink:
      // A null hyperlink is a valid value here and prints as None, so it is tested before being
      // dereferenced.
      return c.hyperlink ? fmt::format("Hyperlink(Some({}))", c.hyperlink->debug_string())
                         : std::string("Hyperlink(None)");
  }
  // Reached only when `kind` holds none of the values listed above.
  return "?";
}

// std::visit needs a callable overload for every alternative, so one added to Change::Variant must
// get its own here before debug_string compiles.
struct DebugVisitor {
  std::string operator()(const Change::Attribute& c) const {
    return fmt::format("Attribute({})", attribute_change_debug(c.change));
  }
  std::string operator()(const Change::AllAttributes& c) const {
    return fmt::format("AllAttributes({})", c.attributes.debug_string());
  }
  // The {:?} form quotes and escapes the text: a line feed appears as \n, keeping control
  // characters out of the output.
  std::string operator()(const Change::Text& c) const { return fmt::format("Text({:?})", c.text); }
  std::string operator()(const Change::ClearScreen& c) const {
    return fmt::format("ClearScreen({})", c.color.debug_string());
  }
  std::string operator()(const Change::ClearLine& c) const {
    return fmt::format("ClearLine({})", c.color.debug_string());
  }
  std::string operator()(const Change::ClearToEndOfLine& c) const {
    return fmt::format("ClearToEndOfLine({})", c.color.debug_string());
  }
  std::string operator()(const Change::ClearToEndOfScreen& c) const {
    return fmt::format("ClearToEndOfScreen({})", c.color.debug_string());
  }
  std::string operator()(const Change::CursorPosition& c) const {
    // Doubled braces print as single ones, so a move two columns right on row 0 reads
    // "CursorPosition { x: Relative(2), y: Absolute(0) }".
    return fmt::format("CursorPosition {{ x: {}, y: {} }}", c.x.debug_string(), c.y.debug_string());
  }
  std::string operator()(const Change::CursorColor& c) const {
    return fmt::format("CursorColor({})", c.color.debug_string());
  }
  std::string operator()(const Change::CursorShape& c) const {
    return fmt::format("CursorShape({})", name_of(c.shape));
  }
  std::string operator()(const Change::CursorVisibility& c) const {
    return fmt::format("CursorVisibility({})", name_of(c.visibility));
  }
  std::string operator()(const Change::Image& c) const {
    return fmt::format("Image({})", c.image.debug_string());
  }
  std::string operator()(const Change::ScrollRegionUp& c) const {
    return fmt::format("ScrollRegionUp {{ first_row: {}, region_size: {}, scroll_count: {} }}",
                       c.first_row, c.region_size, c.scroll_count);
  }
  std::string operator()(const Change::ScrollRegionDown& c) const {
    return fmt::format("ScrollRegionDown {{ first_row: {}, region_size: {}, scroll_count: {} }}",
                       c.first_row, c.region_size, c.scroll_count);
  }
  std::string operator()(const Change::Title& c) const {
    return fmt::format("Title({:?})", c.title);
  }
  std::string operator()(const Change::LineAttribute& c) const {
    return fmt::format("LineAttribute({})", name_of(c.attribute));
  }
};

}  // namespace

// Takes its names from the EnumNames table also meant for the value tree, so both spell them
// alike: value 3 gives "BlinkingUnderline".
std::string_view name_of(CursorShape shape) {
  return lookup(dynamic_value::EnumNames<CursorShape>::names, static_cast<std::size_t>(shape));
}
std::string_view name_of(CursorVisibility visibility) {
  return lookup(dynamic_value::EnumNames<CursorVisibility>::names,
                static_cast<std::size_t>(visibility));
}
std::string_view name_of(LineAttribute attribute) {
  return lookup(kLineAttributeNames, static_cast<std::size_t>(attribute));
}

// Prints only the field in use for the kind, the same one that equality compares; a Relative
// position never shows `value`.
std::string AxisPosition::debug_string() const {
  switch (kind) {
    case Kind::Relative:
      return fmt::format("Relative({})", offset);
    case Kind::Absolute:
      return fmt::format("Absolute({})", value);
    case Kind::EndRelative:
      return fmt::format("EndRelative({})", value);
  }
  return "?";
}

// Image data may be absent, in which case the last field prints None.
std::string Image::debug_string() const {
  return fmt::format("Image {{ width: {}, height: {}, top_left: {}, bottom_right: {}, image: {} }}",
                     width, height, top_left.debug_string(), bottom_right.debug_string(),
                     image ? image->debug_string() : std::string("None"));
}

// The handles are compared first, which settles a shared image and the case where both are null.
// Distinct handles are dereferenced only if neither is null, so one missing image makes the two
// unequal, while separate copies of equal data still match.
bool operator==(const Image& a, const Image& b) {
  const bool same_image = a.image == b.image || (a.image && b.image && *a.image == *b.image);
  return a.width == b.width && a.height == b.height && a.top_left == b.top_left &&
         a.bottom_right == b.bottom_right && same_image;
}

// If an exception has left the variant without a value, std::visit throws std::bad_variant_access.
std::string Change::debug_string() const { return std::visit(DebugVisitor{}, value); }

}  // namespace surface
