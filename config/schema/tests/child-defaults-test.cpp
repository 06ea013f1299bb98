// The start-up defaults of child processes: the builder a program list
// gives, the environment and umask a real child sees, and the soft limits
// raised in a process whose limits were lowered first.

#include "config/schema/child-defaults.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/frontend/version-info.h"
#include "pty/command/umask-saver.h"
#include "pty/native/native-pty-system.h"
#include "test-support/child-process.h"

namespace config {
namespace {

using Argv = std::vector<std::string>;

// Sets (or unsets) a variable of this process for one test.
class ScopedEnv {
 public:
  // The old value is copied into a string before the change, because setenv and unsetenv may
  // invalidate the pointer getenv returned. An absent `value` unsets the variable, while "" sets
  // it to empty; the WSLENV cases depend on that difference.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that did not exist before is removed again, not left behind as empty.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, at the end of its own life.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests here pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Starts the builder on a new pseudo-terminal and returns all it printed,
// carriage returns dropped.
std::string output_of(pty::CommandBuilder builder) {
  auto pair = pty::local_pty_system()->openpty({24, 80, 0, 0});
  EXPECT_TRUE(pair.has_value()) << pair.error().to_string();
  // EXPECT records the failure but does not leave the function, so each result is tested again
  // before it is used.
  if (!pair) return {};
  auto child = pair->slave->spawn_command(std::move(builder));
  EXPECT_TRUE(child.has_value()) << child.error().to_string();
  if (!child) return {};
  // This process must give up its slave end: the master reports the end of output only when no
  // slave end is open, and the loop below would otherwise wait on after the child had exited.
  pair->slave.reset();
  auto reader = pair->master->try_clone_reader();
  EXPECT_TRUE(reader.has_value());
  std::string text;
  std::array<char, 4096> buffer{};
  while (reader) {
    auto got = (*reader)->read(buffer);
    // An error ends the loop just as a zero read does, without failing the test. On Linux, reading
    // a master whose slave ends are all closed gives EIO, so this is the usual way for the output
    // to end.
    if (!got || *got == 0) break;
    for (char c : std::string_view(buffer.data(), *got)) {
      // The terminal writes each newline as "\r\n", so the child's "0022\n" arrives as "0022\r\n"
      // and is turned back here.
      if (c != '\r') text += c;
    }
  }
  // Waiting comes after the reading. A child with more output than the terminal buffers would
  // block in its write and never exit if nobody read.
  auto status = (*child)->wait();
  EXPECT_TRUE(status.has_value() && status->success());
  return text;
}

// The variables `env` printed, started through `builder`.
std::map<std::string, std::string> env_of(pty::CommandBuilder builder) {
  std::map<std::string, std::string> vars;
  std::istringstream lines(output_of(std::move(builder)));
  for (std::string line; std::getline(lines, line);) {
    // The split is at the first '=', so a value may itself contain that sign. Lines without one
    // are passed over.
    if (auto eq = line.find('='); eq != std::string::npos) {
      vars[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return vars;
}

TEST(ChildDefaultsTest, BuildProgChoosesTheProgram) {
  struct Case {
    std::optional<Argv> prog;
    std::optional<Argv> default_prog;
    Argv expected;  // empty: the user's default program
  };
  // A given program wins over the default one, the default serves when none is given, and with
  // neither the argument list stays empty. An argument with a space, "a b.txt", must stay one
  // argument.
  const std::vector<Case> cases = {
      {Argv{"vim", "a b.txt"}, Argv{"top"}, {"vim", "a b.txt"}},
      {std::nullopt, Argv{"top", "-d", "1"}, {"top", "-d", "1"}},
      {std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    auto builder = build_prog({}, c.prog, c.default_prog, "/tmp");
    ASSERT_TRUE(builder.has_value()) << builder.error().to_string();
    EXPECT_EQ(builder->get_argv(), c.expected);
    EXPECT_EQ(builder->get_cwd(), "/tmp");
    EXPECT_EQ(builder->get_env("TERM"), "xterm-256color");
  }
}

TEST(ChildDefaultsTest, BuildProgRefusesAnEmptyProgramList) {
  // An empty list is not the same as an absent one. In the first pair the empty program list is an
  // error although "top" is there as the default; in the second the default itself is empty.
  for (const auto& [prog, default_prog] :
       {std::pair<std::optional<Argv>, std::optional<Argv>>{Argv{}, Argv{"top"}},
        {std::nullopt, Argv{}}}) {
    auto builder = build_prog({}, prog, default_prog, std::nullopt);
    ASSERT_FALSE(builder.has_value());
    EXPECT_EQ(builder.error().to_string(), "no program given: the command list is empty");
  }
}

TEST(ChildDefaultsTest, DefaultsFillOnlyWhatTheBuilderLeftOpen) {
  auto given = pty::CommandBuilder::from_argv({"ls", "-l"});
  given.cwd("/srv");
  apply_cmd_defaults({}, given, Argv{"top"}, "/tmp");
  EXPECT_EQ(given.get_argv(), (Argv{"ls", "-l"}));
  EXPECT_EQ(given.get_cwd(), "/srv");

  auto open = pty::CommandBuilder::new_default_prog();
  apply_cmd_defaults({}, open, Argv{"top"}, "/tmp");
  EXPECT_EQ(open.get_argv(), (Argv{"top"}));
  EXPECT_EQ(open.get_cwd(), "/tmp");

  // Unlike build_prog, apply_cmd_defaults has no error to give for an empty default list: the
  // builder just remains on the user's default program, and without a directory given its cwd
  // stays unset.
  auto empty_default = pty::CommandBuilder::new_default_prog();
  apply_cmd_defaults({}, empty_default, Argv{}, std::nullopt);
  EXPECT_TRUE(empty_default.is_default_prog());
  EXPECT_FALSE(empty_default.get_cwd().has_value());
}

TEST(ChildDefaultsTest, WslenvCombinesTheProcessOrConfiguredTextWithTheFourNames) {
  const std::string names(kWslenvNames);
  // With WSLENV neither in the process nor configured, the names are added only under WSL, so the
  // expectation depends on the machine running the test. An empty but present WSLENV gets them
  // everywhere.
  const std::optional<std::string> none_here =
      running_under_wsl() ? std::optional<std::string>(names) : std::nullopt;
  struct Case {
    std::optional<std::string> process;
    std::optional<std::string> configured;
    std::optional<std::string> expected;
  };
  // Configured text replaces the process's text and is not joined to it: "HOME/p" with
  // "USERPROFILE/p" gives "USERPROFILE/p:" and the names. Empty text leaves no leading colon, and
  // names already listed, as in "TERM:COLORTERM", are appended again and not merged.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, none_here},
      {"", std::nullopt, names},
      {"HOME/p", std::nullopt, "HOME/p:" + names},
      {"TERM:COLORTERM", std::nullopt, "TERM:COLORTERM:" + names},
      {"HOME/p", "USERPROFILE/p", "USERPROFILE/p:" + names},
      {std::nullopt, "", names},
      // Not readable as text: no WSLENV is added, the inherited one stays.
      {"bad\xff", std::nullopt, running_under_wsl() ? names : "bad\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.process) + " / " + testing::PrintToString(c.configured));
    ScopedEnv wslenv("WSLENV", c.process);
    ChildProcessOptions options;
    if (c.configured) options.set_environment_variables["WSLENV"] = *c.configured;
    auto builder = pty::CommandBuilder::new_default_prog();
    apply_cmd_defaults(options, builder, std::nullopt, std::nullopt);
    EXPECT_EQ(builder.get_env("WSLENV"), c.expected);
    // A second child starts again from the same text.
    apply_cmd_defaults(options, builder, std::nullopt, std::nullopt);
    EXPECT_EQ(builder.get_env("WSLENV"), c.expected);
  }
}

TEST(ChildDefaultsTest, ARealChildSeesTheFixedAndConfiguredEnvironment) {
  ScopedEnv appimage("APPIMAGE", "/opt/app.AppImage");
  ScopedEnv appdir("APPDIR", "/tmp/.mount_app");
  ScopedEnv owd("OWD", "/home/someone");
  // Set but empty, so that the child's value is exactly kWslenvNames whether or not the test runs
  // under WSL.
  ScopedEnv wslenv("WSLENV", "");
  Config config = Config::default_config();
  config.term = "tondrel-test-term";
  // The values for TERM, COLORTERM, TERM_PROGRAM, TERM_PROGRAM_VERSION and TONDREL_TTY are there
  // to lose against the fixed ones. GREETING must get through, and so must APPDIR, although the
  // APPDIR inherited from this process is dropped.
  config.set_environment_variables = {
      {"TERM", "vt100"},           {"COLORTERM", "no"},
      {"TERM_PROGRAM", "other"},   {"TERM_PROGRAM_VERSION", "0"},
      {"TONDREL_TTY", "0"},        {"APPDIR", "/configured"},
      {"GREETING", "hello world"},
  };
  auto builder = build_prog(child_process_options(config), Argv{"env"}, std::nullopt, std::nullopt);
  ASSERT_TRUE(builder.has_value());
  const auto vars = env_of(std::move(*builder));
  // A nullopt means that the child must not have the variable at all; an empty value would fail
  // too.
  const std::map<std::string, std::optional<std::string>> expected = {
      {"TERM", "tondrel-test-term"},   {"COLORTERM", "truecolor"},
      {"TERM_PROGRAM", "Corvane"},     {"TERM_PROGRAM_VERSION", std::string(version_info())},
      {"TONDREL_TTY", "1.0.0-beta.1"}, {"WSLENV", std::string(kWslenvNames)},
      {"GREETING", "hello world"},     {"APPDIR", "/configured"},
      {"APPIMAGE", std::nullopt},      {"OWD", std::nullopt},
  };
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    auto found = vars.find(name);
    if (value) {
      ASSERT_NE(found, vars.end());
      EXPECT_EQ(found->second, *value);
    } else {
      EXPECT_EQ(found, vars.end());
    }
  }
}

TEST(ChildDefaultsTest, ARealChildGetsTheSavedUmask) {
  // Fixes a known mask to start from, whatever the test was run with, and keeps the earlier one
  // for the last line of the test.
  const mode_t before = ::umask(022);
  {
    pty::UmaskSaver saver;  // this process now runs with 077
    auto builder = build_prog({}, Argv{"sh", "-c", "umask"}, std::nullopt, std::nullopt);
    ASSERT_TRUE(builder.has_value());
    // The builder carries the mask the saver put aside, 022, and not the 077 in force while the
    // saver lives. The shell's own answer then shows that the child really runs with it.
    EXPECT_EQ(builder->umask(), 022u);
    EXPECT_EQ(output_of(std::move(*builder)), "0022\n");
  }
  // With nothing saved the child keeps this process's mask.
  ::umask(027);
  // The saver went out of scope with the block above, so this builder finds no saved mask.
  auto builder = build_prog({}, Argv{"sh", "-c", "umask"}, std::nullopt, std::nullopt);
  ASSERT_TRUE(builder.has_value());
  EXPECT_FALSE(builder->umask().has_value());
  EXPECT_EQ(output_of(std::move(*builder)), "0027\n");
  ::umask(before);
}

ChildProcessOptions limits(std::uint64_t nofile, std::uint64_t nproc) {
  ChildProcessOptions options;
  options.ulimit_nofile = nofile;
  options.ulimit_nproc = nproc;
  return options;
}

struct Limits {
  rlim_t soft;
  rlim_t hard;
};

// "<soft> <hard>" of one resource of `pid`, as prlimit reads it.
std::string prlimit_of(pid_t pid, const char* resource) {
  // The limits are read from outside by process ID, so `pid` must still be running when this is
  // called.
  auto out = test_support::run_child({"prlimit", "--pid", std::to_string(pid), resource, "--raw",
                                      "--noheadings", "-o", "SOFT,HARD"});
  // This text equals no expected pair, so a failed run shows up in the comparison under its own
  // name.
  if (!out || out->exit_status != 0) return "prlimit failed";
  std::string text = out->out;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

TEST(ChildDefaultsTest, UpdateUlimitRaisesSoftLimitsUpToTheHardLimitAndNeverLowers) {
  if (!test_support::program_available("prlimit")) GTEST_SKIP() << "prlimit is not installed";
  rlimit own{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
  // The cases set a hard limit of up to 4096 in the child, and a process without privileges cannot
  // raise its hard limit, so with a lower one the set-up itself would fail.
  if (own.rlim_max != RLIM_INFINITY && own.rlim_max < 4096) {
    GTEST_SKIP() << "hard limit on open files below 4096";
  }
  struct Case {
    const char* what;
    Limits nofile;
    Limits nproc;
    ChildProcessOptions options;
    std::string expected_nofile;
    std::string expected_nproc;
  };
  // First case: 8192 is asked for but the hard limit is 4096, so the soft limit becomes 4096,
  // while 500 processes become 800 within 1000. Second: 1000 becomes 2048, and 100 becomes 1000,
  // exactly the hard limit. Third: 3000 and 900 already exceed 2048 and 800, so both stay. The
  // hard limit is the same before and after in each case.
  const std::vector<Case> cases = {
      {"raised, clamped to the hard limit",
       {1024, 4096},
       {500, 1000},
       limits(8192, 800),
       "4096 4096",
       "800 1000"},
      {"raised to the configured value",
       {1000, 4000},
       {100, 1000},
       limits(2048, 1000),
       "2048 4000",
       "1000 1000"},
      {"already higher: unchanged",
       {3000, 4000},
       {900, 1000},
       limits(2048, 800),
       "3000 4000",
       "900 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two pipes keep the processes in step: `ready` brings one status byte from the child once its
    // limits are set, and `hold` keeps the child alive until the parent has read them.
    int ready[2];
    int hold[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    // The limits are changed in a forked child because a lowered hard limit cannot be raised again
    // without privileges; the test process keeps its own.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Only system calls until _exit: this is a copy of a test process.
      ::close(ready[0]);
      ::close(hold[1]);
      const rlimit nofile{c.nofile.soft, c.nofile.hard};
      const rlimit nproc{c.nproc.soft, c.nproc.hard};
      // Stays 'l' if the starting limits could not be set; otherwise update_ulimit turns it into
      // 'y' for success or 'n' for an error. The parent thus sees which step failed.
      char status = 'l';
      if (::setrlimit(RLIMIT_NOFILE, &nofile) == 0 && ::setrlimit(RLIMIT_NPROC, &nproc) == 0) {
        status = update_ulimit(c.options).has_value() ? 'y' : 'n';
      }
      (void)!::write(ready[1], &status, 1);
      // Nothing is ever written to `hold`. The read returns when the parent closes its write end,
      // which works only because the child closed its own copy of that end first.
      char ignored;
      (void)!::read(hold[0], &ignored, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char status = 0;
    // The parent has closed its copy of the write end, so a child that dies before reporting gives
    // a read of 0 and a failure here, not an endless wait.
    ASSERT_EQ(::read(ready[0], &status, 1), 1);
    EXPECT_EQ(status, 'y');
    // Both queries must come before hold[1] is closed, since that lets the child exit and its
    // limits go with it.
    EXPECT_EQ(prlimit_of(pid, "--nofile"), c.expected_nofile);
    EXPECT_EQ(prlimit_of(pid, "--nproc"), c.expected_nproc);
    ::close(hold[1]);
    ::close(ready[0]);
    int wstatus = 0;
    // Collects the child, so that no zombie is left for the next case.
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
  }
}

// From now on every attempt of this process to set `resource` fails with
// EPERM, as on a system whose policy forbids it; reading limits still works.
// False when the filter cannot be installed here.
bool forbid_setting_limit(int resource) {
#if defined(__x86_64__)
  // System call numbers differ between architectures, so the filter compares the architecture
  // first and lets calls of another one through unexamined.
  constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
  // Zero stands for an architecture the filter has no numbers for; the check below then returns
  // false before anything is installed.
  constexpr std::uint32_t kArch = 0;
#endif
#if defined(__NR_setrlimit)
  constexpr std::uint32_t kSetrlimit = __NR_setrlimit;
#else
  constexpr std::uint32_t kSetrlimit = 0xffffffff;  // matches no call
#endif
  // The filter loads 32 bits at a time and takes the first half of each 64-bit argument as the low
  // one, which holds only on a little-endian machine.
  if (kArch == 0 || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__) return false;
  // Offset of the low half of an argument. The arguments start at byte 16 of seccomp_data, so
  // low(2) is 16 + 8 * 2 = 32, and low(2) + 4 = 36 is the high half of the same argument.
  constexpr auto low = [](int arg) {
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * arg);
  };
  // Setting the resource through prlimit64 runs 0, 1, 3 to 8 and, with a nonzero low half of
  // `new`, jumps from 8 over five instructions to 14, the refusal. A mere query has `new` null: 8
  // and 10 both find zero, and 10 jumps over four to 15, which allows it. Inserting or removing an
  // instruction shifts these targets, so the jump counts must be worked out again.
  const auto res = static_cast<std::uint32_t>(resource);
  // prlimit64(pid, resource, new, old) is refused when `new` is set;
  // setrlimit(resource, new) always. Jumps count from the next instruction.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),           // 0
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),                           // 1
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),                               // 2
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),             // 3
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_prlimit64, 0, 6),                  // 4: else 11
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(1)),                                 // 5
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, res, 0, 8),                             // 6: else allow
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(2)),                                 // 7
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 5),                               // 8: else deny
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(2) + 4),                             // 9
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 4, 3),                               // 10: null: allow
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kSetrlimit, 0, 3),                      // 11: else allow
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(0)),                                 // 12
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, res, 0, 1),                             // 13: else allow
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),  // 14
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),                               // 15
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  // Without privileges the kernel accepts a filter only after no_new_privs is set, hence the
  // order. Neither can be undone for the process, so this may be called only in a child that is
  // about to exit.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A system that refuses the raise: the error names the resource, the soft
