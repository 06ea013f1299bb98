// The installed logger seen from outside: a child program with a chosen
// environment logs through setup_logger, with standard error on a pipe or on
// a pseudo-terminal.

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "startup-env/environment.h"
#include "startup-env/log-files.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace startup_env {
namespace {

namespace fs = std::filesystem;

using test_support::ErrorStream;

// The defaults stand for a run that failed: exit status -1 makes the check in run() fail, and pid
// -1 names no real log file.
struct ChildRun {
  pid_t pid = -1;
  int exit_status = -1;  // -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// Each record is passed as one argument of the form LEVEL|target|message. The environment replaces
// the parent's, so settings of the test machine don't leak in unless a test adds them.
ChildRun run_child(const fs::path& program, const std::vector<std::string>& records,
                   const std::vector<std::string>& environment, ErrorStream error) {
  test_support::RunOptions options;
  options.argv = {program.string()};
  options.argv.insert(options.argv.end(), records.begin(), records.end());
  options.environment = environment;
  options.error = error;
  options.quiet_timeout = std::chrono::seconds(10);

  // The child starts with an ordinary umask, whatever this process has.
  const mode_t previous_umask = ::umask(022);
  // A child inherits the umask at its start, and the umask belongs to the whole process, so it is
  // put back right after the run and before any early return.
  const std::optional<test_support::ChildOutput> output = test_support::run_child(options);
  ::umask(previous_umask);
  if (!output) {
    ADD_FAILURE() << "the child could not be run to its end";
    return {};
  }
  return {output->pid, output->exit_status, output->out, output->err};
}

// A file that can't be opened reads as an empty string, so a missing log shows up as a failed
// comparison in the caller.
std::string read_log_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces each line's time of day by "T" after checking its form.
std::string log_without_times(const std::string& text) {
  // The captured line start is put back by $1, so "\n14:03:07.042  INFO" becomes "\nT  INFO". A
  // line without a well-formed time stays as it is: warnings pass through unchanged, and a
  // malformed time makes the comparison fail.
  static const std::regex time_stamp(R"((^|\n)\d\d:\d\d:\d\d\.\d\d\d  )");
  return std::regex_replace(text, time_stamp, "$1T  ");
}

// Gives each test its own home and runtime directory below one temporary directory. A test starts
// the child through run(), then uses the returned pid to work out which log file that child would
// have written.
class LoggerProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home());
    fs::create_directories(runtime());
  }

  fs::path home() const { return temp_.path() / "home"; }
  // XDG_RUNTIME_DIR names the parent, "run"; the program's own subdirectory below it is where the
  // logs are expected.
  fs::path runtime() const { return temp_.path() / "run" / "tondrel-tty"; }

  // A minimal environment: the child sees only what the test chooses, plus
  // the sanitizer settings of this process.
  std::vector<std::string> environment(std::optional<std::string> corvane_log) const {
    // The order matters: RelativeRuntimeDirectoryFallsBackUnderHome replaces element 1, the
    // runtime directory.
    std::vector<std::string> env = {"HOME=" + home().string(),
                                    "XDG_RUNTIME_DIR=" + (temp_.path() / "run").string()};
    // With nullopt the variable is absent altogether, which is how the tests reach the default
    // filter.
    if (corvane_log) env.push_back("CORVANE_LOG=" + *corvane_log);
    for (const auto& [name, value] : env_snapshot()) {
      if (name.ends_with("SAN_OPTIONS")) env.push_back(name + "=" + value);
    }
    return env;
  }

  ChildRun run(std::optional<std::string> corvane_log, const std::vector<std::string>& records,
               ErrorStream error = ErrorStream::Pipe,
               const fs::path& program = STARTUP_ENV_LOG_CHILD) {
    ChildRun result = run_child(program, records, environment(std::move(corvane_log)), error);
    // This check does not stop the test, so the caller still gets the output and can report its
    // own mismatches as well.
    EXPECT_EQ(result.exit_status, 0) << "stderr:\n" << result.err;
    return result;
  }

  // The name contains the child's pid, so the path can be worked out only once the child has run.
  // The default program name is that of the ordinary child executable.
  fs::path log_file(const ChildRun& child, std::string_view program = "startup_env_log_child") {
    return runtime() / log_file_name(program, child.pid);
  }

  // The child under the GUI's name. The executable's own name decides;
  // /proc/self/exe resolves symbolic links, so it is a hard link or a copy.
  fs::path gui_stand_in() {
    fs::path gui = temp_.path() / "tondrel-tty-gui";
    // A test may ask more than once, as the loop over directory cases does; the first link or copy
    // is reused.
    if (fs::exists(gui)) return gui;
    std::error_code ec;
    fs::create_hard_link(STARTUP_ENV_LOG_CHILD, gui, ec);
    // A hard link can't cross file systems, and the temporary directory may be on another one than
    // the build, so a copy takes its place.
    if (ec) fs::copy_file(STARTUP_ENV_LOG_CHILD, gui);
    return gui;
  }

  test_support::TempDir temp_;
};

