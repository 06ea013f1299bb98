/*
 * Checks easing curves first as arithmetic and then as configuration values, alone and inside a
 * visual bell. The arithmetic compares evaluate() with a second formula built from the same
 * control points. The conversions go through conversion_text, which yields either the debug text
 * or the error message, so accepted and refused input share one table. Values are also written out
 * and read back, which ties to_dynamic and from_dynamic to each other.
 */
#include "config/types/easing.h"

#include <gtest/gtest.h>

#include <random>

#include "config/types/bell.h"
#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using testing_support::conversion_text;

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;
using Kind = EasingFunction::Kind;

// The same cubic in the power basis: a + 3(b − a)t + 3(a − 2b + c)t² + (d − a + 3b − 3c)t³.
double power_basis(const std::array<float, 4>& p, double t) {
  // Widening to double keeps this side's rounding far below the tolerance of the comparison. At t
  // = 0 the sum is a, and at t = 1 the terms cancel down to d.
  const double a = p[0], b = p[1], c = p[2], d = p[3];
  return a + 3 * (b - a) * t + 3 * (a - 2 * b + c) * t * t + (d - a + 3 * b - 3 * c) * t * t * t;
}

TEST(Easing, TheCubicAgainstItsClosedForm) {
  std::vector<EasingFunction> curves;
  for (Kind kind :
       {Kind::Linear, Kind::Ease, Kind::EaseIn, Kind::EaseInOut, Kind::EaseOut, Kind::Constant}) {
    curves.push_back(EasingFunction::of(kind));
  }
  // The fixed seed makes the engine repeat its sequence in every run. The numbers lie between -2
  // and 2, so the curves also cover control points outside 0 to 1.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> number(-2.0f, 2.0f);
  for (int i = 0; i < 20; ++i) {
    // The order in which the four arguments are drawn is up to the compiler, so a random curve may
    // have its points arranged differently elsewhere. The check holds for whatever arrangement
    // results.
    curves.push_back(EasingFunction::cubic_bezier(number(random), number(random), number(random),
                                                  number(random)));
  }
  for (const EasingFunction& curve : curves) {
    for (int step = 0; step <= 64; ++step) {
      // Dividing by a power of two is exact in a float, so t has no rounding error and reaches
      // both 0 and 1.
      const float t = static_cast<float>(step) / 64.0f;
      EXPECT_NEAR(curve.evaluate(t), power_basis(curve.control_points(), t), 1e-5)
          << dynamic_value::debug_text(curve) << " at " << t;
    }
  }

  // The named curves' own closed forms.
  for (int step = 0; step <= 16; ++step) {
    const float t = static_cast<float>(step) / 16.0f;
    // Linear is not the identity here: control points 0, 0, 1, 1 give 3t² - 2t³. At t = 0.25 that
    // is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(EasingFunction::of(Kind::Linear).evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6);
    EXPECT_EQ(EasingFunction::of(Kind::Constant).evaluate(t), 0.0f);
  }
  // At t = 0 a cubic equals its first control point, so Ease starts at 0.25 and not at 0.
  EXPECT_FLOAT_EQ(EasingFunction::of(Kind::Ease).evaluate(0), 0.25f);
  EXPECT_FLOAT_EQ(EasingFunction::of(Kind::Ease).evaluate(1), 1.0f);
  // With the first two points at 0, only t³ and 3(1 - t)t² times 0.58 remain: 0.125 + 0.2175 =
  // 0.3425.
  EXPECT_FLOAT_EQ(EasingFunction::of(Kind::EaseOut).evaluate(0.5f),
                  0.5f * 0.5f * 0.5f + 3 * 0.5f * 0.25f * 0.58f);
}

// Takes values of any kind and number, so the same helper also builds lists that are too short or
// hold a text.
Value bezier(std::initializer_list<Value> numbers) {
  return Value(Object{{"CubicBezier", Array{std::vector<Value>(numbers)}}});
}

