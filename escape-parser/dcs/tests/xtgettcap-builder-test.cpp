#include "escape-parser/dcs/xtgettcap-builder.h"

#include <gtest/gtest.h>

#include "escape-parser/limits.h"

namespace escape_parser {
namespace {

std::vector<std::string> names_of(std::string_view data) {
  XtGetTcapBuilder builder;
  builder.push(data);
  return builder.finish();
}

TEST(XtGetTcapBuilder, NameDecoding) {
  struct Case {
    std::string_view data;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"544e;636f", {"TN", "co"}},
      {"544E", {"TN"}},           // upper-case hex
      {"xyz", {"xyz"}},           // not hex: as typed
      {"4", {"4"}},               // odd length: as typed
      {"", {""}},                 // no data: one empty name
      {"544e;", {"TN", ""}},      // trailing separator: a last empty name
      {"ff", {"\xEF\xBF\xBD"}},   // decodes to ill-formed UTF-8
      {"c3a9", {"\xC3\xA9"}},     // decodes to é
      {"\xff", {"\xEF\xBF\xBD"}}, // typed bytes that are not UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names_of(c.data), c.names) << c.data;
  }
}

TEST(XtGetTcapBuilder, BoundsWhatARequestCanHold) {
  XtGetTcapBuilder builder;
  for (std::size_t i = 0; i < limits::kMaxXtGetTcapNames + 10; ++i) builder.push(';');
  EXPECT_EQ(builder.finish().size(), limits::kMaxXtGetTcapNames);

  const std::string long_name(limits::kMaxXtGetTcapNameBytes + 100, 'x');
  auto names = names_of(long_name);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].size(), limits::kMaxXtGetTcapNameBytes);
}

}  // namespace
}  // namespace escape_parser
