#include "surface/hyperlink-rules/rule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dynamic-value/convert.h"
#include "dynamic-value/value.h"

namespace surface {
namespace {

using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;

Rule make(std::string_view pattern, std::string format, std::size_t highlight = 0) {
  auto rule = Rule::with_highlight_group(pattern, std::move(format), highlight);
  EXPECT_TRUE(rule.has_value()) << pattern << ": " << rule.error().to_string();
  return std::move(*rule);
}

struct Found {
  std::size_t start;
  std::size_t end;
  std::string uri;
  friend bool operator==(const Found&, const Found&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << "[" << f.start << "," << f.end << ") " << f.uri;
  }
};

std::vector<Found> found(std::string_view text, std::span<const Rule> rules) {
  std::vector<Found> out;
  for (const LinkMatch& m : Rule::find_links(text, rules)) {
    EXPECT_TRUE(m.link->implicit);
    EXPECT_TRUE(m.link->params.empty());
    out.push_back({m.start, m.end, m.link->uri});
  }
  return out;
}

TEST(RuleTest, CreateHighlightsTheWholeMatch) {
  auto rule = Rule::create("\\w+@\\w+\\.com", "mailto:$0");
  ASSERT_TRUE(rule.has_value());
  EXPECT_EQ(rule->highlight, 0u);
  EXPECT_EQ(rule->regex.pattern(), "\\w+@\\w+\\.com");
  EXPECT_EQ(rule->format, "mailto:$0");
  std::vector<Rule> rules{*rule};
  EXPECT_THAT(found("write to me@example.com today", rules),
              testing::ElementsAre(Found{9, 23, "mailto:me@example.com"}));
}

TEST(RuleTest, InvalidPatternFailsWithTheEnginesError) {
  auto rule = Rule::create("(", "$0");
  ASSERT_FALSE(rule.has_value());
  EXPECT_THAT(rule.error().message, testing::HasSubstr("missing closing parenthesis"));
  EXPECT_EQ(rule.error().offset, 1u);
  EXPECT_EQ(rule.error().to_string(), rule.error().message + " at offset 1");

  EXPECT_FALSE(Rule::with_highlight_group("[", "$0", 0).has_value());
}

TEST(RuleTest, FormatAndGroupAreStoredUnchecked) {
  auto rule = Rule::with_highlight_group("abc", "$7", 3);
  ASSERT_TRUE(rule.has_value());
  std::vector<Rule> rules{*rule};
  // Group 3 does not exist: nothing is highlighted.
  EXPECT_TRUE(Rule::find_links("abc", rules).empty());
}

TEST(RuleTest, EngineSupportsLookAroundAndBackReferences) {
  std::vector<Rule> rules{make("(?<=#)\\d+(?=\\b)", "issue/$0"), make("(\\w)\\1", "$1")};
  EXPECT_THAT(found("visit #42 or zz", rules),
              testing::ElementsAre(Found{7, 9, "issue/42"}, Found{13, 15, "z"}));
}

TEST(RuleTest, LongerHighlightWinsAndTiesKeepRuleThenPositionOrder) {
  std::vector<Rule> rules{
      make("ab", "first:$0"),
      make("abcd", "long:$0"),
      make("cd", "second:$0"),
  };
  EXPECT_THAT(found("abcd ab", rules),
              testing::ElementsAre(Found{0, 4, "long:abcd"}, Found{0, 2, "first:ab"},
                                   Found{5, 7, "first:ab"}, Found{2, 4, "second:cd"}));
}

TEST(RuleTest, MatchWithoutItsHighlightGroupIsDropped) {
  std::vector<Rule> rules{make("(foo)?bar", "$1", 1)};
  EXPECT_THAT(found("bar foobar", rules), testing::ElementsAre(Found{4, 7, "foo"}));
}

TEST(RuleTest, EmptyInputsGiveNothing) {
  std::vector<Rule> none;
  EXPECT_TRUE(Rule::find_links("https://example.com", none).empty());
  std::vector<Rule> rules{make("x+", "$0")};
  EXPECT_TRUE(Rule::find_links("", rules).empty());
  EXPECT_TRUE(Rule::find_links("no match here", rules).empty());
}

TEST(RuleTest, EmptyMatchesDoNotStopTheWalk) {
  std::vector<Rule> rules{make("a*", "<$0>")};
  EXPECT_THAT(found("baab", rules), testing::ElementsAre(Found{1, 3, "<aa>"}, Found{0, 0, "<>"},
                                                         Found{3, 3, "<>"}, Found{4, 4, "<>"}));
}

TEST(RuleTest, InvalidUtf8IsNotMatchedButDoesNotStopTheScan) {
  const std::string text = std::string("x \xff\xfe https://a.example/p \xc3");
  std::vector<Rule> rules{make("\\b\\w+://\\S+[_/a-zA-Z0-9-]", "$0")};
  EXPECT_THAT(found(text, rules), testing::ElementsAre(Found{5, 24, "https://a.example/p"}));

  // An invalid sequence is neither the start nor the end of the text.
  std::vector<Rule> anchored{make("^\\w+|\\w+$", "<$0>")};
  EXPECT_THAT(found("ab\xff\xfe"
                    "cd\xc0"
                    "ef",
                    anchored),
              testing::ElementsAre(Found{0, 2, "<ab>"}, Found{7, 9, "<ef>"}));
  // A link stops at an invalid sequence.
  EXPECT_THAT(found("https://a.example/p\xffq", rules),
              testing::ElementsAre(Found{0, 19, "https://a.example/p"}));
}

struct ExpandCase {
  std::string pattern;
  std::string format;
  std::string text;
  std::string expected;
};

TEST(RuleTest, ExpandsPlaceholdersFromTheHighestGroupDown) {
  const std::vector<ExpandCase> cases = {
      {"\\w+@\\w+\\.org", "mailto:$0", "x@y.org", "mailto:x@y.org"},
      // No group 2: its placeholder stays.
      {"(\\w+)@", "$2-$1", "x@", "$2-x"},
      // "$10" with one group: "$1" is its prefix.
      {"(\\w+)@", "$10", "ab@", "ab0"},
      // With twelve groups, "$12" goes before "$1" could take it.
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "$12$1", "abcdefghijkl", "la"},
      // An optional group that did not take part is empty.
      {"(x)?y", "[$1]", "y", "[]"},
      // Text inserted by an earlier pass is expanded by the later ones.
      {"<(\\S+)>", "$1", "<$0>", "<$0>"},
      // No escape for a literal dollar sign.
      {"z", "$$0", "z", "$z"},
  };
  for (const ExpandCase& c : cases) {
    std::vector<Rule> rules{make(c.pattern, c.format)};
    auto links = Rule::find_links(c.text, rules);
    ASSERT_EQ(links.size(), 1u) << c.pattern;
    EXPECT_EQ(links[0].link->uri, c.expected) << c.pattern << " " << c.format;
  }
}

TEST(RuleTest, ExpandLinkFormatWithoutMatchGroups) {
  std::vector<std::optional<GroupSpan>> groups{GroupSpan{0, 3}, std::nullopt};
  EXPECT_EQ(expand_link_format("$1|$0|$", "abc", groups), "|abc|$");
}

// ---- conversion from and to the value tree -------------------------------------

Value rule_object(std::initializer_list<std::pair<const char*, Value>> entries) {
  Object object;
  for (const auto& [key, value] : entries) object.insert(Value(key), value.clone());
  return Value(std::move(object));
}

TEST(RuleDynamicTest, ConvertsAnObject) {
  auto rule = Rule::from_dynamic(rule_object({{"regex", Value("\\((\\w+://\\S+)\\)")},
                                              {"format", Value("$1")},
                                              {"highlight", Value(std::uint64_t{1})}}),
                                 ConversionOptions{});
  ASSERT_TRUE(rule.has_value()) << rule.error().to_string();
  EXPECT_EQ(rule->regex.pattern(), "\\((\\w+://\\S+)\\)");
  EXPECT_EQ(rule->format, "$1");
  EXPECT_EQ(rule->highlight, 1u);

  auto defaulted =
      Rule::from_dynamic(rule_object({{"regex", Value("x")}, {"format", Value("$0")}}), {});
  ASSERT_TRUE(defaulted.has_value());
  EXPECT_EQ(defaulted->highlight, 0u);
}

TEST(RuleDynamicTest, RoundTrips) {
  Rule rule = make("\\b\\w+@[\\w-]+(\\.[\\w-]+)+\\b", "mailto:$0", 0);
  Value value = rule.to_dynamic();
  const Object* object = value.as_object();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->size(), 3u);
  EXPECT_EQ(*object->get_by_str("regex"), Value("\\b\\w+@[\\w-]+(\\.[\\w-]+)+\\b"));
  EXPECT_EQ(*object->get_by_str("format"), Value("mailto:$0"));
  EXPECT_EQ(*object->get_by_str("highlight"), Value(std::uint64_t{0}));
  auto back = Rule::from_dynamic(value, {});
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, rule);
}

