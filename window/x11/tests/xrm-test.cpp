// The X resource text and the DPI that new windows start with.

#include "window/x11/xrm.h"

#include <gtest/gtest.h>

namespace window::x11 {
namespace {

TEST(Resources, LinesSplitAtTheFirstColon) {
  const ResourceMap r = parse_resources(
      "Xft.dpi:\t96\r\nfoo.bar: a:b\nno colon here\n  *spaced :  value  \nXft.dpi: 120");
  EXPECT_EQ(r.size(), 3u);
  EXPECT_EQ(r.at("Xft.dpi"), "120");  // the later line wins
  EXPECT_EQ(r.at("foo.bar"), "a:b");
  EXPECT_EQ(r.at("*spaced"), "value");
}

TEST(Resources, CarriageReturnIsTrimmedAndBadBytesReplaced) {
  // The byte FF can never occur in UTF-8, so it must come out as U+FFFD.
  const ResourceMap r = parse_resources("Xft.dpi:\t96\r\nname: \xff");
  EXPECT_EQ(r.at("Xft.dpi"), "96");
  EXPECT_EQ(r.at("name"), "\uFFFD");
}

TEST(ComputeDpi, SettingsBeforeResourcesBeforeTheDefault) {
  struct Case {
    const char* what;
    XSettingsMap settings;
    ResourceMap resources;
    double dpi;
  };
  // The integer setting counts 1024ths of a DPI: 147456 / 1024 = 144. In the first row 98304 /
  // 1024 = 96 has to beat the resource's 120.
  const Case cases[] = {
      {"Xft/DPI 98304", {{"Xft/DPI", std::int32_t{98304}}}, {{"Xft.dpi", "120"}}, 96.0},
      {"Xft/DPI 147456", {{"Xft/DPI", std::int32_t{147456}}}, {}, 144.0},
      {"Xft.dpi 120", {}, {{"Xft.dpi", "120"}}, 120.0},
      {"Xft.dpi 96.5", {}, {{"Xft.dpi", "96.5"}}, 96.5},
      {"Xft.dpi not a number", {}, {{"Xft.dpi", "lots"}}, 96.0},
      {"a string Xft/DPI is ignored",
       {{"Xft/DPI", std::string("147456")}},
       {{"Xft.dpi", "120"}},
       120.0},
      {"neither", {}, {}, 96.0},
  };
  for (const Case& c : cases) EXPECT_EQ(compute_dpi(c.resources, c.settings), c.dpi) << c.what;
}

}  // namespace
}  // namespace window::x11
