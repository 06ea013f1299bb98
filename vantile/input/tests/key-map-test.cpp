/*
 * Checks a map keyed by byte strings and a growing read buffer through their public calls. A
 * lookup takes the input bytes and a flag telling whether more may follow, and answers with a
 * kind, the number of bytes matched and the value found on the way. The larger map cases share
 * escape_map, whose keys nest so that one lookup can pass several stored values. The buffer cases
 * append bytes, search from an offset and drop a consumed front.
 */
#include <string>

#include <gtest/gtest.h>

#include "vantile/input/key-map.h"
#include "vantile/input/read-buffer.h"

namespace vantile {
namespace {

using Match = KeyMapMatch<int>;

TEST(KeyMapTest, InsertReplacesAValueUnderTheSameKey) {
  KeyMap<int> map;
  map.insert("\x1b[A", 1);
  map.insert("\x1b[A", 2);
  auto m = map.lookup("\x1b[A", false);
  EXPECT_EQ(m.kind, Match::Kind::Exact);
  EXPECT_EQ(m.length, 3u);
  EXPECT_EQ(m.value, 2);
}

TEST(KeyMapTest, InsertionOrderDoesNotMatter) {
  KeyMap<int> forward;
  KeyMap<int> backward;
  // "a" and "b" are also the first bytes of "ab" and "ba", so the two loops add a short key both
  // before and after the longer key that runs through it. "\xff" covers a byte that is negative
  // where char is signed.
  const std::string keys[] = {"a", "b", "ab", "ba", "z", "\x01", "\xff"};
  for (int i = 0; i < 7; ++i) forward.insert(keys[i], i);
  for (int i = 6; i >= 0; --i) backward.insert(keys[i], i);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(forward.lookup(keys[i], false).value, i);
    EXPECT_EQ(backward.lookup(keys[i], false).value, i);
  }
  // No key starts with q, so the answer is None and not Ambiguous.
  EXPECT_EQ(forward.lookup("q", false).kind, Match::Kind::None);
}

// A map with ESC, ESC [ and ESC [ 2 0 0 ~ but nothing at ESC [ 2 or ESC [ 2 0.
KeyMap<int> escape_map() {
  KeyMap<int> map;
  map.insert("\x1b", 1);
  map.insert("\x1b[", 2);
  map.insert("\x1b[200~", 3);
  map.insert("xy", 4);
  return map;
}

TEST(KeyMapTest, LookupOutcomes) {
  const KeyMap<int> map = escape_map();
  struct Case {
    const char* name;
    std::string input;
    bool more;
    Match::Kind kind;
    std::size_t length;
    std::optional<int> value;
  };
  // ESC [ 2 0 walks four bytes to a place without a value, so the answer falls back to ESC [ with
  // length 2 and value 2. ESC and a are separate literals because a hex escape takes in every hex
  // digit after it.
  const Case cases[] = {
      {"no child at the root", "q", false, Match::Kind::None, 0, std::nullopt},
      {"full sequence", "\x1b[200~", false, Match::Kind::Exact, 6, 3},
      {"full sequence with trailing bytes", "\x1b[200~abc", true, Match::Kind::Exact, 6, 3},
      {"prefix with a value, no more input", "\x1b", false, Match::Kind::Exact, 1, 1},
      {"prefix with a value, more may follow", "\x1b", true, Match::Kind::Extendable, 1, 1},
      {"no child below the root answers its own value",
       "\x1b"
       "a",
       true, Match::Kind::Exact, 1, 1},
      {"backtracks to the deepest value", "\x1b[20", false, Match::Kind::Exact, 2, 2},
      {"backtrack is extendable when more may follow", "\x1b[20", true, Match::Kind::Extendable, 2,
       2},
      {"dead end backtracks to the value above", "\x1b[2x", true, Match::Kind::Extendable, 2, 2},
      {"prefix without any value needs more bytes", "x", true, Match::Kind::Ambiguous, 0,
       std::nullopt},
      {"prefix without any value, no more input", "x", false, Match::Kind::Ambiguous, 0,
       std::nullopt},
      {"dead end without any value", "xq", false, Match::Kind::Ambiguous, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const Match m = map.lookup(c.input, c.more);
    EXPECT_EQ(m.kind, c.kind) << c.name;
    EXPECT_EQ(m.length, c.length) << c.name;
    EXPECT_EQ(m.value, c.value) << c.name;
  }
}

TEST(KeyMapTest, EmptyInput) {
  EXPECT_EQ(KeyMap<int>().lookup("", false).kind, Match::Kind::None);
  // Empty input is a prefix of every stored key, so a map with keys waits for more, while the
  // empty map above has nothing to wait for.
  EXPECT_EQ(escape_map().lookup("", true).kind, Match::Kind::Ambiguous);
}

TEST(ReadBufferTest, FindSubsequence) {
  ReadBuffer buffer;
  // The needle fills offsets 2 to 7 of these ten bytes. Results count from the front of the
  // buffer, not from the search offset, so both searches below answer 2.
  buffer.extend_with("ab\x1b[201~cd");
  EXPECT_EQ(buffer.find_subsequence(0, "\x1b[201~"), 2u);
  EXPECT_EQ(buffer.find_subsequence(2, "\x1b[201~"), 2u);
  // A needle that straddles the offset is not found.
  EXPECT_EQ(buffer.find_subsequence(3, "\x1b[201~"), std::nullopt);
  // An offset equal to the size is allowed and finds nothing.
  EXPECT_EQ(buffer.find_subsequence(buffer.size(), "d"), std::nullopt);
}

TEST(ReadBufferTest, Advance) {
  ReadBuffer buffer;
  buffer.extend_with("hello");
  buffer.advance(2);
  EXPECT_EQ(buffer.bytes(), "llo");
  // Bytes appended after a partial advance must land behind the unread ones.
  buffer.extend_with("!");
  EXPECT_EQ(buffer.bytes(), "llo!");
  buffer.advance(buffer.size());
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace vantile
