// The reference in docs/ describes every option and every key action, and
// is the text that the option table gives; a new option without its line
// fails here.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/actions/key-assignment.h"
#include "config/reference/reference-text.h"
#include "config/reference/summaries.h"
#include "config/schema/config.h"

namespace config::reference {
namespace {

using Names = std::vector<std::string_view>;

// Makes one comma-separated string of the names, so that a failed comparison with "" prints
// exactly which ones are at fault. No names give the empty string that the tests expect.
std::string joined(const Names& names) {
  std::string out;
  for (std::string_view name : names)
    out += std::string(out.empty() ? "" : ", ") + std::string(name);
  return out;
}

// Checks both directions, since either alone would pass with a gap on the other side: an option
// without a line, or a line whose option is gone.
TEST(ConfigurationReference, EveryOptionHasItsLineAndEveryLineAnOption) {
  EXPECT_EQ(joined(names_without_summary(Config::option_names(), option_summaries())), "")
      << "options without a line in config/reference/option-summaries.cpp";
  EXPECT_EQ(joined(summaries_without_name(Config::option_names(), option_summaries())), "")
      << "lines of config/reference/option-summaries.cpp that name no option";
}

TEST(ConfigurationReference, EveryKeyActionHasItsLineAndEveryLineAnAction) {
  EXPECT_EQ(joined(names_without_summary(KeyAssignment::variant_names(), action_summaries())), "");
  EXPECT_EQ(joined(summaries_without_name(KeyAssignment::variant_names(), action_summaries())), "");
}

// Tries the two checks on small made-up lists. Only font_size is on both sides, so new_option and
// line_height come back as lacking a summary, in the order of names, and old_option as naming
// nothing.
TEST(ConfigurationReference, TheCheckNamesWhatIsLeftOutAndWhatIsGone) {
  constexpr Summary kSummaries[] = {{"font_size", "size"}, {"old_option", "gone"}};
  const std::string_view names[] = {"font_size", "new_option", "line_height"};
  EXPECT_EQ(names_without_summary(names, kSummaries), (Names{"new_option", "line_height"}));
  EXPECT_EQ(summaries_without_name(names, kSummaries), (Names{"old_option"}));
}

TEST(ConfigurationReference, EachOptionHasOneEntryWithItsTypeAndDefault) {
  const std::string text = configuration_reference();
  for (std::string_view name : Config::option_names()) {
    // The search text includes the bullet, the bold marks and the opening bracket. A mention in
    // prose doesn't match, nor does a longer name that merely begins with this one.
    const std::string entry = "- **`" + std::string(name) + "`** (";
    const std::size_t at = text.find(entry);
    // This has to end the test on failure: npos + 1 wraps round to 0, so the search below would
    // start again from the beginning.
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_EQ(text.find(entry, at + 1), std::string::npos) << name << " has two entries";
  }
  // Samples of the different forms an entry takes: a plain number, an optional list with a nil
  // default, a choice of strings, a list written out, an integer with a lower bound and a
  // deprecation note. They are looked for anywhere in the text, so their order here is free.
  const std::string_view expected[] = {
      "- **`font_size`** (number; default `12`): ",
      "- **`default_prog`** (list of string, or nil; default `nil`): ",
      "- **`exit_behavior`** (one of 'Close', 'CloseOnCleanExit', 'Hold'; default `'Close'`): ",
      "- **`harfbuzz_features`** (list of string; default `{ 'kern', 'liga', 'clig' }`): ",
      "- **`scrollback_lines`** (integer >= 0; default `3500`): ",
      " Deprecated: ",
  };
  for (std::string_view line : expected) EXPECT_NE(text.find(line), std::string::npos) << line;
}

// Rewritten with TONDREL_WRITE_REFERENCE=1 after a change to the options.
TEST(ConfigurationReference, TheFileInDocsIsWhatTheOptionTableGives) {
  const std::string expected = configuration_reference();
  // Only the exact value 1 causes a write. The pointer is tested first because building a
  // std::string from null is undefined.
  if (const char* write = std::getenv("TONDREL_WRITE_REFERENCE");
      write && std::string(write) == "1") {
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is opened for reading below. Binary mode on both sides prevents
    // line-end translation, as the comparison is byte for byte.
    std::ofstream(TONDREL_REFERENCE_FILE, std::ios::binary) << expected;
  }
  std::ifstream in(TONDREL_REFERENCE_FILE, std::ios::binary);
  ASSERT_TRUE(in) << TONDREL_REFERENCE_FILE << " is missing";
  std::stringstream file;
  file << in.rdbuf();
  // Compared inside EXPECT_TRUE so that a mismatch prints the short message below and not both
  // documents in full. After a write this still runs, and so confirms that the file was really
  // written.
  EXPECT_TRUE(file.str() == expected)
      << TONDREL_REFERENCE_FILE << " differs from the option table; run config_tests with "
      << "TONDREL_WRITE_REFERENCE=1 --gtest_filter='ConfigurationReference.*' to write it";
}

}  // namespace
}  // namespace config::reference
