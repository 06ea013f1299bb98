// Parameter expansion compared byte for byte with tput, which expands with
// the system's terminfo library and writes the result without delays.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "logging/debug-quote.h"
#include "terminfo/expand.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"
#include "vantile/terminfo/terminfo-lookup.h"

namespace vantile {
namespace {

using ::test_support::ChildOutput;
using ::test_support::EnvOverrides;

// One expansion to compare: the same capability and parameters go to tput as command-line words
// and to our expander as typed values.
struct Call {
  std::string capability;  // short name
  std::vector<terminfo::TerminfoParameter> parameters;
};

// Numbers become decimal text, for example -7 becomes "-7". Whatever is not an int32 is taken to
// be a string, and std::get would throw if it were neither.
std::string argument_text(const terminfo::TerminfoParameter& parameter) {
  if (const auto* number = std::get_if<std::int32_t>(&parameter)) return std::to_string(*number);
  return std::get<std::string>(parameter);
}

std::vector<std::string> tput_command(const std::string& term, const Call& call) {
  // The "--" ends the options, so that a negative parameter such as -1 is not read as one.
  std::vector<std::string> command{"tput", "-T", term, "--", call.capability};
  for (const auto& parameter : call.parameters) command.push_back(argument_text(parameter));
  return command;
}

std::string describe(const std::string& term, const Call& call) {
  std::string text = term + " " + call.capability;
  for (const auto& parameter : call.parameters) text += " " + argument_text(parameter);
  return text;
}

// The range constructor turns each int32 into a variant, which a braced list of plain integers
// passed on directly would not allow.
std::vector<terminfo::TerminfoParameter> numbers(std::initializer_list<std::int32_t> values) {
  return {values.begin(), values.end()};
}

// Expands every call with our reader and with tput, and compares.
void compare_with_tput(const std::vector<std::string>& terms, const std::vector<Call>& calls,
                       const std::vector<std::string>& directories, const EnvOverrides& env,
                       bool require_tput_success) {
  // Commands are laid out term by term, with every call inside each term. The comparison below
  // walks the same two loops, so one running index pairs each output with its call.
  std::vector<std::vector<std::string>> commands;
  for (const auto& term : terms) {
    for (const auto& call : calls) commands.push_back(tput_command(term, call));
  }
  auto outputs = ::test_support::run_children(commands, env);
  std::size_t index = 0;
  std::size_t compared = 0;
  for (const auto& term : terms) {
    auto database = find_terminfo_entry(term, directories);
    for (const auto& call : calls) {
      // The index moves on before any of the `continue` statements, so a skipped call does not
      // shift the outputs of those after it.
      const std::optional<ChildOutput>& output = outputs[index++];
      ASSERT_TRUE(output) << "tput could not be started";
      if (!database) {
        // Exit status 3 is how tput reports an unknown terminal, so both sides must agree that the
        // entry is absent.
        EXPECT_EQ(output->exit_status, 3) << term << ": we found no entry but tput did";
        continue;
      }
      auto capability = database->string_by_short_name(call.capability);
      if (!capability) {
        // A capability we do not find must make tput fail too; otherwise our reader has lost
        // something.
        EXPECT_NE(output->exit_status, 0) << describe(term, call) << ": absent for us only";
        continue;
      }
      // Without this flag a failing exit status is tolerated, but the bytes tput wrote are still
      // compared.
      if (require_tput_success) {
        ASSERT_EQ(output->exit_status, 0) << describe(term, call);
      }
      auto expanded = terminfo::expand_terminfo(*capability, call.parameters);
      ASSERT_TRUE(expanded) << expanded.error().message;
      // Both sides are quoted so that a mismatch prints escape bytes in readable form.
      EXPECT_EQ(logging::quoted_for_debug(terminfo::strip_terminfo_delays(*expanded)),
                logging::quoted_for_debug(output->out))
          << describe(term, call) << " from " << logging::quoted_for_debug(*capability);
      ++compared;
    }
  }
  // If no terminal were found on either side, every call would be skipped and the test would pass
  // without checking anything. At least one real comparison is required.
  EXPECT_GT(compared, 0u);
}

bool tput_missing() { return !::test_support::program_available("tput"); }

TEST(TerminfoAgainstTput, CommonTerminalsAndCapabilities) {
  if (tput_missing()) GTEST_SKIP() << "tput is not installed (package ncurses-bin)";
  const std::vector<std::string> terms = {
      "xterm-256color", "xterm-direct", "tmux-256color", "screen-256color", "linux", "vt100",
      "vt220",          "ansi",         "xterm",         "xterm-16color",   "screen", "dumb",
  };
  std::vector<Call> calls = {
      {"cup", numbers({0, 0})},   {"cup", numbers({5, 10})},  {"cup", numbers({23, 79})},
      {"cup", numbers({998, 9999})}, {"csr", numbers({0, 23})}, {"csr", numbers({5, 10})},
  };
  // The values sit on both sides of the limits of 8, 16 and 256 colours, and go up to 16777215,
  // which is 0xffffff.
  for (std::int32_t color : {0, 1, 7, 8, 9, 15, 16, 100, 231, 255, 256, 0x123456, 16777215}) {
    calls.push_back({"setaf", numbers({color})});
    calls.push_back({"setab", numbers({color})});
  }
  // Each attribute alone, then a few mixtures, then all of them.
  for (int bit = 0; bit < 9; ++bit) {
    // All nine parameters start at zero and one is set: bit 2 gives 0 0 1 0 0 0 0 0 0.
    std::vector<terminfo::TerminfoParameter> flags(9, std::int32_t{0});
    flags[static_cast<std::size_t>(bit)] = 1;
    calls.push_back({"sgr", flags});
  }
  calls.push_back({"sgr", numbers({0, 0, 0, 0, 0, 0, 0, 0, 0})});
  calls.push_back({"sgr", numbers({0, 1, 1, 0, 0, 1, 0, 0, 0})});
  calls.push_back({"sgr", numbers({1, 0, 0, 1, 1, 0, 1, 0, 1})});
  calls.push_back({"sgr", numbers({1, 1, 1, 1, 1, 1, 1, 1, 1})});
  // With no overrides tput inherits this process's environment, the same one our search
  // directories are taken from, so both look for the installed entries under the same settings.
  compare_with_tput(terms, calls, terminfo_search_directories(process_environment()), {}, true);
}

// A compiled copy of tests/data/expansion-cases.src in a fresh directory.
class CustomEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can
    // rely on `directory_` holding the compiled entries.
    if (tput_missing() || !::test_support::program_available("tic")) {
      GTEST_SKIP() << "tput or tic is not installed (package ncurses-bin)";
    }
    ASSERT_FALSE(dir_.path().empty());
    directory_ = dir_.path().string();
    // The -x option makes tic keep capabilities outside the standard set, and -o puts the result
    // in the temporary directory instead of the user's or the system's database.
    auto compiled =
        ::test_support::run_child({"tic", "-x", "-o", directory_,
                                   std::string(TONDREL_TEST_DATA_DIR) + "/expansion-cases.src"});
    ASSERT_TRUE(compiled && compiled->exit_status == 0) << "tic failed";
  }
  test_support::TempDir dir_;
  std::string directory_;
};