struct BadRuleCase {
  std::string name;
  Value value;
  std::string expected_text;  // a part of the error text
};

TEST(RuleDynamicTest, RejectsBadValues) {
  std::vector<BadRuleCase> cases;
  cases.push_back({"not an object", Value("x"), "Cannot convert `String` to `Rule`"});
  cases.push_back({"null", Value(), "Cannot convert `Null` to `Rule`"});
  cases.push_back(
      {"missing regex", rule_object({{"format", Value("$0")}}), "missing field `regex`"});
  cases.push_back(
      {"missing format", rule_object({{"regex", Value("x")}}), "missing field `format`"});
  cases.push_back({"regex not a text",
                   rule_object({{"regex", Value(std::uint64_t{3})}, {"format", Value("$0")}}),
                   "regex"});
  cases.push_back({"negative highlight",
                   rule_object({{"regex", Value("x")},
                                {"format", Value("$0")},
                                {"highlight", Value(std::int64_t{-1})}}),
                   "highlight"});
  for (const auto& c : cases) {
    auto rule = Rule::from_dynamic(c.value, {});
    ASSERT_FALSE(rule.has_value()) << c.name;
    EXPECT_THAT(rule.error().to_string(), testing::HasSubstr(c.expected_text)) << c.name;
  }
}

