/*
 * Decodes a compiled terminfo entry from memory and answers capability lookups on the result. A
 * parser walks the bytes once, front to back, through a bounds-checked reader: header, names,
 * booleans, numbers, string offsets and string table, then an extended section if enough bytes are
 * left. The first inconsistency ends the parse with an error, so no partly filled database is
 * returned. Standard capabilities are stored by index and extended ones as name and value pairs;
 * lookups by name try the standard list first.
 */
#include "terminfo/database.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include <fmt/format.h>

namespace terminfo {
namespace {

// The magic numbers are octal: 0432 is 0x011a, stored low byte first as 1a 01.
constexpr int kLegacyMagic = 0432;    // numbers are 16-bit
constexpr int kExtendedMagic = 01036;  // numbers are 32-bit
// Six 16-bit values: the magic number and five counts.
constexpr std::size_t kHeaderSize = 12;
// Five 16-bit counts; the extended header has no magic number of its own.
constexpr std::size_t kExtendedHeaderSize = 10;

TerminfoError malformed(std::string message) {
  return {TerminfoError::Kind::Malformed, std::move(message)};
}

// A cursor over the entry's bytes; every read checks the bounds.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t offset() const { return offset_; }
  // This cannot wrap around, because offset_ never moves past the end of bytes_.
  std::size_t remaining() const { return bytes_.size() - offset_; }

  // Returns a view into the entry, not a copy, and advances past it. On failure the offset stays
  // where it was, and `what` names the missing piece in the message.
  TerminfoResult<std::string_view> take(std::size_t count, std::string_view what) {
    // Comparing with what is left, rather than adding count to the offset, avoids an overflow for
    // huge counts.
    if (count > remaining()) {
      return std::unexpected(malformed(fmt::format(
          "terminfo entry is truncated: {} needs {} bytes at offset {}, {} left", what, count,
          offset_, remaining())));
    }
    std::string_view piece = bytes_.substr(offset_, count);
    offset_ += count;
    return piece;
  }

  // Skips the padding byte that puts 16-bit data on an even offset, counted from the start of the
  // entry. At the very end there is nothing to skip, so the offset stays odd.
  void align_to_even() {
    if (offset_ % 2 != 0 && remaining() > 0) ++offset_;
  }

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
};

// Reads a little-endian signed value: fe ff becomes 0xfffe, which is -2. The bounds are not
// checked here, so callers must pass a view that holds both bytes.
int read_i16(std::string_view bytes, std::size_t at) {
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the other
  // half.
  auto lo = static_cast<unsigned char>(bytes[at]);
  auto hi = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

std::int32_t read_i32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Runs from the highest byte down, so 00 01 00 00 yields 256.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<std::int32_t>(value);
}

// Counts from a header: negative values are not counts.
TerminfoResult<std::size_t> read_count(std::string_view header, std::size_t index,
                                       std::string_view what) {
  // The index counts 16-bit slots, not bytes; the main header's counts start at slot 1, after the
  // magic number.
  int value = read_i16(header, index * 2);
  if (value < 0) {
    return std::unexpected(malformed(fmt::format("terminfo entry has a negative {} ({})", what, value)));
  }
  return static_cast<std::size_t>(value);
}

CapabilityState boolean_state(char byte) {
  if (byte == 1) return CapabilityState::Present;
  // Plain char may be unsigned, in which case 0xfe would compare as 254 and not as -2; hence the
  // cast.
  if (static_cast<signed char>(byte) == -2) return CapabilityState::Cancelled;
  return CapabilityState::Absent;
}

NumberCapability number_value(std::int32_t raw) {
  if (raw >= 0) return {CapabilityState::Present, raw};
  if (raw == -2) return {CapabilityState::Cancelled, 0};
  return {};  // -1 and every other negative value mean absent
}

// The view must hold count * width bytes. A width of 2 selects 16-bit values, and anything else is
// read as 32-bit.
std::vector<NumberCapability> read_numbers(std::string_view bytes, std::size_t count,
                                           std::size_t width) {
  std::vector<NumberCapability> numbers;
  numbers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::int32_t raw = width == 2 ? read_i16(bytes, i * 2) : read_i32(bytes, i * 4);
    numbers.push_back(number_value(raw));
  }
  return numbers;
}

// The string at `offset` of `table`, which must end with a NUL inside the table.
TerminfoResult<std::string> string_at(std::string_view table, std::size_t offset,
                                      std::string_view what) {
  // An offset equal to the table size is rejected too, since even an empty string needs its NUL
  // inside the table.
  if (offset >= table.size()) {
    return std::unexpected(malformed(fmt::format(
        "terminfo entry: {} points at offset {} past its string table of {} bytes", what, offset,
        table.size())));
  }
  std::size_t end = table.find('\0', offset);
  if (end == std::string_view::npos) {
    return std::unexpected(
        malformed(fmt::format("terminfo entry: {} is not terminated in its string table", what)));
  }
  // Copies the text, so the database does not depend on the input bytes staying alive.
  return std::string(table.substr(offset, end - offset));
}