TEST_F(CustomEntries, OperatorsFormatsAndConditionals) {
  std::vector<Call> calls;
  // The list covers zero, small values, negatives and the int32 maximum. Its lowest value,
  // -2147483647, is one above the int32 minimum.
  for (std::int32_t a : {0, 1, 2, 3, 7, 65, 200, 321, -1, -7, 2147483647, -2147483647}) {
    for (const char* capability : {"cup", "csr", "cub", "cuf", "cud", "cuu", "ech", "hpa", "vpa",
                                   "setaf", "setab"}) {
      calls.push_back({capability, numbers({a, 3})});
    }
    calls.push_back({"cup", numbers({a, 0})});
    calls.push_back({"cup", numbers({a, -2})});
    calls.push_back({"csr", numbers({a, -5})});
    calls.push_back({"ich", numbers({a, a})});
    calls.push_back({"dch", numbers({a, 4})});
    calls.push_back({"dl", numbers({a, 4})});
    calls.push_back({"il", numbers({a, 4, 5})});
  }
  // A step of 37 samples 14 of the 512 masks, from 0 to 481. Mask 37 is binary 100101, so it sets
  // the first, third and sixth flags.
  for (int mask = 0; mask < 512; mask += 37) {
    std::vector<terminfo::TerminfoParameter> flags;
    for (int bit = 0; bit < 9; ++bit) flags.push_back(std::int32_t{(mask >> bit) & 1});
    calls.push_back({"sgr", flags});
  }
  // String parameters, including an empty one, take the other branch of the variant.
  calls.push_back({"Xs", {std::string("hello"), std::string("world")}});
  calls.push_back({"Xs", {std::string(""), std::string("a")}});
  // TERMINFO sends tput to the freshly compiled entry, while our lookup is given that directory
  // alone.
  compare_with_tput({"vantile-ops"}, calls, {directory_}, {{"TERMINFO", directory_}}, false);
}

TEST_F(CustomEntries, TermcapStyleParametersComeFromTheStack) {
  std::vector<Call> calls;
  for (const char* capability : {"cup", "csr", "cub", "cuf", "cud"}) {
    calls.push_back({capability, numbers({5, 10})});
    calls.push_back({capability, numbers({0, 0})});
  }
  // The same integer parameters are passed as for the other entry; only the capability strings of
  // the terminal differ.
  compare_with_tput({"vantile-termcap"}, calls, {directory_}, {{"TERMINFO", directory_}}, false);
}

}  // namespace
}  // namespace vantile