// Five of these seven pass the default filter: the DEBUG record is below INFO, and webgpu_core is
// held to errors, so its WARN is dropped. The targets grow from 6 to 13 to 20 bytes to show the
// column widening.
const std::vector<std::string> kRecords = {
    "INFO|config|Reloaded configuration! generation=1",
    "DEBUG|config|hidden at the default level",
    "WARN|config::color|Ignoring invalid colors.indexed index 3",
    "ERROR|webgpu_core|device lost",
    "WARN|webgpu_core|limited to errors",
    "INFO|a_target_of_20_bytes|wide target",
    "INFO|config|after the wide target",
};

TEST_F(LoggerProcess, PipeGetsPlainLinesAndTheFileTheSame) {
  ChildRun child = run(std::nullopt, kRecords);
  // The target column is as wide as the widest target so far and does not shrink. "config" starts
  // unpadded, webgpu_core gets two spaces to reach the 13 bytes of config::color, and the last
  // "config" gets fourteen to reach 20. Lines already written are not realigned.
  const std::string expected =
      "T  INFO   config > Reloaded configuration! generation=1\n"
      "T  WARN   config::color > Ignoring invalid colors.indexed index 3\n"
      "T  ERROR  webgpu_core   > device lost\n"
      "T  INFO   a_target_of_20_bytes > wide target\n"
      "T  INFO   config               > after the wide target\n";
  EXPECT_EQ(log_without_times(child.err), expected);
  EXPECT_EQ(child.err.find('\x1b'), std::string::npos);

  fs::path file = log_file(child);
  EXPECT_EQ(file.filename().string(),
            "startup_env_log_child-log-" + std::to_string(child.pid) + ".txt");
  // The times are left in here, so both outputs must carry the same time for each record, to the
  // millisecond.
  EXPECT_EQ(read_log_file(file), child.err);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask keeps the set-id and sticky bits along with the permissions. The child's umask of 022
  // would still let others read a file created with 0666, so 0600 has to come from the logger
  // itself.
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // Standard output lists the records that passed, in their input form, and ends with the maximum
  // level.
  EXPECT_EQ(child.out,
            "INFO|config|Reloaded configuration! generation=1\n"
            "WARN|config::color|Ignoring invalid colors.indexed index 3\n"
            "ERROR|webgpu_core|device lost\n"
            "INFO|a_target_of_20_bytes|wide target\n"
            "INFO|config|after the wide target\n"
            "max=INFO\n");
}

TEST_F(LoggerProcess, TerminalGetsColouredLinesAndTheFileStaysPlain) {
  ChildRun child = run(std::nullopt, kRecords, ErrorStream::Terminal);
  const std::string expected =
      "T  \x1b[32mINFO  \x1b[0m \x1b[1mconfig\x1b[0m > Reloaded configuration! generation=1\n"
      "T  \x1b[33mWARN  \x1b[0m \x1b[1mconfig::color\x1b[0m > Ignoring invalid colors.indexed "
      "index 3\n"
      "T  \x1b[31mERROR \x1b[0m \x1b[1mwebgpu_core  \x1b[0m > device lost\n"
      "T  \x1b[32mINFO  \x1b[0m \x1b[1ma_target_of_20_bytes\x1b[0m > wide target\n"
      "T  \x1b[32mINFO  \x1b[0m \x1b[1mconfig              \x1b[0m > after the wide target\n";
  EXPECT_EQ(log_without_times(child.err), expected);
  // Colour depends on standard error alone; the file has the same text as in the pipe test.
  EXPECT_EQ(log_without_times(read_log_file(log_file(child))),
            "T  INFO   config > Reloaded configuration! generation=1\n"
            "T  WARN   config::color > Ignoring invalid colors.indexed index 3\n"
            "T  ERROR  webgpu_core   > device lost\n"
            "T  INFO   a_target_of_20_bytes > wide target\n"
            "T  INFO   config               > after the wide target\n");
}

struct EnvFilterCase {
  std::optional<std::string> corvane_log;
  std::string stderr_text;  // time stamps replaced by "T"
  std::string max_level;
};