TEST(RuleDynamicTest, UncompilablePatternIsAFieldError) {
  auto rule = Rule::from_dynamic(rule_object({{"regex", Value("[")}, {"format", Value("$0")}}), {});
  ASSERT_FALSE(rule.has_value());
  auto engine = Regex::compile("[");
  ASSERT_FALSE(engine.has_value());
  const std::string text = rule.error().to_string();
  EXPECT_THAT(text, testing::HasSubstr("regex"));
  EXPECT_THAT(text, testing::HasSubstr(engine.error().to_string()));
  EXPECT_EQ(rule.error().kind(), dynamic_value::Error::Kind::ErrorInField);
}

TEST(RuleDynamicTest, UnknownKeysFollowThePolicy) {
  Value value =
      rule_object({{"regex", Value("x")}, {"format", Value("$0")}, {"colour", Value("red")}});
  EXPECT_TRUE(Rule::from_dynamic(value, ConversionOptions{FieldPolicy::Ignore}).has_value());
  auto [warned, warnings] = dynamic_value::capture_conversion_warnings(
      [&] { return Rule::from_dynamic(value, ConversionOptions{FieldPolicy::Warn}); });
  EXPECT_TRUE(warned.has_value());
  EXPECT_EQ(warnings.size(), 1u);
  auto rejected = Rule::from_dynamic(value, ConversionOptions{FieldPolicy::Reject});
  ASSERT_FALSE(rejected.has_value());
  EXPECT_THAT(rejected.error().to_string(), testing::HasSubstr("colour"));
}

TEST(RuleDynamicTest, ListOfRulesConverts) {
  dynamic_value::Array array;
  array.inner.push_back(rule_object({{"regex", Value("a")}, {"format", Value("$0")}}));
  array.inner.push_back(rule_object({{"regex", Value("b")}, {"format", Value("$0")}}));
  auto rules = dynamic_value::from_dynamic<std::vector<Rule>>(Value(std::move(array)));
  ASSERT_TRUE(rules.has_value());
  ASSERT_EQ(rules->size(), 2u);
  EXPECT_EQ((*rules)[1].regex.pattern(), "b");
}

