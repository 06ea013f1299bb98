#include "config/schema/config.h"

#include <algorithm>
#include <array>

#include "config/schema/option-families.h"
#include "dynamic-value/record.h"
#include "errors/panic.h"

namespace config {

namespace {

constexpr std::size_t kOptionCount = 220;

// Every family's names, in table order: the valid keys of the unknown-key
// check and the alternatives offered for a misspelt one.
const std::array<std::string_view, kOptionCount>& all_option_names() {
  static const std::array<std::string_view, kOptionCount> names = [] {
    std::array<std::string_view, kOptionCount> out{};
    std::size_t next = 0;
    for (const OptionFamily& family : option_families()) {
      if (next + family.names.size() > kOptionCount)
        errors::panic("the option families name too many options");
      next = std::copy(family.names.begin(), family.names.end(), out.begin() + next) - out.begin();
    }
    // The families together must name every option once.
    if (next != kOptionCount) errors::panic("the option families leave options unnamed");
    return out;
  }();
  return names;
}

}  // namespace

std::expected<Config, dynamic_value::Error> Config::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  dynamic_value::RecordReader reader(value, "Config", all_option_names(), options);
  Config out;
  for (const OptionFamily& family : option_families()) family.read(reader, out);
  return reader.finish(std::move(out));
}

dynamic_value::Value Config::to_dynamic() const {
  dynamic_value::RecordWriter writer;
  for (const OptionFamily& family : option_families()) family.write(writer, *this);
  return writer.finish();
}

Config Config::default_config() {
  // The option table's defaults are the members' own (a test reads an empty
  // table through it and compares), so the defaults need no pass over the
  // table: that pass was a few tens of microseconds of every start.
  return Config{};
}

std::span<const std::string_view> Config::option_names() { return all_option_names(); }

}  // namespace config