TEST_F(LoggerProcess, HonoursCorvaneLog) {
  const std::vector<std::string> records = {
      "DEBUG|config|debug of config",
      "TRACE|config::color|trace of color",
      "INFO|mux|info of mux about reload",
      "ERROR|webgpu_core|gpu error",
      "WARN|dbus|bus warning",
  };
  // webgpu_core and dbus stay at errors even under "trace", until a directive names them, as
  // dbus=warn does. The part after a slash is an expression the message must match: "reload|bus"
  // drops "gpu error" although its level passes. A rejected spec leaves only errors, while an
  // unreadable value gives the INFO default. The literal "\xFF" "debug" is split because d, e and
  // b are hex digits and would otherwise join the escape.
  const EnvFilterCase cases[] = {
      {"config=debug",
       "T  DEBUG  config > debug of config\n"
       "T  ERROR  webgpu_core > gpu error\n",
       "DEBUG"},
      {"trace",
       "T  DEBUG  config > debug of config\n"
       "T  TRACE  config::color > trace of color\n"
       "T  INFO   mux           > info of mux about reload\n"
       "T  ERROR  webgpu_core   > gpu error\n",
       "TRACE"},
      {"info,dbus=warn/reload|bus",
       "T  INFO   mux > info of mux about reload\n"
       "T  WARN   dbus > bus warning\n",
       "INFO"},
      {"a/b/c",
       "warning: invalid logging spec 'a/b/c', ignoring it (too many '/'s)\n"
       "T  ERROR  webgpu_core > gpu error\n",
       "ERROR"},
      {"foo=loud",
       "warning: invalid logging spec 'loud', ignoring it\n"
       "T  ERROR  webgpu_core > gpu error\n",
       "ERROR"},
      // Not UTF-8: as if unset.
      {"\xFF" "debug",
       "T  INFO   mux > info of mux about reload\n"
       "T  ERROR  webgpu_core > gpu error\n",
       "INFO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.corvane_log);
    ChildRun child = run(c.corvane_log, records);
    EXPECT_EQ(log_without_times(child.err), c.stderr_text);
    // Only the end is compared, because the lines before it repeat the records already checked on
    // standard error.
    EXPECT_TRUE(child.out.ends_with("max=" + c.max_level + "\n")) << child.out;
  }
}

TEST_F(LoggerProcess, NothingLoggedLeavesNoFile) {
  // The file comes into being with the first record that passes, so a run in which everything is
  // filtered out must not leave an empty one behind.
  ChildRun child = run("off", {"ERROR|config|dropped", "INFO|mux|dropped"});
  EXPECT_EQ(child.err, "");
  EXPECT_FALSE(fs::exists(log_file(child)));
  EXPECT_EQ(child.out, "max=ERROR\n");  // the five limited targets still log errors
}

TEST_F(LoggerProcess, RelativeRuntimeDirectoryFallsBackUnderHome) {
  std::vector<std::string> env = environment("info");
  // A relative path would depend on the working directory, so the child must ignore it and use the
  // directory under HOME.
  env[1] = "XDG_RUNTIME_DIR=relative/run";
  fs::path fallback = home() / ".local/share/tondrel-tty";
  fs::create_directories(fallback);
  // Calls run_child directly because run() would build the environment afresh and lose the changed
  // entry.
  ChildRun child = run_child(STARTUP_ENV_LOG_CHILD, {"INFO|t|m"}, env, ErrorStream::Pipe);
  EXPECT_EQ(log_without_times(
                read_log_file(fallback / log_file_name("startup_env_log_child", child.pid))),
            "T  INFO   t > m\n");
}

// Writes a small file and moves its access and modification times into the past. The stream is a
// temporary that closes at the end of its statement; a later write would set the modification time
// back to now.
void set_age(const fs::path& path, std::chrono::seconds age) {
  std::ofstream(path) << "old\n";
  auto when = std::chrono::system_clock::now() - age;
  // Dropping the fraction of a second makes the file up to one second older than asked, never
  // younger.
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
  timespec times[2] = {{.tv_sec = secs, .tv_nsec = 0}, {.tv_sec = secs, .tv_nsec = 0}};
  // A failure here returns from this helper only; the calling test is marked as failed but goes
  // on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(LoggerProcess, OnlyTheGuiSweepsOldLogFiles) {
  // Both files carry the names of other programs, so the sweep is shown to reach beyond the GUI's
  // own logs and to go by age.
  fs::path old_file = runtime() / "tondrel-tty-log-100.txt";
  fs::path recent_file = runtime() / "tondrel-tty-mux-server-log-101.txt";
  set_age(old_file, kLogFileMaxAge + std::chrono::seconds(1));
  // A margin of one minute keeps this file below the limit even if the child is slow to start.
  set_age(recent_file, kLogFileMaxAge - std::chrono::seconds(60));

  run(std::nullopt, {"INFO|t|front end"});
  EXPECT_TRUE(fs::exists(old_file)) << "a program without \"gui\" in its name never sweeps";

  // The same executable under another name now sweeps, which shows that the name alone makes the
  // difference.
  ChildRun child = run(std::nullopt, {"INFO|t|gui"}, ErrorStream::Pipe, gui_stand_in());
  EXPECT_FALSE(fs::exists(old_file));
  EXPECT_TRUE(fs::exists(recent_file));
  EXPECT_TRUE(fs::exists(log_file(child, "tondrel-tty-gui")));
}

// A runtime directory that others can write to, or that is another user's,
// gets no file of the GUI's: no log, no sweep of old logs. The lines still
// reach standard error, with one telling why no file is kept.
TEST_F(LoggerProcess, NoFileGoesIntoARuntimeDirectoryThatIsNotTheUsersAlone) {
  struct Case {
    const char* label;
    mode_t mode;
    uid_t owner;
    std::string reason;
  };
  // The expected permissions include the file type: 040000 for a directory plus 01777 gives
  // 0o041777. The sticky bit does not make the directory acceptable, since others can still create
  // files in it.
  const std::vector<Case> cases = {
      {"writable by everyone", 01777, ::geteuid(),
       "The permissions for " + runtime().string() +
           " are insecure and currently allow other users to write to it (permissions=0o041777 "
           "(drwxrwxrwx))"},
      {"another user's", 0755, 65534,
       "The directory " + runtime().string() + " is not owned by the current user"},
  };
  const fs::path old_file = runtime() / "tondrel-tty-log-100.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A skip leaves the whole test, so the case that needs root comes last and the first one has
    // been checked by then.
    if (c.owner != ::geteuid() && ::geteuid() != 0) {
      GTEST_SKIP() << "giving a directory to another user needs root";
    }
    // The old file is made before the directory changes hands, and its age is set anew for each
    // case.
    set_age(old_file, kLogFileMaxAge + std::chrono::seconds(1));
    ASSERT_EQ(::chmod(runtime().c_str(), c.mode), 0);
    // A group of -1 leaves the group unchanged.
    ASSERT_EQ(::chown(runtime().c_str(), c.owner, static_cast<gid_t>(-1)), 0);
    ChildRun child = run(std::nullopt, {"INFO|t|a clicked URL", "WARN|t|more"}, ErrorStream::Pipe,
                         gui_stand_in());
    // Owner and mode are restored before the checks, so a failed check can't leave the directory
    // in a state that hinders the next case or the removal of the temporary directory.
    ASSERT_EQ(::chown(runtime().c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(runtime().c_str(), 0700), 0);
    EXPECT_FALSE(fs::exists(log_file(child, "tondrel-tty-gui")));
    EXPECT_TRUE(fs::exists(old_file)) << "swept a directory that is not the user's alone";
    // The reason follows the first record and is not repeated after the second.
    EXPECT_EQ(log_without_times(child.err),
              "T  INFO   t > a clicked URL\nnot keeping a log file: " + c.reason +
                  "\nT  WARN   t > more\n");
  }
}

TEST_F(LoggerProcess, EachStartKeepsOnlyTheLatestLogFilesOfEndedRuns) {
  // A short command that warns on every call, run many times over an afternoon.
  std::vector<fs::path> files;
  // The runs follow one another, so each start finds only logs of processes that have ended.
  for (int i = 0; i < 8; ++i) {
    ChildRun child = run("info", {"WARN|t|call " + std::to_string(i)});
    files.push_back(log_file(child));
    // Checked at once, because a later run may remove this file.
    ASSERT_TRUE(fs::exists(files.back()));
  }
  std::size_t left = 0;
  for (const auto& entry : fs::directory_iterator(runtime())) {
    left += entry.path().filename().string().starts_with("startup_env_log_child-log-");
  }
  // The run that just ended and the five before it.
  EXPECT_EQ(left, kKeptLogFiles + 1);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // With eight runs and five kept logs, i + 6 >= 8 holds from i = 2 on: files 0 and 1 are gone
    // and 2 to 7 remain. Adding on the left avoids an unsigned subtraction that could wrap below
    // zero.
    EXPECT_EQ(fs::exists(files[i]), i + kKeptLogFiles + 1 >= files.size()) << files[i];
  }
}

}  // namespace
}  // namespace startup_env
