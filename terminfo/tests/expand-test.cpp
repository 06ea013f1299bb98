/*
 * Checks terminfo string expansion against tables of expected output, and delay removal against
 * before-and-after pairs. Expansions of integer parameters that should succeed go through one
 * helper, which reports a failure and returns the text. The tests for string parameters and for
 * too many parameters call expand_terminfo themselves, because they need mixed parameter types or
 * the error. Static variables live in an object the test owns, so the order of expansions matters
 * where that object is passed along.
 */
#include "terminfo/expand.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace terminfo {
namespace {

std::string expand(std::string_view text, std::initializer_list<std::int32_t> parameters,
                   TerminfoStaticVariables* statics = nullptr) {
  // Without `statics` a null pointer goes through, which gives the expansion no memory of earlier
  // ones.
  auto result = expand_terminfo(text, parameters, statics);
  EXPECT_TRUE(result) << result.error().message;
  // After a failure the placeholder lets the caller's comparison fail with readable text instead
  // of reading an empty result.
  return result.value_or("<failed>");
}

TEST(TerminfoExpand, KnownAnswers) {
  struct Case {
    const char* text;
    std::initializer_list<std::int32_t> parameters;
    const char* expected;
  };
  // The three rows with %? share one string and take its three branches: 3 is below 8 and gives
  // 33, 12 is below 16 and gives 9 followed by 12-8=4, and 200 falls through to 38;5;200. For %c,
  // 321 keeps its low byte, 321-256=65, an A. In the row ending in %gc, 6*7 prints 42 and the
  // unset c adds a 0.
  const Case cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", {4, 9}, "\x1b[5;10H"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", {3}, "\x1b[33m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", {12}, "\x1b[94m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", {200}, "\x1b[38;5;200m"},
      {"%p1%c", {0}, "\x80"},  // a NUL cannot be sent; 0200 goes instead
      {"%p1%c", {321}, "A"},
      {"%'x'%c%{65}%c", {}, "xA"},
      {"%p1%p2%/%d|%p1%p2%m%d", {7, 0}, "0|0"},
      {"%p1%p2%/%d|%p1%p2%m%d", {-2147483647 - 1, -1}, "-2147483648|0"},
      {"%{2147483647}%{1}%+%d", {}, "-2147483648"},
      {"%d%d", {}, "00"},          // popping an empty stack gives 0
      {"%p1%:-4d|%p1%04x|%p1%#o", {10}, "10  |000a|012"},
      {"%i%i%p1%d,%p2%d", {1, 1}, "2,2"},  // %i counts once
      {"a%zb%", {}, "ab"},         // unknown operator, trailing %
      {"%?%p1%t%?%p2%tA%eB%;%eC%;", {1, 0}, "B"},
      {"%?%p1%t%?%p2%tA%eB%;%eC%;", {0, 1}, "C"},
      {"%p1%Pa%p2%Pb%ga%gb%*%d%gc%d", {6, 7}, "420"},
      {"%p9%d", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "9"},
      {"\x1b[%i%d;%dH", {4, 9}, "\x1b[10;5H"},  // termcap style, as the terminal library does it
      {"%d.%d.%d", {1, 2}, "1.2.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand(c.text, c.parameters), c.expected) << c.text;
  }
}

TEST(TerminfoExpand, StringParameters) {
  std::vector<TerminfoParameter> parameters{std::string("hello"), std::int32_t{3}};
  // %l replaces the string by its length, 5. A type mismatch is no error: %s on the integer prints
  // nothing, and %d on the string prints 0.
  auto result = expand_terminfo("%p1%s|%p1%l%d|%p1%:-7s|%p1%.2s|%p2%s|%p1%d", parameters);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, "hello|5|hello  |he||0");
}

TEST(TerminfoExpand, StaticVariablesLastAcrossExpansions) {
  TerminfoStaticVariables statics;
  EXPECT_EQ(expand("%p1%PA", {42}, &statics), "");
  EXPECT_EQ(expand("%gA%d", {}, &statics), "42");
  EXPECT_EQ(expand("%gA%d", {}), "0");  // without a set of statics every expansion starts at 0
  // Dynamic variables start at 0 in every expansion.
  EXPECT_EQ(expand("%p1%Pa", {5}, &statics), "");
  EXPECT_EQ(expand("%ga%d", {}, &statics), "0");
}

TEST(TerminfoExpand, AtMostNineParameters) {
  // The text uses just %p1, so it is the number of parameters given that makes the expansion fail.
  std::vector<TerminfoParameter> ten(10, std::int32_t{1});
  auto result = expand_terminfo("%p1%d", ten);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, TerminfoError::Kind::Expansion);
  EXPECT_EQ(result.error().message, "terminfo strings take at most 9 parameters, 10 given");
}

TEST(TerminfoExpand, HugeFieldWidthsAreIgnored) {
  EXPECT_EQ(expand("%p1%99999999d", {5}), "5");
}

TEST(TerminfoDelays, AreRemovedWhenWellFormed) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // In the row with two dollar signs the first one starts no delay and stays, while the second
  // begins a well-formed one and goes.
  const Case cases[] = {
      {"\x1b[H$<5>", "\x1b[H"},
      {"a$<2.5*/>b", "ab"},
      {"$<.5>x", "x"},
      {"$<*>", "$<*>"},    // no number
      {"$<5", "$<5"},      // not closed
      {"$<5x>", "$<5x>"},  // not a delay
      {"$$<1>", "$"},
      {"cost $5", "cost $5"},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_terminfo_delays(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace terminfo
