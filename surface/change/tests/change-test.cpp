/*
 * Pins down what callers can observe of a Change: the index of its alternatives, ownership of its
 * text, its debug strings, its equality, and the names that the cursor enums take in the value
 * tree. Most expectations are literals, but where a nested type prints itself, the expected string
 * is assembled from that type's own debug_string(), so these tests fix the wrapping and not the
 * nested format.
 */
#include "surface/change/change.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dynamic-value/convert.h"
#include "dynamic-value/enumeration.h"

namespace surface {
namespace {

// Allocates a new object on each call, so two images built from it have equal bytes but different
// pointers, which the equality test relies on.
std::shared_ptr<cell::ImageData> image_data() {
  return std::make_shared<cell::ImageData>(cell::ImageDataType::encoded_file({1, 2, 3}));
}

// The two corners hold different coordinates, so that printing them in the wrong order can be told
// apart.
Image image_block(std::size_t width, std::size_t height) {
  return Image{width, height, cell::TextureCoordinate(0.0f, 0.0f),
               cell::TextureCoordinate(1.0f, 0.5f), image_data()};
}

// An index is the position of the alternative in the variant, so inserting one in the middle
// shifts those after it: a new alternative right behind Text would move ClearScreen from 3 to 4
// and fail here. Additions at the end leave these numbers alone.
TEST(ChangeTest, VariantOrder) {
  EXPECT_EQ(Change(Change::Attribute{
                       cell::AttributeChange::of_flag(cell::AttributeChange::Kind::Italic, true)})
                .index(),
            0u);
  EXPECT_EQ(Change(Change::AllAttributes{}).index(), 1u);
  EXPECT_EQ(Change::text("x").index(), 2u);
  EXPECT_EQ(Change(Change::ClearScreen{}).index(), 3u);
  EXPECT_EQ(Change(Change::ClearLine{}).index(), 4u);
  EXPECT_EQ(Change(Change::ClearToEndOfLine{}).index(), 5u);
  EXPECT_EQ(Change(Change::ClearToEndOfScreen{}).index(), 6u);
  EXPECT_EQ(Change(Change::CursorPosition{}).index(), 7u);
  EXPECT_EQ(Change(Change::CursorColor{}).index(), 8u);
  EXPECT_EQ(Change(Change::CursorShape{}).index(), 9u);
  EXPECT_EQ(Change(Change::CursorVisibility{}).index(), 10u);
  EXPECT_EQ(Change(Change::Image{image_block(1, 1)}).index(), 11u);
  EXPECT_EQ(Change(Change::ScrollRegionUp{}).index(), 12u);
  EXPECT_EQ(Change(Change::ScrollRegionDown{}).index(), 13u);
  EXPECT_EQ(Change(Change::Title{}).index(), 14u);
  EXPECT_EQ(Change(Change::LineAttribute{}).index(), 15u);
}

TEST(ChangeTest, TextFromABorrowedStringIsACopy) {
  std::string source = "hello";
  Change change = Change::text(source);
  // Altering the source after the change was built exposes a borrowed view, which would now read
  // "jello".
  source[0] = 'j';
  EXPECT_EQ(change.get<Change::Text>()->text, "hello");
  EXPECT_EQ(Change::text("").get<Change::Text>()->text, "");
}

struct DebugCase {
  Change change;
  std::string expected;
};

TEST(ChangeTest, DebugText) {
  using cell::AttributeChange;
  using cell::ColorAttribute;
  // Text and titles are printed quoted and escaped: a quote, a backslash and a newline become two
  // characters each, and the byte 0x1b becomes \x1b. Changes built without an argument show that
  // their colour starts as Default.
  const std::vector<DebugCase> cases = {
      {Change::CursorPosition{AxisPosition::relative(2), AxisPosition::absolute(0)},
       "CursorPosition { x: Relative(2), y: Absolute(0) }"},
      {Change::CursorPosition{AxisPosition::end_relative(1), AxisPosition::relative(-1)},
       "CursorPosition { x: EndRelative(1), y: Relative(-1) }"},
      {Change::ScrollRegionUp{0, 10, 1},
       "ScrollRegionUp { first_row: 0, region_size: 10, scroll_count: 1 }"},
      {Change::ScrollRegionDown{2, 3, 4},
       "ScrollRegionDown { first_row: 2, region_size: 3, scroll_count: 4 }"},
      {Change::text("a\"b\\c\n"), "Text(\"a\\\"b\\\\c\\n\")"},
      {Change::Title{"tab \x1b"}, "Title(\"tab \\x1b\")"},
      {Change::ClearScreen{ColorAttribute::palette(3)}, "ClearScreen(PaletteIndex(3))"},
      {Change::ClearLine{ColorAttribute::default_color()}, "ClearLine(Default)"},
      {Change::ClearToEndOfLine{}, "ClearToEndOfLine(Default)"},
      {Change::ClearToEndOfScreen{}, "ClearToEndOfScreen(Default)"},
      {Change::CursorColor{ColorAttribute::palette(1)}, "CursorColor(PaletteIndex(1))"},
      {Change::CursorShape{CursorShape::SteadyBlock}, "CursorShape(SteadyBlock)"},
      {Change::CursorVisibility{CursorVisibility::Hidden}, "CursorVisibility(Hidden)"},
      {Change::LineAttribute{LineAttribute::DoubleWidthLine}, "LineAttribute(DoubleWidthLine)"},
      {Change::Attribute{AttributeChange::of_intensity(cell::Intensity::Bold)},
       "Attribute(Intensity(Bold))"},
      {Change::Attribute{AttributeChange::of_flag(AttributeChange::Kind::Reverse, true)},
       "Attribute(Reverse(true))"},
      {Change::Attribute{AttributeChange::of_foreground(ColorAttribute::palette(2))},
       "Attribute(Foreground(PaletteIndex(2)))"},
      {Change::Attribute{AttributeChange::of_hyperlink(nullptr)}, "Attribute(Hyperlink(None))"},
      {Change::AllAttributes{}, "AllAttributes(" + cell::CellAttributes().debug_string() + ")"},
  };
  for (const DebugCase& c : cases) EXPECT_EQ(c.change.debug_string(), c.expected);
}

TEST(ChangeTest, ImageDebugTextShowsItsFieldsInOrder) {
  // Width and height differ so that swapping them would change the text.
  Image block = image_block(2, 3);
  const std::string text = Change(Change::Image{block}).debug_string();
  EXPECT_EQ(text, "Image(Image { width: 2, height: 3, top_left: " + block.top_left.debug_string() +
                      ", bottom_right: " + block.bottom_right.debug_string() +
                      ", image: " + block.image->debug_string() + " })");
}

TEST(ChangeTest, Equality) {
  EXPECT_EQ(Change::text("a"), Change::text("a"));
  // The same string in another alternative is not equal: the kind of change counts as well as its
  // content.
  EXPECT_NE(Change::text("a"), Change(Change::Title{"a"}));
  EXPECT_EQ(Change(Change::CursorPosition{AxisPosition::relative(1), AxisPosition::absolute(2)}),
            Change(Change::CursorPosition{AxisPosition::relative(1), AxisPosition::absolute(2)}));
  // The number alone does not decide either; on twenty columns, absolute 1 is column 1 and
  // end-relative 1 is column 19.
  EXPECT_NE(AxisPosition::absolute(1), AxisPosition::end_relative(1));
  // Images compare by their content's hash.
  Image a = image_block(1, 1);
  Image b = image_block(1, 1);
  // The two blocks hold separate ImageData objects, so comparing pointers would fail here.
  EXPECT_EQ(Change(Change::Image{a}), Change(Change::Image{b}));
  // Changes the block's size while the image data stays equal, showing that the block's own fields
  // take part in the comparison too.
  b.width = 2;
  EXPECT_NE(Change(Change::Image{a}), Change(Change::Image{b}));
}

TEST(ChangeTest, ShapeAndVisibilityAreNamesInTheValueTree) {
  EXPECT_EQ(dynamic_value::to_dynamic(CursorShape::SteadyBlock),
            dynamic_value::Value("SteadyBlock"));
  EXPECT_EQ(dynamic_value::to_dynamic(CursorShape::Default), dynamic_value::Value("Default"));
  EXPECT_EQ(dynamic_value::to_dynamic(CursorVisibility::Hidden), dynamic_value::Value("Hidden"));
  auto shape = dynamic_value::from_dynamic<CursorShape>(dynamic_value::Value("BlinkingBar"));
  // An assertion and not an expectation, because the next line dereferences the result and must
  // not run when it is empty.
  ASSERT_TRUE(shape.has_value());
  EXPECT_EQ(*shape, CursorShape::BlinkingBar);
  // A name outside the enum makes the conversion fail instead of falling back to a default value.
  EXPECT_FALSE(dynamic_value::from_dynamic<CursorVisibility>(dynamic_value::Value("Shown")));
  EXPECT_EQ(name_of(CursorShape::SteadyBar), "SteadyBar");
  EXPECT_EQ(name_of(LineAttribute::DoubleHeightBottomHalfLine), "DoubleHeightBottomHalfLine");
}

}  // namespace
}  // namespace surface
