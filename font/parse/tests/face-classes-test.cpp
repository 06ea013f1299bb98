// Weight, stretch and style from classes and names.

#include "font/parse/face-classes.h"

#include <gtest/gtest.h>

namespace font {
namespace {

TEST(FaceClassesTest, WeightFromNameOnlyForRegularClass) {
  struct Case {
    std::uint16_t weight_class;
    const char* full_name;
    FontWeight expected;
  };
  const Case cases[] = {
      {400, "Foo SemiBold", 700},  // not a listed word, but it contains "bold"
      {400, "Foo ExtraLight", 200},
      {400, "Foo Light", 300},
      {400, "Foo DemiLight", 350},
      {400, "Foo DemiBold", 600},
      {400, "Foo ExtraBlack", 1000},
      {400, "Foo Black", 900},
      {400, "Foo Book", 380},
      {400, "Foo Medium", 500},
      {400, "Foo Thin", 100},
      {400, "Foo Regular", 400},
      {400, "FOO BOLD", 700},
      {400, "Foo Blac\u212A", 900},  // KELVIN SIGN lowercases to k
      {700, "Foo Light", 700},
      {250, "Foo Thin", 250},
      {0, "Foo Bold", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weight_from_name(c.weight_class, c.full_name), c.expected) << c.full_name;
  }
}

TEST(FaceClassesTest, StretchFromWidthClassAndName) {
  struct Case {
    std::uint16_t width_class;
    const char* full_name;
    FontStretch expected;
  };
  const Case cases[] = {
      {5, "Foo SemiCondensed", FontStretch::SemiCondensed},
      {5, "Foo Condensed", FontStretch::Condensed},
      {5, "Foo UltraExpanded", FontStretch::UltraExpanded},
      {5, "Foo Expanded", FontStretch::Expanded},
      {5, "Foo", FontStretch::Normal},
      {3, "Foo SemiExpanded", FontStretch::Condensed},
      {0, "Foo", FontStretch::UltraCondensed},
      {1, "Foo", FontStretch::UltraCondensed},
      {2, "Foo", FontStretch::ExtraCondensed},
      {4, "Foo", FontStretch::SemiCondensed},
      {6, "Foo", FontStretch::SemiExpanded},
      {7, "Foo", FontStretch::Expanded},
      {8, "Foo", FontStretch::ExtraExpanded},
      {9, "Foo", FontStretch::UltraExpanded},
      {200, "Foo", FontStretch::UltraExpanded},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stretch_from_name(c.width_class, c.full_name), c.expected)
        << c.width_class << " " << c.full_name;
  }
}

TEST(FaceClassesTest, StyleFromItalicFlagAndName) {
  struct Case {
    bool italic_flag;
    const char* full_name;
    FontStyle expected;
  };
  const Case cases[] = {
      {true, "Foo Oblique", FontStyle::Oblique},
      {true, "Foo Bold", FontStyle::Italic},
      {false, "Foo Kursiv", FontStyle::Italic},
      {false, "Foo Italic", FontStyle::Italic},
      {false, "Foo OBLIQUE", FontStyle::Oblique},
      {false, "Foo Regular", FontStyle::Normal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(style_from_name(c.italic_flag, c.full_name), c.expected) << c.full_name;
  }
}

}  // namespace
}  // namespace font
