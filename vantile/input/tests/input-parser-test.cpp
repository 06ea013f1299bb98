/*
 * Checks input decoding from the bottom up: first the key map by itself, then the UTF-8 helpers,
 * then InputParser. One table of byte strings and expected events serves two parser tests, one
 * feeding each string whole and one feeding it in pieces, so a new case added there is covered
 * both ways. The remaining tests keep one parser across calls to pin down when it waits and when
 * it takes a prefix as it stands.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantile/input/input-key-map.h"
#include "vantile/input/input-parser.h"
#include "vantile/input/tests/input-test-support.h"

namespace vantile {

using input_types::KeyCode;
using input_types::Modifiers;
namespace {

using K = KeyCode::Kind;
using test_support::key;
using test_support::parse_split_everywhere;

const Modifiers NONE = Modifiers::NONE;
const Modifiers SHIFT = Modifiers::SHIFT;
const Modifiers ALT = Modifiers::ALT;
const Modifiers CTRL = Modifiers::CTRL;

// Looks sequences up with no more input announced, so an entry that also begins longer ones still
// answers Exact. ESC O is both Alt O and the start of ESC O A; with more input announced it would
// be Extendable.
TEST(InputKeyMapTest, Lookups) {
  const KeyMap<InputEvent> map = build_input_key_map();
  struct Case {
    std::string bytes;
    InputEvent expected;
  };
  // The modifier parameter is one more than a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8, with Meta
  // reported as Alt. So 5 is Ctrl, 10 is 1 + 1 + 8, Shift and Alt, and 16 has all the bits. The
  // literal for ESC A is split in two because A is a hex digit and would be read as part of the \x
  // escape.
  const Case cases[] = {
      {"\x01", key(KeyCode::Char('a'), CTRL)},
      {"\x1a", key(KeyCode::Char('z'), CTRL)},
      {"\x09", key(KeyCode::Char(KeyCode::kTab))},
      {"\x0d", key(KeyCode::Char(KeyCode::kEnter))},
      {"\x0a", key(KeyCode::Char(KeyCode::kEnter))},
      {"\x7f", key(KeyCode::Char(KeyCode::kBackspace))},
      {"\x08", key(KeyCode::Char(KeyCode::kBackspace))},
      {"\x1b", key(KeyCode::Char(KeyCode::kEscape))},
      {"\x1b[1;5A", key(K::UpArrow, CTRL)},
      {"\x1b[A", key(K::UpArrow)},
      {"\x1b[1A", key(K::UpArrow)},
      {"\x1b[1;10H", key(K::Home, SHIFT | ALT)},
      {"\x1bOA", key(K::ApplicationUpArrow)},
      {"\x1bO1;2A", key(K::ApplicationUpArrow, SHIFT)},
      {"\x1b[15;2~", key(KeyCode::Function(5), SHIFT)},
      {"\x1b[3$", key(KeyCode::Char(KeyCode::kDelete), SHIFT)},
      {"\x1b[7^", key(K::Home, CTRL)},
      {"\x1b[5@", key(K::PageUp, SHIFT | CTRL)},
      {"\x1b[97;5u", key(KeyCode::Char('a'), CTRL)},
      {"\x1b[27;5;97~", key(KeyCode::Char('a'), CTRL)},
      {"\x1b[27;5;13~", key(KeyCode::Char(KeyCode::kEnter), CTRL)},
      {"\x1b[27;2;127~", key(KeyCode::Char(KeyCode::kBackspace), SHIFT)},
      {"\x1b[27;3;27~", key(KeyCode::Char(KeyCode::kEscape), ALT)},
      {"\x1b[27u", key(KeyCode::Char(0x1b))},
      {"\x1b[1;9P", key(KeyCode::Function(1), ALT)},
      {"\x1b[11;16~", key(KeyCode::Function(1), SHIFT | ALT | CTRL)},
      {"\x1b[34~", key(KeyCode::Function(20))},
      {"\x1bOP", key(KeyCode::Function(1))},
      {"\x1b[a", key(K::UpArrow, SHIFT)},
      {"\x1bOd", key(K::LeftArrow, CTRL)},
      {"\x1b[Z", key(KeyCode::Char(KeyCode::kTab), SHIFT)},
      {"\x1b"
       "A",
       key(KeyCode::Char('A'), ALT)},
      {"\x1bO", key(KeyCode::Char('O'), ALT)},
      {"\x1b[", key(KeyCode::Char('['), ALT)},
      {"\x1b[200~", key(K::InternalPasteStart)},
      {"\x1b[201~", key(K::InternalPasteEnd)},
  };
  for (const Case& c : cases) {
    const auto m = map.lookup(c.bytes, false);
    // This must be an ASSERT: a None or Ambiguous match has no value, and the lines below
    // dereference it.
    ASSERT_EQ(m.kind, KeyMapMatch<InputEvent>::Kind::Exact) << test_support::hex(c.bytes);
    EXPECT_EQ(m.length, c.bytes.size()) << test_support::hex(c.bytes);
    EXPECT_EQ(*m.value, c.expected)
        << test_support::hex(c.bytes) << " gave " << m.value->debug_text();
  }
  // No sequence starts with these bytes, which is why the parser goes on to decode them as
  // characters.
  EXPECT_EQ(map.lookup("\x1c", false).kind, KeyMapMatch<InputEvent>::Kind::None);
  // The explicit length matters: a plain "\0" literal would arrive as an empty view, and lookup
  // answers Ambiguous for that.
  EXPECT_EQ(map.lookup(std::string(1, '\0'), false).kind, KeyMapMatch<InputEvent>::Kind::None);
  // ESC a is no entry: ESC answers alone.
  const auto esc_a = map.lookup(
      "\x1b"
      "a",
      false);
  // The walk stops at depth 1, where ESC has a value but no child for a. The parser makes Alt a of
  // this by holding the ESC.
  EXPECT_EQ(esc_a.length, 1u);
  EXPECT_EQ(*esc_a.value, key(KeyCode::Char(KeyCode::kEscape)));
}

// The result pairs the character with the number of bytes it used: C3 A9 gives 3 * 64 + 0x29 =
// 0xE9 and length 2. Bytes after the first character are ignored, even invalid ones.
TEST(DecodeLeadingCharTest, Cases) {
  EXPECT_EQ(decode_leading_char("\xc3\xa9"), (std::pair<char32_t, std::size_t>{U'é', 2}));
  EXPECT_EQ(decode_leading_char("\xc3"), std::nullopt);
  EXPECT_EQ(decode_leading_char("a\xff"), (std::pair<char32_t, std::size_t>{U'a', 1}));
  // An invalid byte and an unfinished character both give nullopt, so the parser needs
  // starts_invalid_utf8 to choose between dropping and waiting.
  EXPECT_EQ(decode_leading_char("\xff"), std::nullopt);
  EXPECT_EQ(decode_leading_char("\xf0\x9f\x98\x80rest"),
            (std::pair<char32_t, std::size_t>{U'\U0001F600', 4}));
  EXPECT_EQ(decode_leading_char("\xed\xa0\x80"), std::nullopt);  // a surrogate
  EXPECT_EQ(decode_leading_char("\xc0\x80"), std::nullopt);      // overlong
  // F0 9F can still grow into a four-byte character, so it is not invalid. F0 41 lacks a
  // continuation byte, 80 is a continuation with no lead, and F5 would lead past U+10FFFF.
  EXPECT_FALSE(starts_invalid_utf8("\xf0\x9f"));
  EXPECT_TRUE(starts_invalid_utf8("\xf0\x41"));
  EXPECT_TRUE(starts_invalid_utf8("\x80"));
  EXPECT_TRUE(starts_invalid_utf8("\xf5"));
}

// `bytes` is a std::string so that a case can hold a NUL, and `name` labels a failure.
struct ParseCase {
  const char* name;
  std::string bytes;
  std::vector<InputEvent> expected;
};

MouseInput mouse_at(std::uint16_t x, std::uint16_t y, MouseButtonSet buttons,
                    Modifiers mods = NONE) {
  return MouseInput{x, y, buttons, mods};
}

// Each case must be complete input that leaves nothing pending. In SGR reports the low two bits of
// the first number pick left, middle, right or no button; 4 is Shift, 8 Alt, 16 Ctrl, 32 motion
// and 64 the wheel. So 45 is 32 + 8 + 4 + 1, a middle drag with Shift and Alt, and 35 is 32 + 3,
// motion without a button. A final m instead of M marks a release.
const std::vector<ParseCase>& parse_cases() {
  static const std::vector<ParseCase> cases = {
      {"plain text", "ab", {key(KeyCode::Char('a')), key(KeyCode::Char('b'))}},
      {"ESC a is Alt a",
       "\x1b"
       "a",
       {key(KeyCode::Char('a'), ALT)}},
      {"ESC ESC [ A is Alt Up", "\x1b\x1b[A", {key(K::UpArrow, ALT)}},
      {"lone ESC", "\x1b", {key(KeyCode::Char(KeyCode::kEscape))}},
      {"ESC then paste",
       "\x1b\x1b[200~x\x1b[201~",
       {key(KeyCode::Char(KeyCode::kEscape)), InputEvent::paste("x")}},
      {"paste", "\x1b[200~hello\x1b[201~", {InputEvent::paste("hello")}},
      {"paste keeps control bytes and replaces bad UTF-8",
       "\x1b[200~a\x1b[Ab\xff\r\n\x1b[201~z",
       {InputEvent::paste("a\x1b[Ab\xEF\xBF\xBD\r\n"), key(KeyCode::Char('z'))}},
      {"empty paste", "\x1b[200~\x1b[201~", {InputEvent::paste("")}},
      {"paste end marker alone", "\x1b[201~", {key(K::InternalPasteEnd)}},
      {"SGR mouse press",
       "\x1b[<0;5;7M",
       {InputEvent::mouse(mouse_at(5, 7, MouseButtonSet::BUTTON_LEFT))}},
      {"SGR mouse release",
       "\x1b[<0;5;7m",
       {InputEvent::mouse(mouse_at(5, 7, MouseButtonSet::NONE))}},
      {"SGR mouse right with Ctrl",
       "\x1b[<18;1;2M",
       {InputEvent::mouse(mouse_at(1, 2, MouseButtonSet::BUTTON_RIGHT, CTRL))}},
      {"SGR mouse middle drag with Shift Alt",
       "\x1b[<45;300;200M",
       {InputEvent::mouse(mouse_at(300, 200, MouseButtonSet::BUTTON_MIDDLE, SHIFT | ALT))}},
      {"SGR wheel up",
       "\x1b[<64;3;4M",
       {InputEvent::mouse(
           mouse_at(3, 4, MouseButtonSet::WHEEL_VERTICAL | MouseButtonSet::WHEEL_UP_OR_LEFT))}},
      {"SGR wheel down",
       "\x1b[<65;3;4M",
       {InputEvent::mouse(mouse_at(3, 4, MouseButtonSet::WHEEL_VERTICAL))}},
      {"SGR wheel left",
       "\x1b[<66;3;4M",
       {InputEvent::mouse(
           mouse_at(3, 4, MouseButtonSet::WHEEL_HORIZONTAL | MouseButtonSet::WHEEL_UP_OR_LEFT))}},
      {"SGR wheel right",
       "\x1b[<67;3;4M",
       {InputEvent::mouse(mouse_at(3, 4, MouseButtonSet::WHEEL_HORIZONTAL))}},
      {"SGR motion without button",
       "\x1b[<35;9;9M",
       {InputEvent::mouse(mouse_at(9, 9, MouseButtonSet::NONE))}},
      {"two mouse reports and a key",
       "\x1b[<0;1;1M\x1b[<0;1;1mq",
       {InputEvent::mouse(mouse_at(1, 1, MouseButtonSet::BUTTON_LEFT)),
        InputEvent::mouse(mouse_at(1, 1, MouseButtonSet::NONE)), key(KeyCode::Char('q'))}},
      {"multi-byte characters",
       "\xc3\xa9\xf0\x9f\x98\x80",
       {key(KeyCode::Char(U'é')), key(KeyCode::Char(U'\U0001F600'))}},
      {"NUL and FS are characters",
       std::string("\0\x1c", 2),
       {key(KeyCode::Char(0)), key(KeyCode::Char(0x1c))}},
      {"Ctrl letters and Enter",
       "\x01\r",
       {key(KeyCode::Char('a'), CTRL), key(KeyCode::Char(KeyCode::kEnter))}},
      {"undecodable byte is dropped",
       "\x80"
       "a",
       {key(KeyCode::Char('a'))}},
      {"invalid continuation is dropped",
       "\xc3"
       "A",
       {key(KeyCode::Char('A'))}},
  };
  return cases;
}

TEST(InputParserTest, DecodesWholeInput) {
  for (const ParseCase& c : parse_cases()) {
    // A new parser for each case keeps a failed one from leaving bytes or state to the next.
    InputParser parser;
    EXPECT_EQ(test_support::debug(parser.parse_as_vec(c.bytes, false)),
              test_support::debug(c.expected))
        << c.name;
    EXPECT_EQ(parser.pending_bytes(), 0u) << c.name;
  }
}

TEST(InputParserTest, DecodesInputSplitAtEveryByte) {
  for (const ParseCase& c : parse_cases()) {
    // Where the input is cut must not change the events. ESC a cut after the ESC shows what is at
    // stake: unless the first piece announces more input, the ESC is delivered at once and a
    // follows without Alt.
    parse_split_everywhere(c.bytes,
                           [&](const std::vector<InputEvent>& events, const std::string& how) {
                             EXPECT_EQ(test_support::debug(events), test_support::debug(c.expected))
                                 << c.name << " " << how;
                           });
  }
}

// The steps share one parser and depend on their order; each group ends with an empty buffer and
// the Normal state.
TEST(InputParserTest, WaitsWhenMoreInputIsAnnounced) {
  InputParser parser;
  EXPECT_TRUE(parser.parse_as_vec("\x1b", true).empty());
  // The buffer now holds ESC [ < 0, which step_mouse keeps waiting because more input is
  // announced.
  EXPECT_TRUE(parser.parse_as_vec("[<0", true).empty());
  EXPECT_EQ(
      parser.parse_as_vec(";5;7M", false),
      std::vector<InputEvent>{InputEvent::mouse(mouse_at(5, 7, MouseButtonSet::BUTTON_LEFT))});

  // A paste whose end marker is split across calls.
  EXPECT_TRUE(parser.parse_as_vec("\x1b[200~hel", false).empty());
  // The paste state ignores the flag and waits regardless. With hello ESC [ 2 the buffer holds 8
  // bytes, so the next search starts at 8 - 6 = 2 and still finds the marker at 5.
  EXPECT_TRUE(parser.parse_as_vec("lo\x1b[2", false).empty());
  EXPECT_EQ(parser.parse_as_vec("01~", false), std::vector<InputEvent>{InputEvent::paste("hello")});

  // A character split across calls waits even when no more input was announced.
  EXPECT_TRUE(parser.parse_as_vec("\xc3", false).empty());
  EXPECT_EQ(parser.parse_as_vec("\xa9", false), std::vector<InputEvent>{key(KeyCode::Char(U'é'))});
}

TEST(InputParserTest, WithoutMoreInputPrefixesAreTakenAsTheyStand) {
  // In both inputs the longest entry is the two-byte ESC [, so the lookup falls back to Alt [ and
  // the remaining bytes are decoded one at a time.
  InputParser parser;
  // ESC [ 2 0 with nothing announced: Alt [ and two digits.
  EXPECT_EQ(test_support::debug(parser.parse_as_vec("\x1b[20", false)),
            test_support::debug(
                {key(KeyCode::Char('['), ALT), key(KeyCode::Char('2')), key(KeyCode::Char('0'))}));
  // An unfinished mouse report is no report.
  EXPECT_EQ(test_support::debug(parser.parse_as_vec("\x1b[<1", false)),
            test_support::debug(
                {key(KeyCode::Char('['), ALT), key(KeyCode::Char('<')), key(KeyCode::Char('1'))}));
}

TEST(InputParserTest, AnUnterminatedStringIsDecodedAsKeys) {
  // No terminal sends an OSC string as input; its bytes come out as keys.
  std::string bytes = "\x1b]";
  // The string is far longer than kMaxEscapeScan, so the search for a mouse report sees only its
  // beginning and finds none.
  bytes.append(20000, 'x');
  InputParser parser;
  const auto events = parser.parse_as_vec(bytes, false);
  // ESC ] makes one event and each x another: 1 + 20000. The ASSERT also protects events[0] below.
  ASSERT_EQ(events.size(), 20001u);
  EXPECT_EQ(events[0], key(KeyCode::Char(']'), ALT));
  EXPECT_EQ(parser.pending_bytes(), 0u);
}

}  // namespace
}  // namespace vantile