// ---- limits of the backtracking engine --------------------------------------------

TEST(RuleLimitsTest, CatastrophicPatternGivesUpWithoutLinks) {
  std::vector<Rule> rules{make("(a+)+$", "$0")};
  const std::string text = std::string(5000, 'a') + "b";
  EXPECT_TRUE(Rule::find_links(text, rules).empty());
}

TEST(RuleLimitsTest, FailedAttemptsAreSkippedAndLaterMatchesStillCount) {
  // The first rule blows its limit; the second rule still runs.
  std::vector<Rule> rules{make("(a+)+$", "$0"), make("b", "$0")};
  const std::string text = std::string(5000, 'a') + "b";
  EXPECT_THAT(found(text, rules), testing::ElementsAre(Found{5000, 5001, "b"}));
}

}  // namespace
}  // namespace surface

namespace surface {
namespace {

TEST(RegexTest, GroupsAndMatches) {
  constexpr std::string_view kPattern = "(\\w+)(?:-(\\d+))?";
  auto compiled = Regex::compile(kPattern);
  ASSERT_TRUE(compiled.has_value());
  // A deferred pattern compiles on first use, here in a copy of it.
  const Regex deferred = Regex::deferred(kPattern);
  const Regex deferred_copy = deferred;
  for (const Regex* re : std::initializer_list<const Regex*>{&*compiled, &deferred_copy, &deferred}) {
    std::vector<std::vector<std::optional<GroupSpan>>> seen;
    EXPECT_EQ(
        re->for_each_match("ab-12 cd", [&](Captures c) { seen.emplace_back(c.begin(), c.end()); }),
        0u);
    EXPECT_EQ(re->group_count(), 3u);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0][0], (GroupSpan{0, 5}));
    EXPECT_EQ(seen[0][2], (GroupSpan{3, 5}));
    EXPECT_EQ(seen[1][1], (GroupSpan{6, 8}));
    EXPECT_FALSE(seen[1][2].has_value());
  }
}

TEST(RegexFatalTest, ADeferredPatternThatDoesNotCompileEndsTheProcessWhenFirstUsed) {
  const Regex broken = Regex::deferred("(unclosed");
  EXPECT_EQ(broken.pattern(), "(unclosed");
  EXPECT_DEATH((void)broken.for_each_match("text", [](Captures) {}), "unclosed");
}

TEST(RegexTest, FailedAttemptsAreCountedAndBounded) {
  auto re = Regex::compile("(a+)+$");
  ASSERT_TRUE(re.has_value());
  std::size_t matches = 0;
  const std::size_t failures =
      re->for_each_match(std::string(5000, 'a') + "b", [&](Captures) { ++matches; });
  EXPECT_EQ(failures, kRegexMaxFailedAttempts);
  EXPECT_EQ(matches, 0u);
}

// Each repetition of a group takes room on the compiled matcher's small
// stack: a long run that the interpreter matches within its limits is still
// matched, and counts no failure.
TEST(RegexTest, ARunTooLongForTheCompiledMatchersStackIsStillMatched) {
  auto re = Regex::compile("(a|b)*c");
  ASSERT_TRUE(re.has_value());
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "ab";
  text += "c";
  std::vector<GroupSpan> found;
  EXPECT_EQ(re->for_each_match(text, [&](Captures c) { found.push_back(*c[0]); }), 0u);
  EXPECT_EQ(found, (std::vector<GroupSpan>{{0, text.size()}}));
}

TEST(RegexTest, TheWalkUntilFailureEndsAtTheFirstFailedAttempt) {
  auto re = Regex::compile("(a+)+$|b");
  ASSERT_TRUE(re.has_value());
  std::size_t matches = 0;
  auto failure = re->for_each_match_until_failure("b " + std::string(5000, 'a') + "b b",
                                                  [&](Captures) { ++matches; });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "match limit exceeded");
  // The b before the failing run was found; none after it.
  EXPECT_EQ(matches, 1u);
  EXPECT_FALSE(re->for_each_match_until_failure("b b", [&](Captures) { ++matches; }));
  EXPECT_EQ(matches, 3u);
}

}  // namespace
}  // namespace surface