TEST(Easing, Texts) {
  struct Case {
    Value value;
    std::string result;
  };
  // Elements are read in order and reading stops after the fourth, so the trailing "x" of the six
  // is ignored, while {0.1, "x"} reports the text before the lack of a third number. CubicBezier
  // needs its data and Linear takes none, so each is refused in the other's form, even though the
  // suggestion then repeats the name that was given.
  const Case cases[] = {
      {Value("Linear"), "Linear"},
      {Value("EaseInOut"), "EaseInOut"},
      {bezier({0.1, 0.7, 1.0, 0.1}), "CubicBezier(0.1, 0.7, 1.0, 0.1)"},
      {bezier({0, 1, 2, 3, 4, "x"}), "CubicBezier(0.0, 1.0, 2.0, 3.0)"},
      {bezier({}), "missing idx 0 of enum struct CubicBezier"},
      {bezier({0.1}), "missing idx 1 of enum struct CubicBezier"},
      {bezier({0.1, 0.2}), "missing idx 2 of enum struct CubicBezier"},
      {bezier({0.1, 0.2, 0.3}), "missing idx 3 of enum struct CubicBezier"},
      {bezier({0.1, "x"}), "Cannot convert `String` to `f32`"},
      {Value(Object{{"CubicBezier", "x"}}), "Cannot convert `String` to `Array`"},
      {Value("ease"),
       "`ease` is not a valid EasingFunction variant. Did you mean `Ease`? There are too many "
       "alternatives to list here; consult the documentation in docs/configuration.md (installed "
       "in share/doc/tondrel-tty/)"},
      {Value("CubicBezier"),
       "`CubicBezier` is not a valid EasingFunction variant. Did you mean `CubicBezier`? There "
       "are too many alternatives to list here; consult the documentation in docs/configuration.md "
       "(installed in share/doc/tondrel-tty/)"},
      {Value(Object{{"Linear", true}}),
       "`Linear` is not a valid EasingFunction variant. Did you mean `Linear`? There are too "
       "many alternatives to list here; consult the documentation in docs/configuration.md "
       "(installed in share/doc/tondrel-tty/)"},
      {Value(Object{{"Spring", 1}}),
       "`Spring` is not a valid EasingFunction variant.  There are too many alternatives to "
       "list here; consult the documentation in docs/configuration.md (installed in "
       "share/doc/tondrel-tty/)"},
      {Value(Object{{"CubicBezier", Array{}}, {"Linear", 1}}),
       "Expected a valid `EasingFunction` variant name as single key in object, but there are 2 "
       "keys"},
      {Value(1), "Cannot convert `I64` to `EasingFunction`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conversion_text<EasingFunction>(c.value), c.result) << c.value.debug_string();

  const EasingFunction curves[] = {EasingFunction::of(Kind::Constant),
                                   EasingFunction::cubic_bezier(0.1f, 0.7f, 1.0f, 0.1f)};
  for (const EasingFunction& curve : curves) {
    // A failed conversion holds no curve and compares unequal, so this one check covers both
    // failure and a changed value.
    EXPECT_EQ(dynamic_value::from_dynamic<EasingFunction>(dynamic_value::to_dynamic(curve)), curve);
  }
  // The floats are widened to double when written, so 0.1f shows as 0.10000000149011612 here,
  // although the curve's own debug text prints 0.1.
  EXPECT_EQ(dynamic_value::to_dynamic(curves[1]).debug_string(),
            "{\"CubicBezier\": Array { inner: [0.10000000149011612, 0.699999988079071, 1.0, "
            "0.10000000149011612] }}");
}

TEST(VisualBell, Conversions) {
  auto bell = dynamic_value::from_dynamic<VisualBell>(Value(Object{}));
  ASSERT_TRUE(bell);
  EXPECT_EQ(*bell, VisualBell{});
  EXPECT_EQ(dynamic_value::debug_text(*bell),
            "VisualBell { fade_in_duration_ms: 0, fade_in_function: Ease, fade_out_duration_ms: "
            "0, fade_out_function: Ease, target: BackgroundColor }");

  // The two fields left out, fade_in_function and fade_out_duration_ms, keep their defaults.
  auto set = dynamic_value::from_dynamic<VisualBell>(Value(Object{
      {"fade_in_duration_ms", 75},
      {"fade_out_function", bezier({0, 0.5, 0.5, 1})},
      {"target", "CursorColor"},
  }));
  ASSERT_TRUE(set) << set.error().to_string();
  EXPECT_EQ(set->fade_in_duration_ms, 75u);
  EXPECT_EQ(set->fade_out_function, EasingFunction::cubic_bezier(0, 0.5f, 0.5f, 1));
  EXPECT_EQ(set->target, VisualBellTarget::CursorColor);
  EXPECT_EQ(dynamic_value::from_dynamic<VisualBell>(dynamic_value::to_dynamic(*set)), set);

  EXPECT_EQ(dynamic_value::from_dynamic<VisualBell>(Value("flash")).error().to_string(),
            "Cannot convert `String` to `VisualBell`");
  // The duration is unsigned, so -1 is refused instead of wrapping to a large number, and the
  // message names the field and prints the table it came from.
  EXPECT_EQ(dynamic_value::from_dynamic<VisualBell>(Value(Object{{"fade_in_duration_ms", -1}}))
                .error()
                .to_string(),
            "Error processing VisualBell::fade_in_duration_ms: number too small to fit in target "
            "type.\n{\n    \"fade_in_duration_ms\": -1,\n}");

  EXPECT_EQ(dynamic_value::from_dynamic<AudibleBell>(Value("Disabled")), AudibleBell::Disabled);
  EXPECT_EQ(dynamic_value::to_dynamic(AudibleBell::Disabled), Value("Disabled"));
  EXPECT_EQ(dynamic_value::from_dynamic<VisualBellTarget>(Value("Cursor")).error().to_string(),
            "`Cursor` is not a valid VisualBellTarget variant. Did you mean `CursorColor`? The "
            "other option is `BackgroundColor`");
}

}  // namespace
}  // namespace config