// Maps -1 to absent and -2 to cancelled. Other negative offsets are errors, unlike negative
// numbers, which just count as absent.
TerminfoResult<StringCapability> string_value(std::string_view table, int offset,
                                              std::string_view what) {
  if (offset == -1) return StringCapability{};
  if (offset == -2) return StringCapability{CapabilityState::Cancelled, {}};
  if (offset < 0) {
    return std::unexpected(
        malformed(fmt::format("terminfo entry: {} has the invalid offset {}", what, offset)));
  }
  auto text = string_at(table, static_cast<std::size_t>(offset), what);
  if (!text) return std::unexpected(std::move(text.error()));
  return StringCapability{CapabilityState::Present, std::move(*text)};
}

// Names a string for error messages. An entry may hold more strings than the standard list has
// names, and those are labelled by index.
std::string standard_string_label(std::size_t index) {
  auto names = standard_capability_names(CapabilityType::String);
  if (index < names.size()) return fmt::format("string capability {}", names[index].short_name);
  return fmt::format("string capability #{}", index);
}

}  // namespace

// Holds the state of one parse. The database is filled in place and moved out at the end, so an
// instance serves for a single call to parse().
class TerminfoParser {
 public:
  explicit TerminfoParser(std::string_view bytes) : bytes_(bytes), reader_(bytes) {}

  TerminfoResult<TerminfoDatabase> parse() {
    if (bytes_.size() > TerminfoDatabase::kMaxEntrySize) {
      return std::unexpected(malformed(fmt::format("terminfo entry of {} bytes exceeds {} bytes",
                                                   bytes_.size(), TerminfoDatabase::kMaxEntrySize)));
    }
    auto header = reader_.take(kHeaderSize, "the header");
    if (!header) return std::unexpected(std::move(header.error()));
    // The magic number comes first because it fixes the width of the numbers in both sections.
    int magic = read_i16(*header, 0);
    if (magic == kLegacyMagic) {
      number_width_ = 2;
    } else if (magic == kExtendedMagic) {
      number_width_ = 4;
    } else {
      return std::unexpected(malformed(fmt::format(
          "not a compiled terminfo entry: magic number {:#o}", static_cast<std::uint16_t>(magic))));
    }
    std::size_t counts[5];
    static constexpr std::string_view kCountNames[5] = {
        "name size", "boolean count", "number count", "string count", "string table size"};
    // The counts follow the magic number, hence i + 1.
    for (std::size_t i = 0; i < 5; ++i) {
      auto count = read_count(*header, i + 1, kCountNames[i]);
      if (!count) return std::unexpected(std::move(count.error()));
      counts[i] = *count;
    }
    if (auto ok = read_standard(counts[0], counts[1], counts[2], counts[3], counts[4]); !ok) {
      return std::unexpected(std::move(ok.error()));
    }
    reader_.align_to_even();
    // Fewer than ten bytes left over cannot hold an extended header and are ignored. With ten or
    // more, the extended section must parse or the whole entry is rejected.
    if (reader_.remaining() >= kExtendedHeaderSize) {
      if (auto ok = read_extended(); !ok) return std::unexpected(std::move(ok.error()));
    }
    return std::move(database_);
  }

 private:
  TerminfoResult<void> read_standard(std::size_t name_size, std::size_t bool_count,
                                     std::size_t num_count, std::size_t str_count,
                                     std::size_t table_size) {
    auto names = reader_.take(name_size, "the name field");
    if (!names) return std::unexpected(std::move(names.error()));
    // The field ends at its first NUL; without one, find returns npos and the whole field is kept.
    database_.name_field_ = std::string(names->substr(0, names->find('\0')));

    auto booleans = reader_.take(bool_count, "the booleans");
    if (!booleans) return std::unexpected(std::move(booleans.error()));
    std::size_t known_booleans = standard_capability_names(CapabilityType::Boolean).size();
    // Sized by the standard list, not by the entry, so that lookups by standard index stay in
    // range when an entry stores fewer booleans. The rest remain absent.
    database_.booleans_.assign(known_booleans, CapabilityState::Absent);
    // Booleans beyond the standard list are dropped, but take() has already consumed them, so the
    // reader is still in the right place for the numbers.
    for (std::size_t i = 0; i < bool_count && i < known_booleans; ++i) {
      database_.booleans_[i] = boolean_state((*booleans)[i]);
    }
    reader_.align_to_even();

    auto numbers = reader_.take(num_count * number_width_, "the numbers");
    if (!numbers) return std::unexpected(std::move(numbers.error()));
    database_.numbers_ = read_numbers(*numbers, num_count, number_width_);
    // Fits the list to the standard names both ways: surplus numbers are cut off and missing ones
    // become absent.
    database_.numbers_.resize(standard_capability_names(CapabilityType::Number).size());

    auto offsets = reader_.take(str_count * 2, "the string offsets");
    if (!offsets) return std::unexpected(std::move(offsets.error()));
    auto table = reader_.take(table_size, "the string table");
    if (!table) return std::unexpected(std::move(table.error()));
    std::size_t known_strings = standard_capability_names(CapabilityType::String).size();
    database_.strings_.assign(known_strings, StringCapability{});
    // Goes over every stored string, not just the known ones, so a bad offset in a surplus string
    // still fails the parse.
    for (std::size_t i = 0; i < str_count; ++i) {
      auto value = string_value(*table, read_i16(*offsets, i * 2), standard_string_label(i));
      if (!value) return std::unexpected(std::move(value.error()));
      if (i < known_strings) database_.strings_[i] = std::move(*value);
    }
    return {};
  }

