/*
 * Checks the entry parser and the lookups against entries put together in memory by EntryBuilder,
 * so no installed terminfo files are needed. sample() describes one entry with present, absent and
 * cancelled capabilities, which is read back in both number formats. Further tests build small
 * entries for signs and padding, or damage a good entry byte by byte and compare the error
 * message. The last two cover the standard name tables and the termcap codes.
 */
#include "terminfo/database.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "terminfo/names.h"
#include "test-support/terminfo-entry-builder.h"

namespace terminfo {
namespace {

using test_support::EntryBuilder;
using test_support::StringSlot;

// Positions in the standard tables: am is boolean 1, xsb 2, bce 28; cols is
// number 0, lm 3, colors 13; bel is string 1, clear 5, cup 10.
EntryBuilder sample(bool wide) {
  EntryBuilder entry;
  entry.wide_numbers = wide;
  entry.names = "sample|sample-alias|a sample terminal";
  // Each list ends at the highest position the tests need, here 28. Capabilities behind the end,
  // such as set_a_foreground among the strings, must read as absent.
  entry.booleans.assign(29, 0);
  entry.booleans[1] = 1;   // am
  entry.booleans[28] = 1;  // bce
  entry.booleans[2] = -2;  // xsb, cancelled
  // A value of -1 stands for absent and -2 for cancelled. The last number sits at position 13,
  // colors; 16777216 does not fit in 16 bits, so the wide run fails if numbers are read in the
  // short form.
  entry.numbers = {80, -1, 24, -2, -1, -1, -1, -1, -1, -1, -1, -1, -1, wide ? 16777216 : 256};
  entry.strings.assign(11, StringSlot::absent());
  entry.strings[1] = StringSlot::of("\x07");                       // bel
  entry.strings[5] = StringSlot::cancelled();                      // clear
  entry.strings[10] = StringSlot::of("\x1b[%i%p1%d;%p2%dH");       // cup
  entry.extended_booleans = {{"Tc", 1}, {"XT", 0}, {"AX", -2}};
  entry.extended_numbers = {{"U8", 1}, {"Xn", -2}};
  entry.extended_strings = {{"Ss", StringSlot::of("\x1b[%p1%d q")},
                            {"Se", StringSlot::cancelled()},
                            {"Ms", StringSlot::of("")}};
  return entry;
}

// The parameter is true for 32-bit numbers and false for 16-bit ones.
class BothFormats : public ::testing::TestWithParam<bool> {};

TEST_P(BothFormats, StandardAndExtendedCapabilitiesByName) {
  auto db = TerminfoDatabase::parse(sample(GetParam()).build());
  // ASSERT rather than EXPECT, because the lines below dereference the result.
  ASSERT_TRUE(db) << db.error().message;
  EXPECT_EQ(db->name_field(), "sample|sample-alias|a sample terminal");
  EXPECT_EQ(db->names(), (std::vector<std::string>{"sample", "sample-alias", "a sample terminal"}));

  EXPECT_TRUE(db->flag("auto_right_margin"));
  EXPECT_TRUE(db->flag_by_short_name("am"));
  EXPECT_TRUE(db->flag("back_color_erase"));
  EXPECT_FALSE(db->flag("auto_left_margin"));
  EXPECT_FALSE(db->flag("no_esc_ctlc"));  // cancelled
  // flag() answers false for cancelled and absent alike; only the raw access tells them apart.
  EXPECT_EQ(db->standard_boolean(2), CapabilityState::Cancelled);
  EXPECT_FALSE(db->flag("has_status_line"));
  EXPECT_TRUE(db->flag("Tc"));
  EXPECT_FALSE(db->flag("XT"));
  EXPECT_FALSE(db->flag("AX"));
  EXPECT_FALSE(db->flag("no_such_capability"));

  EXPECT_EQ(db->number("columns"), 80);
  EXPECT_EQ(db->number_by_short_name("lines"), 24);
  EXPECT_EQ(db->number("max_colors"), GetParam() ? 16777216 : 256);
  EXPECT_EQ(db->number("init_tabs"), std::nullopt);
  EXPECT_EQ(db->number("lines_of_memory"), std::nullopt);  // cancelled
  EXPECT_EQ(db->standard_number(3).state, CapabilityState::Cancelled);
  EXPECT_EQ(db->number("U8"), 1);
  EXPECT_EQ(db->number("Xn"), std::nullopt);

  EXPECT_EQ(db->string("bell"), "\x07");
  EXPECT_EQ(db->string("cursor_address"), "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(db->string_by_short_name("cup"), "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(db->string("clear_screen"), std::nullopt);
  EXPECT_EQ(db->standard_string(5).state, CapabilityState::Cancelled);
  EXPECT_EQ(db->string("set_a_foreground"), std::nullopt);
  EXPECT_EQ(db->string("Ss"), "\x1b[%p1%d q");
  EXPECT_EQ(db->string("Se"), std::nullopt);
  EXPECT_EQ(db->string("Ms"), "");
  // Long names are not short names and the other way round.
  EXPECT_EQ(db->string("cup"), std::nullopt);
  EXPECT_EQ(db->string_by_short_name("cursor_address"), std::nullopt);
}

// Bool() supplies false and true, so the test runs once for each format.
INSTANTIATE_TEST_SUITE_P(LegacyAndWide, BothFormats, ::testing::Bool());

TEST(TerminfoDatabase, SixteenBitNumbersAreSigned) {
  EntryBuilder entry;
  // Read without a sign, -3 would turn into 65533 and pass for a real number. 32767 is the largest
  // value that 16 bits with a sign can hold.
  entry.numbers = {-3, 32767};
  auto db = TerminfoDatabase::parse(entry.build());
  ASSERT_TRUE(db);
  EXPECT_EQ(db->number("columns"), std::nullopt);  // negative values are not numbers
  EXPECT_EQ(db->number("init_tabs"), 32767);
}

TEST(TerminfoDatabase, OddNameAndBooleanSizesArePadded) {
  // Numbers start at an even offset. After the 12-byte header and the 3 name bytes, 0 or 2
  // booleans end at an odd offset and need a padding byte, while 1 or 3 need none. The single
  // extended boolean calls for padding before Y in the same way.
  for (std::size_t booleans : {0u, 1u, 2u, 3u}) {
    EntryBuilder entry;
    entry.names = "ab";  // three bytes with the NUL
    entry.booleans.assign(booleans, 1);
    entry.numbers = {132};
    entry.extended_booleans = {{"X", 1}};
    entry.extended_numbers = {{"Y", 7}};
    auto db = TerminfoDatabase::parse(entry.build());
    ASSERT_TRUE(db) << db.error().message;
    EXPECT_EQ(db->number("columns"), 132) << booleans;
    EXPECT_EQ(db->number("Y"), 7) << booleans;
  }
}

TEST(TerminfoDatabase, MalformedEntriesNameTheProblem) {
  std::string good = sample(false).build();
  struct Case {
    std::string bytes;
    std::string message;
  };
  std::string bad_magic = good;
  // The magic number is stored low byte first, so 0x011a becomes 0x011c, which the message prints
  // in octal as 0434.
  bad_magic[0] = 0x1c;
  std::string negative_count = good;
  // Bytes 4 and 5 of the header hold the boolean count; with all bits set they read as -1.
  negative_count[4] = '\xff';
  negative_count[5] = '\xff';
  EntryBuilder wild_offset;
  // A slot without text carries a raw offset, so the builder adds nothing to the string table and
  // 500 points past its 0 bytes.
  wild_offset.strings = {StringSlot{std::nullopt, 500}};
  EntryBuilder odd_offset;
  // Among negative offsets only -1 (absent) and -2 (cancelled) have a meaning.
  odd_offset.strings = {StringSlot{std::nullopt, -7}};
  EntryBuilder short_entry;
  short_entry.names = "x";
  short_entry.strings = {StringSlot::of("abc")};
  std::string unterminated = short_entry.build();
  // The entry has no extended section, so its last byte is the NUL after "abc". The table size has
  // to shrink from 4 to 3 along with it, or the entry would be reported as truncated instead.
  unterminated.pop_back();
  unterminated[10] = 3;  // table size without the NUL
  // The cut at 40 bytes falls within the names, which reach from offset 12 to 50. The last row is
  // all zeros and has no valid magic number either, so its message also shows that the size is
  // checked first.
  const Case cases[] = {
      {"", "terminfo entry is truncated: the header needs 12 bytes at offset 0, 0 left"},
      {bad_magic, "not a compiled terminfo entry: magic number 0434"},
      {negative_count, "terminfo entry has a negative boolean count (-1)"},
      {good.substr(0, 40), "terminfo entry is truncated"},
      {wild_offset.build(), "terminfo entry: string capability cbt points at offset 500 past its string table of 0 bytes"},
      {odd_offset.build(), "terminfo entry: string capability cbt has the invalid offset -7"},
      {unterminated, "terminfo entry: string capability cbt is not terminated in its string table"},
      {std::string(TerminfoDatabase::kMaxEntrySize + 1, '\0'), "terminfo entry of 32769 bytes exceeds 32768 bytes"},
  };
  for (const Case& c : cases) {
    auto db = TerminfoDatabase::parse(c.bytes);
    ASSERT_FALSE(db) << c.message;
    EXPECT_EQ(db.error().kind, TerminfoError::Kind::Malformed);
    // Compares only the beginning, so a row may leave out the details at the end of a message.
    EXPECT_EQ(db.error().message.substr(0, c.message.size()), c.message);
  }
  // A cut in the extended section is an error too, not a silently shorter entry.
  auto truncated_extension = TerminfoDatabase::parse(good.substr(0, good.size() - 3));
  ASSERT_FALSE(truncated_extension);
  EXPECT_NE(truncated_extension.error().message.find("extended string table"), std::string::npos);
}

TEST(TerminfoNames, PositionsFollowTheCompiledOrder) {
  // A name lost from or added to a generated table would shift the positions behind it, and with
  // them the meaning of compiled entries.
  EXPECT_EQ(standard_capability_names(CapabilityType::Boolean).size(), 44u);
  EXPECT_EQ(standard_capability_names(CapabilityType::Number).size(), 39u);
  EXPECT_EQ(standard_capability_names(CapabilityType::String).size(), 414u);
  EXPECT_EQ(standard_capability_index(CapabilityType::Number, "max_colors"), 13u);
  EXPECT_EQ(standard_capability_index(CapabilityType::Number, "colors", true), 13u);
  EXPECT_EQ(standard_capability_index(CapabilityType::String, "cursor_address"), 10u);
  EXPECT_EQ(standard_capability_index(CapabilityType::Boolean, "back_color_erase"), 28u);
  // Tc is an extended capability and has no standard position.
  EXPECT_EQ(standard_capability_index(CapabilityType::Boolean, "Tc"), std::nullopt);
}

TEST(TerminfoNames, TermcapCodesNameTheirCapability) {
  struct Case {
    std::string_view code;
    std::optional<std::pair<CapabilityType, std::string_view>> want;  // type, short name
  };
  // The rows without a result include "kcuu1", a terminfo short name, which must not be accepted
  // as a termcap code.
  const Case cases[] = {
      {"ku", {{CapabilityType::String, "kcuu1"}}},
      {"kD", {{CapabilityType::String, "kdch1"}}},
      {"@7", {{CapabilityType::String, "kend"}}},
      {"k;", {{CapabilityType::String, "kf10"}}},
      {"co", {{CapabilityType::Number, "cols"}}},
      {"Co", {{CapabilityType::Number, "colors"}}},
      {"am", {{CapabilityType::Boolean, "am"}}},
      // Shared with the obsolete boolean OTMT.
      {"MT", {{CapabilityType::String, "smgtb"}}},
      // Shared by two current strings: the first in the compiled order.
      {"ML", {{CapabilityType::String, "smgl"}}},
      {"kcuu1", std::nullopt},
      {"zz", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto got = standard_capability_by_termcap_code(c.code);
    // Both must agree on whether there is a result before either is dereferenced; a row that
    // rightly finds nothing ends at the next line.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->type, c.want->first);
    // The comparison with a string_view goes by the characters, not by the address of the table's
    // string.
    EXPECT_EQ(standard_capability_names(got->type)[got->index].short_name, c.want->second);
  }
}

}  // namespace
}  // namespace terminfo
