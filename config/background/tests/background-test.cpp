// Background layers: sources, sizes, attachments, defaults, and the layer
// derived from the older options.

#include "config/background/background.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

// `source` is the one required field: the rest come out as in a default-constructed
// BackgroundLayer. Comparing with such a layer, given the same source, checks them together, and
// the width, height and hsb lines then pin what those defaults are.
TEST(BackgroundLayer, OnlyASource) {
  auto layer = dynamic_value::from_dynamic<BackgroundLayer>(
      Value(Object{{"source", Object{{"Color", "#ff0000"}}}}));
  ASSERT_TRUE(layer) << layer.error().to_string();
  BackgroundLayer expected;
  expected.source = BackgroundSource(*RgbaColor::parse("#ff0000"));
  EXPECT_EQ(*layer, expected);
  EXPECT_EQ(layer->width.kind(), BackgroundSize::Kind::Cover);
  EXPECT_EQ(layer->height.kind(), BackgroundSize::Kind::Cover);
  EXPECT_EQ(layer->hsb, (HsbTransform{1.0f, 1.0f, 1.0f}));

  const Value written = dynamic_value::to_dynamic(*layer);
  // An absent optional still gets its key, so the count is that of the schema's fields and moves
  // when one is added or removed. The lookup of `repeat_x_size` is dereferenced, so its key must
  // exist, holding Null.
  EXPECT_EQ(written.as_object()->size(), 15u);
  EXPECT_EQ(*written.as_object()->get_by_str("repeat_x_size"), Value());
  // Reading the written form back must give an equal layer, which requires the Null entries to be
  // read as absent values instead of being refused.
  EXPECT_EQ(dynamic_value::from_dynamic<BackgroundLayer>(written), layer);
}

TEST(BackgroundLayer, Rejections) {
  // Most faults name the record and the field, as in `BackgroundLayer::width`. The missing `path`
  // lies one record deeper, so it is reported by the dotted path `source.path` with the types
  // passed on the way. Variant names are case-sensitive, hence the refusal of "cover", and
  // `Gradient` or `Parallax` as a bare string is refused because those variants carry data.
  const std::pair<Value, std::string_view> cases[] = {
      {Value(Object{}), "Error processing BackgroundLayer::source: missing field `source`"},
      {Value(Object{{"source", "Gradient"}}),
       "Error processing BackgroundLayer::source: `Gradient` is not a valid BackgroundSource "
       "variant."},
      {Value(Object{{"source", Object{{"File", Object{{"speed", 2}}}}}}),
       "Error processing source.path (types: BackgroundLayer, ImageFileSource) missing field "
       "`path`"},
      {Value(Object{{"source", Object{{"Color", "#ff0000"}}}, {"width", "cover"}}),
       "Error processing BackgroundLayer::width: expected either 'Contain', 'Cover', a number, or "
       "a string of the form '123px' where 'px' is a unit and can be one of 'px', '%', 'pt' or "
       "'cell', but got String"},
      {Value(Object{{"source", Object{{"Color", "#ff0000"}}}, {"height", true}}),
       "Error processing BackgroundLayer::height: expected either 'Contain', 'Cover', a number, "
       "or a string of the form '123px' where 'px' is a unit and can be one of 'px', '%', 'pt' or "
       "'cell', but got Bool"},
      {Value(Object{{"source", Object{{"Color", "#ff0000"}}}, {"attachment", "Parallax"}}),
       "Error processing BackgroundLayer::attachment: `Parallax` is not a valid "
       "BackgroundAttachment variant."},
      {Value(Object{{"source", Object{{"Color", "#ff0000"}}}, {"origin", "ContentBox"}}),
       "Error processing BackgroundLayer::origin: `ContentBox` is not a valid BackgroundOrigin "
       "variant."},
  };
  for (const auto& [value, text] : cases) {
    std::string got = conversion_text<BackgroundLayer>(value);
    // Only as many characters as the expected text has are compared, so an entry may stop before
    // the end of the message. The value is printed on failure to tell the entries apart.
    EXPECT_EQ(got.substr(0, text.size()), text) << value.debug_string();
  }
}

TEST(BackgroundSource, FileForms) {
  // A bare string under `File` is shorthand for an object holding just `path`. Both give speed
  // 1.0, and the written form is the object, whichever was read.
  auto from_text =
      dynamic_value::from_dynamic<BackgroundSource>(Value(Object{{"File", "/img/bg.png"}}));
  auto from_object = dynamic_value::from_dynamic<BackgroundSource>(
      Value(Object{{"File", Object{{"path", "/img/bg.png"}}}}));
  ASSERT_TRUE(from_text) << from_text.error().to_string();
  ASSERT_TRUE(from_object) << from_object.error().to_string();
  EXPECT_EQ(*from_text, *from_object);
  EXPECT_EQ(dynamic_value::debug_text(*from_text),
            "File(ImageFileSourceWrap { inner: ImageFileSource { path: \"/img/bg.png\", speed: "
            "1.0 } })");
  EXPECT_EQ(dynamic_value::to_dynamic(*from_text).debug_string(),
            "{\"File\": {\"path\": \"/img/bg.png\", \"speed\": 1.0}}");
  // A colour is written as hex digits, so the name `red` is not kept.
  EXPECT_EQ(dynamic_value::to_dynamic(BackgroundSource(*RgbaColor::parse("red"))).debug_string(),
            "{\"Color\": \"#ff0000\"}");
}