// limit it had and the option, with the system's reason; a limit raised
// before the refusal stays raised, and none is tried after it.
TEST(ChildDefaultsTest, UpdateUlimitReportsARefusedRaise) {
  struct Case {
    int forbidden;
    Limits nofile;
    Limits nproc;
    ChildProcessOptions options;
    std::string expected;  // "<error>|<soft nofile>|<soft nproc>"
  };
  // First case: open files go from 1024 to 2048, then the raise for processes is refused and 100
  // stays. Second: the raise for open files is refused at once, so processes remain at 100
  // although 800 would have been within the hard limit.
  const std::vector<Case> cases = {
      {RLIMIT_NPROC,
       {1024, 4096},
       {100, 1000},
       limits(2048, 800),
       "raise RLIMIT_NPROC from 100 to ulimit_nproc 800: setrlimit: Operation not "
       "permitted|2048|100"},
      {RLIMIT_NOFILE,
       {1024, 4096},
       {100, 1000},
       limits(2048, 800),
       "raise RLIMIT_NOFILE from 1024 to ulimit_nofile 2048: setrlimit: Operation not "
       "permitted|1024|100"},
      // Nothing to raise, nothing refused.
      {RLIMIT_NOFILE, {3000, 4096}, {900, 1000}, limits(2048, 800), "ok|3000|900"},
  };
  rlimit own{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
  if (own.rlim_max != RLIM_INFINITY && own.rlim_max < 4096) {
    GTEST_SKIP() << "hard limit on open files below 4096";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // One pipe is enough here: the child reads its own limits and sends them as text, so it need
    // not stay alive for the parent.
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(report[0]);
      const rlimit nofile{c.nofile.soft, c.nofile.hard};
      const rlimit nproc{c.nproc.soft, c.nproc.hard};
      std::string text;
      // The starting limits must be set before the filter goes in, since afterwards setting the
      // forbidden one would fail with EPERM here and not in update_ulimit.
      if (::setrlimit(RLIMIT_NOFILE, &nofile) != 0 || ::setrlimit(RLIMIT_NPROC, &nproc) != 0) {
        text = std::string("setrlimit failed: ") + std::strerror(errno);
      } else if (!forbid_setting_limit(c.forbidden)) {
        text = "no seccomp filter";
      } else {
        auto raised = update_ulimit(c.options);
        // Reading the limits still works under the filter, so both soft limits are reported even
        // after a refusal and show how far update_ulimit got.
        rlimit after_nofile{};
        rlimit after_nproc{};
        ::getrlimit(RLIMIT_NOFILE, &after_nofile);
        ::getrlimit(RLIMIT_NPROC, &after_nproc);
        text = (raised ? std::string("ok") : raised.error().to_string()) + "|" +
               std::to_string(after_nofile.rlim_cur) + "|" + std::to_string(after_nproc.rlim_cur);
      }
      (void)!::write(report[1], text.data(), text.size());
      ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    std::array<char, 512> buffer{};
    // Reads until the end of the pipe, as a message may come in several pieces. The end comes when
    // the child exits, because the parent has already closed its own write end.
    for (ssize_t got; (got = ::read(report[0], buffer.data(), buffer.size())) > 0;) {
      text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(report[0]);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    // Only the cases that need a filter depend on the machine allowing one.
    if (text == "no seccomp filter") {
      // Printed by hand because GTEST_SKIP would leave the whole test and drop the cases still to
      // come.
      std::cout << "[  SKIPPED ] " << c.expected << ": no seccomp filter can be installed here\n";
      continue;
    }
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
}  // namespace config
