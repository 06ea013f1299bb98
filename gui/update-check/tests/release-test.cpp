// Reading and writing the release JSON, the tag check and the comparison.

#include "gui/update-check/release.h"

#include <gtest/gtest.h>

namespace gui::update_check {
namespace {

// Carries an unknown key at both levels, "extra" in the release and "x" in the asset, so that
// ignoring them is tested in both parsers.
constexpr const char* kRelease =
    R"({"url": "u", "body": "b", "html_url": "h", "tag_name": "20990101-000000-deadbeef",
  "extra": [1, 2], "assets": [{"name": "a.deb", "size": 12, "url": "au", "browser_download_url": "bu", "x": 1}]})";

TEST(Release, ReadsTheFiveKeysAndIgnoresOthers) {
  auto release = parse_release(kRelease);
  ASSERT_TRUE(release) << release.error().to_string();
  EXPECT_EQ(*release,
            (Release{"u", "b", "h", "20990101-000000-deadbeef", {{"a.deb", 12, "au", "bu"}}}));
}

// The inputs fail at successive steps: the parse, the object check, a missing key, no assets, a
// tag_name of the wrong type, then a negative size, a fractional size and a missing download
// address inside an asset.
TEST(Release, RejectsAnswersThatAreNoRelease) {
  const char* bad[] = {
      "",
      "not json",
      "[]",
      R"({"message": "Not Found", "documentation_url": "x"})",
      R"({"url": "u", "body": "b", "html_url": "h", "tag_name": "t"})",
      R"({"url": "u", "body": "b", "html_url": "h", "tag_name": 5, "assets": []})",
      R"({"url": "u", "body": "b", "html_url": "h", "tag_name": "t", "assets": [{"name": "a", "size": -1, "url": "", "browser_download_url": ""}]})",
      R"({"url": "u", "body": "b", "html_url": "h", "tag_name": "t", "assets": [{"name": "a", "size": 1.5, "url": "", "browser_download_url": ""}]})",
      R"({"url": "u", "body": "b", "html_url": "h", "tag_name": "t", "assets": [{"name": "a", "size": 1, "url": ""}]})",
  };
  for (const char* text : bad) EXPECT_FALSE(parse_release(text)) << text;
}

TEST(Release, WrittenWithTwoSpaceIndentsInKeyOrderWithoutFinalNewline) {
  // The newline in the body shows that control characters are written as JSON escapes, so it
  // cannot be mistaken for one of the layout's line breaks.
  const Release release{"u", "b\n", "h", "v2", {{"a", 7, "au", "bu"}}};
  EXPECT_EQ(release_json(release),
            "{\n"
            "  \"url\": \"u\",\n"
            "  \"body\": \"b\\n\",\n"
            "  \"html_url\": \"h\",\n"
            "  \"tag_name\": \"v2\",\n"
            "  \"assets\": [\n"
            "    {\n"
            "      \"name\": \"a\",\n"
            "      \"size\": 7,\n"
            "      \"url\": \"au\",\n"
            "      \"browser_download_url\": \"bu\"\n"
            "    }\n"
            "  ]\n"
            "}");
  // Reading back what was written must give an equal release. value() throws if the parse failed,
  // which fails the test.
  EXPECT_EQ(parse_release(release_json(release)).value(), release);
}

TEST(Release, SafeTagsAndTheOrderOfVersions) {
  EXPECT_TRUE(is_safe_tag("20990101-000000-deadbeef"));
  EXPECT_TRUE(is_safe_tag("v1.2.3+build_7"));
  // The two sides of the length limit: 64 characters pass, 65 fail.
  EXPECT_TRUE(is_safe_tag(std::string(64, 'a')));
  EXPECT_FALSE(is_safe_tag(std::string(65, 'a')));
  EXPECT_FALSE(is_safe_tag(""));
  // Holds the ESC and BEL bytes of a window-title sequence, which would act on the terminal if the
  // tag were printed.
  EXPECT_FALSE(is_safe_tag("v1\x1b]0;x\x07"));
  EXPECT_FALSE(is_safe_tag("v1 2"));
  EXPECT_FALSE(is_safe_tag("v1/2"));

  const char* build = "20261202-081312-03db35dd";
  EXPECT_FALSE(is_newer(build, build));
  // The eighth character decides, '3' against '2'; the zeros after it no longer matter. In the
  // next line '1' loses to '2' although its time and suffix are larger.
  EXPECT_TRUE(is_newer("20261203-000000-00000000", build));
  EXPECT_FALSE(is_newer("20261201-235959-ffffffff", build));
  EXPECT_TRUE(is_newer("nightly", build));    // a letter sorts after a digit
  EXPECT_FALSE(is_newer("20261202", build));  // a prefix sorts first
}

}  // namespace
}  // namespace gui::update_check