TEST(BackgroundSize, Forms) {
  // A percentage is held as a fraction, so 50% becomes 0.5, while a bare number counts as pixels,
  // the integer 12 becoming 12.0.
  const std::pair<Value, std::string_view> cases[] = {
      {Value("Cover"), "Cover"},
      {Value("Contain"), "Contain"},
      {Value("50%"), "Dimension(Percent(0.5))"},
      {Value(12), "Dimension(Pixels(12.0))"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(conversion_text<BackgroundSize>(value), text) << value.debug_string();
  }
  // The fraction has to go out as the text `50%`: written as the number 0.5, it would be read back
  // as half a pixel.
  EXPECT_EQ(dynamic_value::to_dynamic(BackgroundSize::of(Dimension::percent(0.5f))), Value("50%"));
  EXPECT_EQ(dynamic_value::to_dynamic(BackgroundSize::contain()), Value("Contain"));
}

TEST(BackgroundAttachment, Forms) {
  EXPECT_EQ(conversion_text<BackgroundAttachment>(Value("Scroll")), "Scroll");
  EXPECT_EQ(conversion_text<BackgroundAttachment>(Value(Object{{"Parallax", 0.5}})),
            "Parallax(0.5)");
  // 0.5 is exact in binary, so it passes through a float without picking up rounding digits in the
  // text.
  EXPECT_EQ(dynamic_value::to_dynamic(BackgroundAttachment::parallax(0.5f)).debug_string(),
            "{\"Parallax\": 0.5}");
  // The whole message is compared here: a payload of the wrong type is reported by the two types
  // alone, without the enum or variant.
  EXPECT_EQ(conversion_text<BackgroundAttachment>(Value(Object{{"Parallax", "x"}})),
            "Cannot convert `String` to `f32`");
}

TEST(HsbTransform, DefaultsAndRange) {
  // `hue` is left out and becomes 1.0. The integer -2 is accepted for a float field and is not
  // clamped to zero.
  auto hsb = dynamic_value::from_dynamic<HsbTransform>(
      Value(Object{{"saturation", 0.9}, {"brightness", -2}}));
  ASSERT_TRUE(hsb) << hsb.error().to_string();
  EXPECT_EQ(*hsb, (HsbTransform{1.0f, 0.9f, -2.0f}));  // stored as given
  EXPECT_EQ(conversion_text<SystemBackdrop>(Value("Mica")), "Mica");
}

TEST(WindowBackground, DerivedLayer) {
  // With neither a gradient nor an image there is no layer at all, rather than an empty one.
  EXPECT_FALSE(layer_from_window_background(std::nullopt, std::nullopt, std::nullopt, 1.0f));

  // The byte 0xff cannot occur in UTF-8. The written text holds U+FFFD (bytes EF BF BD) in its
  // place, so such a path does not survive being written and read back.
  auto image = layer_from_window_background(std::nullopt, std::filesystem::path("/bg/\xff.png"),
                                            std::nullopt, 0.5f);
  ASSERT_TRUE(image);
  // Pins the derived layer in full. Width and height are "100%", unlike the Cover of a default
  // layer, opacity is the last argument, and the missing transform becomes 1.0 throughout. Keys
  // come out in alphabetical order.
  EXPECT_EQ(dynamic_value::to_dynamic(*image).pretty_string(),
            "{\n"
            "    \"attachment\": \"Fixed\",\n"
            "    \"height\": \"100%\",\n"
            "    \"horizontal_align\": \"Left\",\n"
            "    \"horizontal_offset\": nil,\n"
            "    \"hsb\": {\n"
            "        \"brightness\": 1.0,\n"
            "        \"hue\": 1.0,\n"
            "        \"saturation\": 1.0,\n"
            "    },\n"
            "    \"opacity\": 0.5,\n"
            "    \"origin\": \"BorderBox\",\n"
            "    \"repeat_x\": \"Repeat\",\n"
            "    \"repeat_x_size\": nil,\n"
            "    \"repeat_y\": \"Repeat\",\n"
            "    \"repeat_y_size\": nil,\n"
            "    \"source\": {\n"
            "        \"File\": {\n"
            "            \"path\": \"/bg/\xef\xbf\xbd.png\",\n"
            "            \"speed\": 1.0,\n"
            "        },\n"
            "    },\n"
            "    \"vertical_align\": \"Top\",\n"
            "    \"vertical_offset\": nil,\n"
            "    \"width\": \"100%\",\n"
            "}");

  // When both are given the gradient becomes the source and the image is left out; the transform
  // is carried over unchanged.
  Gradient gradient;
  gradient.preset = GradientPreset::Warm;
  auto both = layer_from_window_background(gradient, std::filesystem::path("/bg.png"),
                                           HsbTransform{1.0f, 0.5f, 0.5f}, 1.0f);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->source, BackgroundSource(gradient));
  EXPECT_EQ(both->hsb, (HsbTransform{1.0f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace config
