// Serial domains.

#include "config/domains/serial-domain.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

TEST(SerialDomain, Conversions) {
  const std::pair<Value, std::string_view> cases[] = {
      {Value(Object{{"name", "/dev/ttyUSB0"}}),
       "SerialDomain { name: \"/dev/ttyUSB0\", port: None, baud: None }"},
      {Value(Object{{"name", "s"}, {"port", "/dev/ttyS0"}, {"baud", std::int64_t{115200}}}),
       "SerialDomain { name: \"s\", port: Some(\"/dev/ttyS0\"), baud: Some(115200) }"},
      {Value(Object{{"name", "s"}, {"baud", Value()}}),
       "SerialDomain { name: \"s\", port: None, baud: None }"},
      {Value(Object{{"name", "s"}, {"baud", 115200.0}}),
       "Error processing SerialDomain::baud: Cannot convert `F64` to `usize`"},
      {Value(Object{{"name", "s"}, {"baud", 115200.5}}),
       "Error processing SerialDomain::baud: Cannot convert `F64` to `usize`"},
      {Value(Object{{"name", "s"}, {"baud", std::int64_t{-1}}}),
       "Error processing SerialDomain::baud: number too small to fit in target type"},
      {Value(Object{{"name", "local"}}),
       "Error processing SerialDomain::name: \"local\" is a built-in domain and cannot be "
       "redefined"},
  };
  for (const auto& [value, text] : cases) {
    std::string got = conversion_text<SerialDomain>(value);
    EXPECT_EQ(got.substr(0, text.size()), text) << value.debug_string();
  }
}

TEST(SerialDomain, WrittenForm) {
  SerialDomain bare;
  bare.name = "s";
  EXPECT_EQ(dynamic_value::to_dynamic(bare).debug_string(),
            "{\"baud\": nil, \"name\": \"s\", \"port\": nil}");
  SerialDomain full;
  full.name = "s";
  full.port = "/dev/ttyS1";
  full.baud = 115200;
  const Value written = dynamic_value::to_dynamic(full);
  EXPECT_EQ(*written.as_object()->get_by_str("baud"), Value(std::uint64_t{115200}));
  EXPECT_EQ(dynamic_value::from_dynamic<SerialDomain>(written), full);
}

}  // namespace
}  // namespace config
