// Configured gradients: orientations, presets, the conversion of the record
// and building it into a gradient with the segment rule.

#include "config/background/gradient.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

TEST(GradientOrientation, Forms) {
  // Integers are accepted where a double is stored, 45 becoming 45.0, and an explicit Null, as for
  // `cx`, reads the same as a missing key. A bare "Linear" is refused although the name is known,
  // because that variant needs its object; "Horizontal" and "Vertical" carry no data and are plain
  // strings.
  const std::pair<Value, std::string_view> cases[] = {
      {Value("Horizontal"), "Horizontal"},
      {Value("Vertical"), "Vertical"},
      {Value(Object{{"Linear", Object{}}}), "Linear { angle: None }"},
      {Value(Object{{"Linear", Object{{"angle", 45}}}}), "Linear { angle: Some(45.0) }"},
      {Value(Object{{"Radial", Object{{"radius", 0.8}, {"extra", 1}}}}),
       "Radial { radius: Some(0.8), cx: None, cy: None }"},
      {Value(Object{{"Radial", Object{{"cx", Value()}, {"cy", 0.25}}}}),
       "Radial { radius: None, cx: None, cy: Some(0.25) }"},
      {Value(Object{{"Linear", 45}}), "Cannot convert `I64` to `Object`"},
      {Value(Object{{"Linear", Object{{"angle", "steep"}}}}),
       "Error processing Linear::angle: Cannot convert `String` to `f64`"},
      {Value("Linear"),
       "`Linear` is not a valid GradientOrientation variant. Did you mean `Linear`?"},
      {Value("Diagonal"), "`Diagonal` is not a valid GradientOrientation variant."},
  };
  for (const auto& [value, text] : cases) {
    std::string got = conversion_text<GradientOrientation>(value);
    // A prefix comparison, so an expected error may leave out the tail of the message, such as
    // what follows the refusal of `Diagonal`.
    EXPECT_EQ(got.substr(0, text.size()), text) << value.debug_string();
  }
  // Written back in the same nested form, absent values as Null.
  GradientOrientation radial = GradientOrientation::radial({0.8, std::nullopt, 0.5});
  // The braces above fill radius, cx and cy in declaration order, whereas the text lists the keys
  // alphabetically; 0.8 is therefore first there and last here.
  EXPECT_EQ(dynamic_value::to_dynamic(radial).debug_string(),
            "{\"Radial\": {\"cx\": nil, \"cy\": 0.5, \"radius\": 0.8}}");
  EXPECT_EQ(dynamic_value::from_dynamic<GradientOrientation>(dynamic_value::to_dynamic(radial)),
            radial);
  EXPECT_EQ(dynamic_value::to_dynamic(GradientOrientation::vertical()), Value("Vertical"));
}

TEST(GradientPreset, NamesAreExact) {
  EXPECT_EQ(dynamic_value::from_dynamic<GradientPreset>(Value("BrBg")), GradientPreset::BrBg);
  EXPECT_EQ(dynamic_value::from_dynamic<GradientPreset>(Value("CubeHelixDefault")),
            GradientPreset::CubeHelixDefault);
  // Each of these differs from a real name, "BrBg", "Viridis" and "CubeHelixDefault", by letter
  // case or a missing part; none may be matched loosely.
  for (const char* wrong : {"BrBG", "viridis", "Cubehelix"}) {
    auto converted = dynamic_value::from_dynamic<GradientPreset>(Value(wrong));
    ASSERT_FALSE(converted) << wrong;
    EXPECT_EQ(converted.error().kind(), dynamic_value::Error::Kind::InvalidVariantForType);
  }
  EXPECT_EQ(dynamic_value::to_dynamic(GradientPreset::YlOrRd), Value("YlOrRd"));
}

