// Plain SGR lists applied by the direct route leave the pen exactly as the
// general route leaves it (each value decoded, then applied), and hand the
// general route the same rest where it gives up.

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/csi.h"
#include "term/sgr/direct-sgr.h"
#include "term/sgr/pen-sgr.h"
#include "test-support/escape-parser/csi-param-items.h"

namespace term {
namespace {

using cell::CellAttributes;
using cell::ColorAttribute;
using escape_parser::CsiParam;
using escape_parser::testing::items_of;

struct Outcome {
  CellAttributes pen;
  std::optional<std::string> unspecified;  // the rest no SGR value took
};

void general_route(std::span<const CsiParam> params, Outcome& out) {
  escape_parser::csi::decode_plain_sgr_sequence(
      params, [&](const escape_parser::csi::Sgr& value) { apply_sgr_to_pen(out.pen, value); },
      [&](escape_parser::csi::CSI&& rest) { out.unspecified = rest.debug_string(); });
}

Outcome by_general_route(std::span<const CsiParam> params, const CellAttributes& start) {
  Outcome out{start, std::nullopt};
  general_route(params, out);
  return out;
}

Outcome by_direct_route(std::span<const CsiParam> params, const CellAttributes& start) {
  Outcome out{start, std::nullopt};
  if (const CsiParam* rest = direct_sgr::apply(params, out.pen)) {
    general_route(std::span(rest, params.data() + params.size()), out);
  }
  return out;
}

std::shared_ptr<const cell::Hyperlink> link(std::string uri) {
  return std::make_shared<const cell::Hyperlink>(cell::Hyperlink::new_implicit(std::move(uri)));
}

// Pens with any attribute bits, inline or true colours, an underline colour
// and a link, so that every way a pen holds its state is met.
CellAttributes random_pen(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x1ffff);
  const auto small = [&]() {
    return pick(random) < 30 ? cell::SmallColor::default_color()
                             : cell::SmallColor::palette(static_cast<std::uint8_t>(pick(random)));
  };
  CellAttributes pen = CellAttributes::from_parts(bits(random), small(), small(), nullptr);
  const auto rgb = [&]() {
    return ColorAttribute::true_color_with_default_fallback(
        {static_cast<float>(pick(random)) / 99.0f, 0.5f, 0.25f, 1.0f});
  };
  if (pick(random) < 25) pen.set_foreground(rgb());
  if (pick(random) < 25) pen.set_background(rgb());
  if (pick(random) < 15) pen.set_underline_color(ColorAttribute::palette(9));
  if (pick(random) < 15) pen.set_hyperlink(link("https://example.test/"));
  return pen;
}

// Values near the common forms and the edges: every number up to past the
// table, the colour introducers with good and bad tails, empty values and
// numbers too large for any form.
std::string random_list(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<int> number(0, 140);
  const char* const specials[] = {"38;5;", "48;5;", "58;5;", "38;2;", "48;2;", "58;2;", "38;",
                                  "48;6;", "38;3;", "256",   "1000",  "92233720368547758079",
                                  "00031", ""};
  std::string out;
  const int fields = pick(random) < 5 ? 0 : 1 + pick(random) % 8;
  for (int i = 0; i < fields; ++i) {
    if (i > 0) out += ';';
    const int k = pick(random);
    if (k < 55) {
      out += std::to_string(number(random));
    } else if (k < 80) {
      out += specials[static_cast<std::size_t>(pick(random)) % 6];
      const int components = pick(random) < 50 ? 1 : 3;
      for (int c = 0; c < components; ++c) {
        if (c > 0) out += ';';
        const int v = pick(random);
        out += v < 90 ? std::to_string(pick(random) * 2 + pick(random) % 2 + (v < 10 ? 200 : 0))
                      : (v < 95 ? "" : "256");
      }
    } else {
      out += specials[static_cast<std::size_t>(pick(random)) % std::size(specials)];
    }
  }
  return out;
}

void expect_same(std::string_view text, const CellAttributes& start) {
  const std::vector<CsiParam> items = items_of(text);
  const Outcome general = by_general_route(items, start);
  const Outcome direct = by_direct_route(items, start);
  EXPECT_EQ(direct.pen.debug_string(), general.pen.debug_string()) << "\"" << text << "\"";
  EXPECT_TRUE(direct.pen == general.pen) << "\"" << text << "\"";
  EXPECT_EQ(direct.unspecified, general.unspecified) << "\"" << text << "\"";
}

TEST(DirectSgr, EdgeCasesMatchTheGeneralRoute) {
  const char* const cases[] = {
      "",          "0",          "1",           "2;22",       "4",          "21",
      "24",        "5;6;25",     "7;27",        "8;28",       "9;29",       "10",
      "19",        "20",         "26",          "30;37",      "39",         "40;47",
      "49",        "53;55",      "58;5;3",      "59",         "73;74;75",   "90;97",
      "100;107",   "108",        "127",         "128",        "38;5;0",     "38;5;255",
      "38;5;256",  "38;5",       "38;5;",       "38;2;1;2;3", "48;2;255;0;9", "38;2;1;2;300",
      "38;2;1;2",  "38;2;;2;3",  "38;6;1;2;3;4", "38",        "48",         ";",
      ";1",        "1;;2",       "1;",          "0;;",        "1;200;3",    "31;58;2;1;2;3;4",
      "92233720368547758079",    "38;5;1;48;2;1;2;3;0;1",
      // Lists of the lengths of one whole value that hold something else.
      "1;2;3",     "1;2;3;4;5",  "38;5;7;1;2", "38;5;7;;",   "1;;;;",      ";;;;;;;;",
      "48;5;300",  "38;2;1;2;3;4;5", "2;38;5;7",
  };
  std::mt19937 random(5);
  std::vector<CellAttributes> starts{CellAttributes()};
  for (int i = 0; i < 6; ++i) starts.push_back(random_pen(random));
  for (const char* text : cases) {
    for (const CellAttributes& start : starts) expect_same(text, start);
  }
}

// The forms output is full of are applied without the general route; the
// equivalence tests above would pass just as well if nothing were direct.
TEST(DirectSgr, CommonFormsNeedNoGeneralRoute) {
  const char* const cases[] = {
      "",       "0",         "1",        "2",        "3",         "4",          "5",
      "7",      "8",         "9",        "21",       "22",        "23",         "24",
      "25",     "27",        "28",       "29",       "30",        "37",         "39",
      "40",     "47",        "49",       "90",       "97",        "100",        "107",
      "0;1;31", "38;5;44",   "48;5;209", "38;5;0",   "38;5;255",  "38;2;80;168;18",
      "48;2;175;87;237",     "1;38;2;1;2;3;48;5;7;4",
  };
  std::mt19937 random(9);
  for (const char* text : cases) {
    const std::vector<CsiParam> items = items_of(text);
    CellAttributes pen = random_pen(random);
    EXPECT_EQ(direct_sgr::apply(items, pen), nullptr) << "\"" << text << "\"";
  }
}

TEST(DirectSgr, RandomListsMatchTheGeneralRoute) {
  std::mt19937 random(31337);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = random_list(random);
    expect_same(text, random_pen(random));
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace term
