// The completion scripts loaded into bash, zsh, fish and elvish running on a
// pseudo-terminal, with a Tab typed as a person would: the completed line
// reaches a stand-in function of the program's name, which prints its
// arguments.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include <fmt/format.h>

#include "cli/completion/shell-completion.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace cli {
namespace {

using namespace std::chrono_literals;

struct Shell {
  CompletionShell kind;
  std::vector<std::string> argv;
  // Run before the script is loaded.
  std::string prepare;
  // Loads the script at {}.
  std::string load;
  // Defines `tondrel-tty` to print "<arg>" per argument and then "|".
  std::string stand_in;
};

void PrintTo(const Shell& shell, std::ostream* out) { *out << shell.argv.front(); }

const std::vector<Shell>& shells() {
  static const std::vector<Shell> list{
      {CompletionShell::Bash,
       {"bash", "--norc", "--noprofile", "-i"},
       "",
       "source {}",
       "tondrel-tty() { printf '<%s>' \"$@\"; echo '|'; }"},
      {CompletionShell::Zsh,
       {"zsh", "-f", "-i"},
       "autoload -Uz compinit; compinit -u -D",
       "source {}",
       "tondrel-tty() { printf '<%s>' \"$@\"; echo '|'; }"},
      {CompletionShell::Fish,
       {"fish", "--no-config", "-i"},
       "",
       "source {}",
       "function tondrel-tty; printf '<%s>' $argv; echo '|'; end"},
      {CompletionShell::Elvish,
       {"elvish", "-norc"},
       "use str",
       "eval (slurp < {})",
       "fn tondrel-tty {|@a| echo '<'(str:join '><' $a)'>|' }"},
  };
  return list;
}

class CompletionInShell : public ::testing::TestWithParam<Shell> {
 protected:
  void SetUp() override {
    const Shell& shell = GetParam();
    if (!test_support::program_available(shell.argv.front())) {
      GTEST_SKIP() << shell.argv.front() << " is not installed";
    }
    auto script = completion_script(shell.kind);
    ASSERT_TRUE(script) << script.error().to_string();
    const auto path = dir_.path() / "completion";
    std::ofstream(path) << *script;

    test_support::PtyChildOptions options;
    options.argv = shell.argv;
    options.set_env = {{"HOME", dir_.path().string()},
                       {"XDG_CONFIG_HOME", (dir_.path() / "config").string()},
                       {"XDG_DATA_HOME", (dir_.path() / "data").string()},
                       {"TERM", "dumb"},
                       {"PS1", "$ "}};
    options.cols = 200;
    auto child = test_support::PtyChild::start(options);
    ASSERT_TRUE(child) << child.error().to_string();
    child_ = std::move(*child);
    if (!shell.prepare.empty()) {
      ASSERT_TRUE(child_->write(shell.prepare + "\n"));
    }
    ASSERT_TRUE(child_->write(fmt::format(fmt::runtime(shell.load), path.string()) + "\n" + shell.stand_in + "\n"));
    // Split in the typed line, whole only in the output.
    ASSERT_TRUE(child_->write("echo RE''ADY\n"));
    ASSERT_TRUE(child_->read_until("READY", 30s)) << child_->output();
  }

  // The arguments the stand-in received after `typed`, a Tab and Enter.
  std::string completed(const std::string& typed) {
    if (!child_->write(typed + "\t\n")) return "write failed";
    auto out = child_->read_until(">|", 20s);
    if (!out) return "no completed line in: " + child_->output();
    std::smatch found;
    static const std::regex last_line("(<[^\\r\\n|]*>)\\|$");
    if (!std::regex_search(*out, found, last_line)) return *out;
    return found[1];
  }

  test_support::TempDir dir_;
  std::unique_ptr<test_support::PtyChild> child_;
};

TEST_P(CompletionInShell, FlagsWithoutValuesDoNotStopCompletion) {
  EXPECT_EQ(completed("tondrel-tty cli --prefer-mux list-cl"), "<cli><--prefer-mux><list-clients>");
  EXPECT_EQ(completed("tondrel-tty cli split-pane --right --top-l"),
            "<cli><split-pane><--right><--top-level>");
  EXPECT_EQ(completed("tondrel-tty -n cl"), "<-n><cli>");
  EXPECT_EQ(completed("tondrel-tty cli --no-auto-start list --format js"),
            "<cli><--no-auto-start><list><--format><json>");
}

INSTANTIATE_TEST_SUITE_P(Shells, CompletionInShell, ::testing::ValuesIn(shells()),
                         [](const auto& info) { return info.param.argv.front(); });

}  // namespace
}  // namespace cli