  TerminfoResult<void> read_extended() {
    auto header = reader_.take(kExtendedHeaderSize, "the extended header");
    if (!header) return std::unexpected(std::move(header.error()));
    std::size_t counts[5];
    static constexpr std::string_view kCountNames[5] = {
        "extended boolean count", "extended number count", "extended string count",
        "extended string table item count", "extended string table size"};
    for (std::size_t i = 0; i < 5; ++i) {
      auto count = read_count(*header, i, kCountNames[i]);
      if (!count) return std::unexpected(std::move(count.error()));
      counts[i] = *count;
    }
    const std::size_t bool_count = counts[0], num_count = counts[1], str_count = counts[2];
    const std::size_t table_size = counts[4];

    auto booleans = reader_.take(bool_count, "the extended booleans");
    if (!booleans) return std::unexpected(std::move(booleans.error()));
    // For example, three booleans after the ten-byte header leave the reader at an odd offset, and
    // one padding byte is skipped.
    reader_.align_to_even();
    auto numbers = reader_.take(num_count * number_width_, "the extended numbers");
    if (!numbers) return std::unexpected(std::move(numbers.error()));
    auto value_offsets = reader_.take(str_count * 2, "the extended string offsets");
    if (!value_offsets) return std::unexpected(std::move(value_offsets.error()));
    // Each extended capability has a name, whatever its type, and the name offsets are stored as
    // booleans, numbers, then strings.
    const std::size_t name_count = bool_count + num_count + str_count;
    auto name_offsets = reader_.take(name_count * 2, "the extended name offsets");
    if (!name_offsets) return std::unexpected(std::move(name_offsets.error()));
    auto table = reader_.take(table_size, "the extended string table");
    if (!table) return std::unexpected(std::move(table.error()));

    // The table holds the values first, then the names; name offsets count
    // from the end of the last value.
    std::vector<StringCapability> values;
    values.reserve(str_count);
    std::size_t names_base = 0;
    for (std::size_t i = 0; i < str_count; ++i) {
      int offset = read_i16(*value_offsets, i * 2);
      auto value = string_value(*table, offset, fmt::format("extended string #{}", i));
      if (!value) return std::unexpected(std::move(value.error()));
      if (value->state == CapabilityState::Present) {
        // The base is one past the NUL of the last value. With "ab" at offset 0 and "c" at 3, it
        // becomes 3 and then 5, so the names start at 5. Absent and cancelled strings take no
        // room, and without present values it stays 0.
        names_base = std::max(names_base, static_cast<std::size_t>(offset) + value->value.size() + 1);
      }
      values.push_back(std::move(*value));
    }
    // substr throws for a start past the end, so the base is capped at the table size, where the
    // names table is empty.
    if (names_base > table->size()) names_base = table->size();
    std::string_view names_table = table->substr(names_base);

    std::vector<std::string> names;
    names.reserve(name_count);
    for (std::size_t i = 0; i < name_count; ++i) {
      int offset = read_i16(*name_offsets, i * 2);
      // A name cannot be absent or cancelled, so -1 and -2 are errors here as well.
      if (offset < 0) {
        return std::unexpected(malformed(
            fmt::format("terminfo entry: extended name #{} has the invalid offset {}", i, offset)));
      }
      auto name = string_at(names_table, static_cast<std::size_t>(offset),
                            fmt::format("extended name #{}", i));
      if (!name) return std::unexpected(std::move(name.error()));
      names.push_back(std::move(*name));
    }

    std::vector<NumberCapability> number_values = read_numbers(*numbers, num_count, number_width_);
    // One index runs through all three loops, so their order must match that of the name offsets.
    // With one boolean, two numbers and one string, they take names 0, then 1 and 2, then 3.
    std::size_t next_name = 0;
    for (std::size_t i = 0; i < bool_count; ++i) {
      database_.extended_booleans_.push_back({std::move(names[next_name++]), boolean_state((*booleans)[i])});
    }
    for (std::size_t i = 0; i < num_count; ++i) {
      database_.extended_numbers_.push_back({std::move(names[next_name++]), number_values[i]});
    }
    for (std::size_t i = 0; i < str_count; ++i) {
      database_.extended_strings_.push_back({std::move(names[next_name++]), std::move(values[i])});
    }
    return {};
  }

