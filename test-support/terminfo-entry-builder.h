/*
 * Lays out an entry in the order of the compiled format: header, names, booleans, numbers, string
 * offsets and string table, then an optional extended block with its own counts and table. `build`
 * fills each string table before it writes the header in front of it, because that header gives
 * the table's size.
 */
#pragma once

// Builds compiled terminfo entries byte by byte, for tests of the reader.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// A string slot: a value, absent (-1) or cancelled (-2).
struct StringSlot {
  std::optional<std::string> value;
  int marker = -1;  // written when there is no value

  static StringSlot of(std::string text) { return {std::move(text), 0}; }
  static StringSlot absent() { return {std::nullopt, -1}; }
  static StringSlot cancelled() { return {std::nullopt, -2}; }
};

struct EntryBuilder {
  bool wide_numbers = false;  // the format with 32-bit numbers
  std::string names = "test|a test entry";
  std::vector<std::int8_t> booleans;
  std::vector<std::int32_t> numbers;
  std::vector<StringSlot> strings;
  std::vector<std::pair<std::string, std::int8_t>> extended_booleans;
  std::vector<std::pair<std::string, std::int32_t>> extended_numbers;
  std::vector<std::pair<std::string, StringSlot>> extended_strings;

  std::string build() const {
    std::string out;
    // The magic number, stored low byte first: 0432 is 0x011a and goes out as 1a 01.
    put16(out, wide_numbers ? 01036 : 0432);
    put16(out, static_cast<int>(names.size() + 1));
    put16(out, static_cast<int>(booleans.size()));
    put16(out, static_cast<int>(numbers.size()));
    put16(out, static_cast<int>(strings.size()));
    std::string table;
    std::vector<int> offsets;
    for (const auto& slot : strings) offsets.push_back(add(table, slot));
    put16(out, static_cast<int>(table.size()));
    out += names;
    out += '\0';
    for (auto b : booleans) out += static_cast<char>(b);
    // Numbers start on an even offset. The 12-byte header and the default names with their NUL
    // make 30 bytes, so a single boolean gives 31 and needs one pad byte.
    if (out.size() % 2 != 0) out += '\0';
    for (auto n : numbers) put_number(out, n);
    for (int offset : offsets) put16(out, offset);
    out += table;
    if (extended_booleans.empty() && extended_numbers.empty() && extended_strings.empty()) return out;

    if (out.size() % 2 != 0) out += '\0';
    std::string ext_table;
    std::vector<int> value_offsets;
    int stored_values = 0;
    for (const auto& [name, slot] : extended_strings) {
      value_offsets.push_back(add(ext_table, slot));
      if (slot.value) ++stored_values;
    }
    // Name offsets count from the end of the values: after one value "ab", 3 bytes with its NUL,
    // the first name is at byte 3 but gets offset 0.
    std::size_t names_base = ext_table.size();
    std::vector<int> name_offsets;
    auto add_name = [&](const std::string& name) {
      name_offsets.push_back(static_cast<int>(ext_table.size() - names_base));
      ext_table += name;
      ext_table += '\0';
    };
    for (const auto& entry : extended_booleans) add_name(entry.first);
    for (const auto& entry : extended_numbers) add_name(entry.first);
    for (const auto& entry : extended_strings) add_name(entry.first);
    put16(out, static_cast<int>(extended_booleans.size()));
    put16(out, static_cast<int>(extended_numbers.size()));
    put16(out, static_cast<int>(extended_strings.size()));
    // Absent and cancelled strings take no room in the table and are not counted, but their names
    // are: one boolean and two strings, one of them absent, give 1 + 3 = 4.
    put16(out, stored_values + static_cast<int>(name_offsets.size()));
    put16(out, static_cast<int>(ext_table.size()));
    for (const auto& entry : extended_booleans) out += static_cast<char>(entry.second);
    if (extended_booleans.size() % 2 != 0) out += '\0';
    for (const auto& entry : extended_numbers) put_number(out, entry.second);
    for (int offset : value_offsets) put16(out, offset);
    for (int offset : name_offsets) put16(out, offset);
    out += ext_table;
    return out;
  }

 private:
  static void put16(std::string& out, int value) {
    auto bits = static_cast<std::uint16_t>(value);
    out += static_cast<char>(bits & 0xff);
    out += static_cast<char>(bits >> 8);
  }
  void put_number(std::string& out, std::int32_t value) const {
    if (!wide_numbers) {
      // Only the low 16 bits are kept here: 70000 is written as 4464, while -1 and -2 become ffff
      // and fffe.
      put16(out, value);
      return;
    }
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xff);
  }
  static int add(std::string& table, const StringSlot& slot) {
    // Slots "ab", absent and "c" added to an empty table get 0, -1 and 3; a marker goes where an
    // offset would.
    if (!slot.value) return slot.marker;
    int offset = static_cast<int>(table.size());
    table += *slot.value;
    table += '\0';
    return offset;
  }
};

}  // namespace test_support
