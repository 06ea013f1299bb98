#pragma once

// The option table of Config in five families, one table each, declared in
// options-*.cpp and read and written in this order (the order of the fields
// of Config): fonts and colours; programs, terminal features and domains;
// keys, mouse, tab bar and background; animation, input and selection;
// focus, caches, bells, Unicode and limits.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "config/schema/config.h"
#include "config/schema/option-type-labels.h"
#include "dynamic-value/record-schema.h"
#include "dynamic-value/record.h"

namespace config {

// What an option takes, and why it is deprecated (empty: it is not).
struct OptionShape {
  std::string type;
  std::string_view deprecation;
};

struct OptionFamily {
  // The option names of the family in table order.
  std::span<const std::string_view> names;
  // Reads the family's options into the record; does nothing once the
  // reader has failed, so the first failure of all families wins.
  void (*read)(dynamic_value::RecordReader& reader, Config& out);
  void (*write)(dynamic_value::RecordWriter& writer, const Config& config);
  // What each option takes, in table order, as the reference shows it.
  std::vector<OptionShape> (*shapes)();
};

// The family of one option table (a record schema of Config's fields with
// static storage); each options-*.cpp makes its own from its table.
template <const auto& kTable>
OptionFamily option_family_of() {
  return {kTable.names,
          [](dynamic_value::RecordReader& reader, Config& out) {
            dynamic_value::read_fields_into(kTable, reader, out);
          },
          [](dynamic_value::RecordWriter& writer, const Config& config) {
            dynamic_value::write_fields_into(kTable, writer, config);
          },
          [] {
            return std::apply(
                [](const auto&... f) {
                  return std::vector<OptionShape>{
                      {dynamic_value::type_label<typename std::decay_t<decltype(f)>::Member>(),
                       f.deprecation_reason}...};
                },
                kTable.fields);
          }};
}

OptionFamily font_colour_options();
OptionFamily program_domain_options();
OptionFamily key_tab_bar_background_options();
OptionFamily animation_input_selection_options();
OptionFamily focus_cache_limit_options();

// The families in table order.
inline std::array<OptionFamily, 5> option_families() {
  return {font_colour_options(), program_domain_options(), key_tab_bar_background_options(),
          animation_input_selection_options(), focus_cache_limit_options()};
}

}  // namespace config