  std::string_view bytes_;
  ByteReader reader_;
  // Bytes per number, set from the magic number before either section is read.
  std::size_t number_width_ = 2;
  TerminfoDatabase database_;
};

TerminfoResult<TerminfoDatabase> TerminfoDatabase::parse(std::string_view bytes) {
  return TerminfoParser(bytes).parse();
}

std::vector<std::string> TerminfoDatabase::names() const {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    // For the last piece bar is npos, and substr cuts the oversized length at the end of the
    // field. An empty field gives one empty name.
    std::size_t bar = name_field_.find('|', start);
    pieces.push_back(name_field_.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return pieces;
}

// A standard name is settled by its own slot, even if that is absent, so an extended entry of the
// same name is not consulted. Extended entries have a single name, which is compared whatever
// by_short_name says. The number and string lookups work alike.
CapabilityState TerminfoDatabase::boolean_state(std::string_view name, bool by_short_name) const {
  if (auto index = standard_capability_index(CapabilityType::Boolean, name, by_short_name)) {
    return booleans_[*index];
  }
  for (const auto& entry : extended_booleans_) {
    if (entry.name == name) return entry.value;
  }
  return CapabilityState::Absent;
}

NumberCapability TerminfoDatabase::number_capability(std::string_view name, bool by_short_name) const {
  if (auto index = standard_capability_index(CapabilityType::Number, name, by_short_name)) {
    return numbers_[*index];
  }
  for (const auto& entry : extended_numbers_) {
    if (entry.name == name) return entry.value;
  }
  return {};
}

// Null means the name is neither standard nor extended; a standard string the entry lacks gives a
// non-null pointer to an absent capability. The pointer refers into this database.
const StringCapability* TerminfoDatabase::string_capability(std::string_view name,
                                                            bool by_short_name) const {
  if (auto index = standard_capability_index(CapabilityType::String, name, by_short_name)) {
    return &strings_[*index];
  }
  for (const auto& entry : extended_strings_) {
    if (entry.name == name) return &entry.value;
  }
  return nullptr;
}

namespace {

// Absent and cancelled both become nullopt; callers who must tell them apart need the capability
// itself.
std::optional<std::int32_t> present_number(NumberCapability number) {
  if (number.state != CapabilityState::Present) return std::nullopt;
  return number.value;
}

std::optional<std::string_view> present_string(const StringCapability* string) {
  if (string == nullptr || string->state != CapabilityState::Present) return std::nullopt;
  // The view borrows the stored text, so what string() and string_by_short_name() return is valid
  // only as long as the database keeps it.
  return std::string_view(string->value);
}

}  // namespace

// The second argument selects which standard name is matched: false here, true in the short-name
// getters below.
bool TerminfoDatabase::flag(std::string_view name) const {
  return boolean_state(name, false) == CapabilityState::Present;
}
std::optional<std::int32_t> TerminfoDatabase::number(std::string_view name) const {
  return present_number(number_capability(name, false));
}
std::optional<std::string_view> TerminfoDatabase::string(std::string_view name) const {
  return present_string(string_capability(name, false));
}
bool TerminfoDatabase::flag_by_short_name(std::string_view name) const {
  return boolean_state(name, true) == CapabilityState::Present;
}
std::optional<std::int32_t> TerminfoDatabase::number_by_short_name(std::string_view name) const {
  return present_number(number_capability(name, true));
}
std::optional<std::string_view> TerminfoDatabase::string_by_short_name(std::string_view name) const {
  return present_string(string_capability(name, true));
}

// Access by position in the standard list, with the state kept. An index past the end reads as
// absent instead of failing.
CapabilityState TerminfoDatabase::standard_boolean(std::size_t index) const {
  return index < booleans_.size() ? booleans_[index] : CapabilityState::Absent;
}
NumberCapability TerminfoDatabase::standard_number(std::size_t index) const {
  return index < numbers_.size() ? numbers_[index] : NumberCapability{};
}
const StringCapability& TerminfoDatabase::standard_string(std::size_t index) const {
  // Static, so that the returned reference stays valid after the call.
  static const StringCapability kAbsent;
  return index < strings_.size() ? strings_[index] : kAbsent;
}

}  // namespace terminfo
