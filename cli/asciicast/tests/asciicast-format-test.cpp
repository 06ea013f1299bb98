#include "cli/asciicast/asciicast-format.h"

#include <gtest/gtest.h>

#include <random>

namespace cli::asciicast {
namespace {

TEST(AsciicastFormatTest, TimesAreTheShortestTextOfTheFloat) {
  const std::pair<float, const char*> cases[] = {
      {0.5f, "0.5"},   {2.0f, "2.0"}, {0.0f, "0.0"},         {0.000034f, "3.4e-5"},
      {1.25f, "1.25"}, {0.1f, "0.1"}, {123.456f, "123.456"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(float_text(value), text) << value;
}

TEST(AsciicastFormatTest, EventLineEscapesControlsAndKeepsUtf8) {
  std::string line;
  append_event_line(line, 2.0f, "o", "\x1b[1m\t\"q\\\"\n\x7f\xc3\xa9\x01\b\f\r");
  EXPECT_EQ(line, "[2.0,\"o\",\"\\u001b[1m\\t\\\"q\\\\\\\"\\n\x7f\xc3\xa9\\u0001\\b\\f\\r\"]\n");
}

TEST(AsciicastFormatTest, RecorderHeaderHasItsKeysInOrderAndNoNulls) {
  Header header;
  header.width = 100;
  header.height = 30;
  header.timestamp = 1700000000;
  header.command = "bash -c 'echo hi'";
  header.env = {{"TERM", "xterm-256color"}};
  header.theme = Theme{"#ffffff", "#000000", "#000000:#111111"};
  EXPECT_EQ(header_line(header),
            "{\"version\":2,\"width\":100,\"height\":30,\"timestamp\":1700000000,"
            "\"command\":\"bash -c 'echo hi'\",\"env\":{\"TERM\":\"xterm-256color\"},"
            "\"theme\":{\"fg\":\"#ffffff\",\"bg\":\"#000000\",\"palette\":\"#000000:#111111\"}}\n");
  Header bare;
  bare.width = 80;
  bare.height = 24;
  EXPECT_EQ(header_line(bare), "{\"version\":2,\"width\":80,\"height\":24}\n");
}

TEST(AsciicastFormatTest, HeaderReading) {
  struct Case {
    const char* name;
    std::string line;
    std::string error_part;  // empty: accepted
  };
  const Case cases[] = {
      {"minimal", "{\"version\":2,\"width\":80,\"height\":24}\n", ""},
      {"version one", "{\"version\":1,\"width\":80,\"height\":24}", ""},
      {"crlf", "{\"version\":2,\"width\":80,\"height\":24}\r\n", ""},
      {"nulls and unknown keys",
       "{\"width\":80,\"height\":24,\"version\":2,\"title\":null,\"x\":[1]}", ""},
      {"array form", "[2,80,24,null,null,null,null,null,null,null]", ""},
      {"missing version", "{\"width\":80,\"height\":24}", "missing field `version`"},
      {"duplicate", "{\"version\":2,\"width\":80,\"width\":81,\"height\":24}",
       "duplicate field `width`"},
      {"theme missing fg",
       "{\"version\":2,\"width\":80,\"height\":24,\"theme\":{\"bg\":\"#000000\",\"palette\":\"\"}}",
       "missing field `fg`"},
      {"short array", "[2,80,24]", "expected struct Header with 10 elements"},
      {"short theme", "[2,80,24,null,null,null,null,null,null,[\"a\"]]",
       "expected struct Theme with 3 elements"},
      {"wrong type", "{\"version\":\"2\",\"width\":80,\"height\":24}", "invalid type"},
      {"trailing", "{\"version\":2,\"width\":80,\"height\":24} x", "parse error"},
      {"empty", "", "parse error"},
  };
  for (const Case& c : cases) {
    auto header = parse_header(c.line);
    if (c.error_part.empty()) {
      ASSERT_TRUE(header) << c.name << ": " << header.error().to_string();
      EXPECT_EQ(header->width, 80u) << c.name;
      EXPECT_EQ(header->height, 24u) << c.name;
    } else {
      ASSERT_FALSE(header) << c.name;
      EXPECT_NE(header.error().to_string().find(c.error_part), std::string::npos)
          << c.name << ": " << header.error().to_string();
    }
  }
  auto full = parse_header(
      "{\"version\":2,\"width\":1,\"height\":2,\"timestamp\":5,\"env\":{\"A\":\"b\"},"
      "\"theme\":{\"fg\":\"#010203\",\"bg\":\"#000000\",\"palette\":\"p\"}}");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->timestamp, 5);
  EXPECT_EQ(full->env.at("A"), "b");
  EXPECT_EQ(full->theme, (Theme{"#010203", "#000000", "p"}));

  // asciinema records an unset variable as null.
  auto unset_shell = parse_header(
      "{\"version\":2,\"width\":80,\"height\":24,\"env\":{\"SHELL\":null,\"TERM\":\"xterm\"}}");
  ASSERT_TRUE(unset_shell) << unset_shell.error().to_string();
  EXPECT_EQ(unset_shell->env, (std::map<std::string, std::string>{{"TERM", "xterm"}}));
  EXPECT_FALSE(parse_header("{\"version\":2,\"width\":1,\"height\":1,\"env\":{\"A\":3}}"));
}

TEST(AsciicastFormatTest, EventReading) {
  auto output = parse_event("[1.5, \"o\", \"\\u001b[mhi\"]\r\n");
  ASSERT_TRUE(output);
  EXPECT_EQ(*output, (Event{1.5f, "o", "\x1b[mhi"}));
  auto input = parse_event("[3,\"i\",\"x\"]");
  ASSERT_TRUE(input);
  EXPECT_EQ(input->code, "i");
  auto shorter = parse_event("[1.0,\"o\"]");
  ASSERT_FALSE(shorter);
  EXPECT_NE(shorter.error().to_string().find("expected tuple struct Event with 3 elements"),
            std::string::npos);
  EXPECT_FALSE(parse_event(""));
}

}  // namespace
}  // namespace cli::asciicast

namespace cli::asciicast {
namespace {

// The direct path for compact lines against the general JSON reader.
TEST(AsciicastFormatTest, CompactEventLinesReadAsTheGeneralReaderReadsThem) {
  std::mt19937 random(74);
  const std::vector<std::string> pieces = {"a",    "\x1b",     "\"",           "\\",
                                           "\t",   "\n",       "\r",           "\x01",
                                           "\x7f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                           "/",    " ",        "[1m"};
  for (int i = 0; i < 2000; ++i) {
    std::string data;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) data += pieces[random() % pieces.size()];
    const float time =
        std::uniform_real_distribution<float>(0, 5000)(random) * (random() % 5 == 0 ? 1e-6f : 1.0f);
    std::string line;
    append_event_line(line, time, random() % 3 ? "o" : "i", data);
    auto fast = parse_event(line);
    auto reference = parse_event_reference(line);
    ASSERT_TRUE(fast) << line;
    ASSERT_TRUE(reference) << line;
    ASSERT_EQ(*fast, *reference) << line;
    EXPECT_EQ(fast->data, data);
    EXPECT_EQ(fast->time, time);
  }
  const char* odd_lines[] = {
      "[1, \"o\", \"spaced\"]",
      "[1e2,\"o\",\"\\u00e9\\ud83d\\ude00\\/\"]",
      "[-0.5,\"o\",\"\"]",
      "[01,\"o\",\"x\"]",
      "[.5,\"o\",\"x\"]",
      "[1.,\"o\",\"x\"]",
      "[1,\"o\",\"x\"",
      "[1,\"o\",\"\t\"]",
      "[1,\"o\",\"x\"] trailing",
      "[1,\"o\",\"x\"]  ",
      "[1,\"o\"]",
      "[1,\"o\",\"x\",4]",
      "{}",
      "[\"1\",\"o\",\"x\"]",
      "[1,\"o\",\"\\x\"]",
      "[1,\"o\",\"\\u12\"]",
      "[1e400,\"o\",\"x\"]",
  };
  for (const char* line : odd_lines) {
    auto fast = parse_event(line);
    auto reference = parse_event_reference(line);
    ASSERT_EQ(fast.has_value(), reference.has_value()) << line;
    if (fast) {
      EXPECT_EQ(*fast, *reference) << line;
    } else {
      EXPECT_EQ(fast.error(), reference.error()) << line;
    }
  }
}

}  // namespace
}  // namespace cli::asciicast