TEST(Gradient, DefaultsAndWrittenForm) {
  auto gradient = dynamic_value::from_dynamic<Gradient>(Value(Object{}));
  ASSERT_TRUE(gradient) << gradient.error().to_string();
  EXPECT_EQ(*gradient, Gradient{});
  // An empty object is a valid gradient. Absent optionals are written as nil, and the empty colour
  // list keeps its key.
  EXPECT_EQ(dynamic_value::to_dynamic(*gradient).debug_string(),
            "{\"blend\": \"Rgb\", \"colors\": Array { inner: [] }, \"interpolation\": "
            "\"Linear\", \"noise\": nil, \"orientation\": \"Horizontal\", \"preset\": nil, "
            "\"segment_size\": nil, \"segment_smoothness\": nil}");

  // Gives each field a value other than its default, so one that is lost in writing or reading
  // breaks the equality. A noise of 0 must come back as 0 and not as absent, which would mean the
  // painter's own default.
  Gradient full;
  full.orientation = GradientOrientation::linear({30.0});
  full.colors = {"#000", "white"};
  full.preset = GradientPreset::Turbo;
  full.interpolation = Interpolation::CatmullRom;
  full.blend = BlendMode::Oklab;
  full.segment_size = 4;
  full.segment_smoothness = 0.5;
  full.noise = 0;
  EXPECT_EQ(dynamic_value::from_dynamic<Gradient>(dynamic_value::to_dynamic(full)), full);
  // 74 is the length of the expected text, as 72 is below; change the number together with the
  // text.
  EXPECT_EQ(conversion_text<Gradient>(Value(Object{{"blend", "oklab"}})).substr(0, 74),
            "Error processing Gradient::blend: `oklab` is not a valid BlendMode variant");
  // A float is refused for a count even when it is whole, as 2.0 is.
  EXPECT_EQ(conversion_text<Gradient>(Value(Object{{"segment_size", 2.0}})).substr(0, 72),
            "Error processing Gradient::segment_size: Cannot convert `F64` to `usize`");
}

// Leaves the other fields at their defaults: linear interpolation, Rgb blending, no preset and no
// segments.
Gradient colours(std::vector<std::string> colors) {
  Gradient gradient;
  gradient.colors = std::move(colors);
  return gradient;
}

TEST(BuildGradient, PresetWinsOverColours) {
  // The second colour cannot be parsed, so a successful build shows that `colors` is not even read
  // once a preset is set. Greys runs from white at 0 to black at 1.
  Gradient gradient = colours({"red", "not a colour"});
  gradient.preset = GradientPreset::Greys;
  auto built = build_gradient(gradient);
  ASSERT_TRUE(built) << built.error().to_string();
  EXPECT_EQ(built->at(0), (color_gradient::Rgba{1, 1, 1, 1}));
  EXPECT_EQ(built->at(1), (color_gradient::Rgba{0, 0, 0, 1}));
}

TEST(BuildGradient, SegmentRule) {
  Gradient gradient = colours({"black", "white"});
  gradient.segment_size = 5;
  auto one_only = build_gradient(gradient);
  ASSERT_FALSE(one_only);
  EXPECT_EQ(one_only.error().to_string(),
            "Gradient must either specify both segment_size and segment_smoothness, or neither");
  // Now the other half of the pair alone: smoothness without a size is refused as well.
  gradient.segment_size.reset();
  gradient.segment_smoothness = 0.5;
  EXPECT_FALSE(build_gradient(gradient));

  // A gradient that fails to build reports that failure first.
  Gradient broken = colours({"bogus"});
  // This gradient has two faults, a bad colour and a lone segment_size. The colour is the one
  // reported, so the segment rule must be checked after the colours are parsed.
  broken.segment_size = 5;
  EXPECT_EQ(build_gradient(broken).error().to_string(), "invalid colour `bogus` in the gradient");

  gradient.segment_size = 5;
  gradient.segment_smoothness = 0.0;
  auto segmented = build_gradient(gradient);
  ASSERT_TRUE(segmented) << segmented.error().to_string();
  std::vector<double> band_colours;
  // Samples the middle of each fifth: 0.1, 0.3, 0.5, 0.7 and 0.9. With smoothness 0 each band is
  // flat, and band i has the colour i / 4, so the first and last bands reach pure black and pure
  // white.
  for (int band = 0; band < 5; ++band) band_colours.push_back(segmented->at(band / 5.0 + 0.1).r);
  EXPECT_EQ(band_colours, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));

  // Without either field the gradient stays smooth.
  auto smooth = build_gradient(colours({"black", "white"}));
  ASSERT_TRUE(smooth);
  // Black to white in Rgb with linear interpolation makes the red channel equal the position, up
  // to rounding.
  EXPECT_DOUBLE_EQ(smooth->at(0.3).r, 0.3);
}

}  // namespace
}  // namespace config
