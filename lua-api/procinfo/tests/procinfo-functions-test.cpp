// corvane.procinfo from Lua over real processes: the test process itself, a
// sleeping child in a directory of its own, a zombie child, a working
// directory that is not UTF-8, pids that do not exist, and the process id
// argument with its exact failures.

#include "lua-api/procinfo/procinfo-functions.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "lua-api/corvane/lua-context.h"
#include "lua-support/module-registry.h"
#include "test-support/child-process.h"
#include "test-support/lua-chunk.h"
#include "test-support/temp-dir.h"

namespace lua_api::procinfo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// show(v): a canonical text of a Lua value: strings quoted, integers plain,
// floats with a trailing ".0" or their digits, table keys sorted, integer
// keys in brackets.
constexpr std::string_view kPrelude = R"(
  procinfo = require('corvane').procinfo
  function show(v)
    if type(v) == 'table' then
      local keys = {}
      for k in pairs(v) do keys[#keys + 1] = k end
      table.sort(keys, function(a, b)
        if type(a) ~= type(b) then return type(a) < type(b) end
        return a < b
      end)
      local parts = {}
      for _, k in ipairs(keys) do
        local name = type(k) == 'string' and k or '[' .. tostring(k) .. ']'
        parts[#parts + 1] = name .. '=' .. show(v[k])
      end
      return '{' .. table.concat(parts, ',') .. '}'
    elseif type(v) == 'string' then
      return string.format('%q', v)
    end
    return tostring(v)
  end
  -- The key names of a table, sorted, each with the Lua type of its value.
  function shape(t)
    local keys = {}
    for k, v in pairs(t) do
      keys[#keys + 1] = k .. ':' .. (math.type(v) or type(v))
    end
    table.sort(keys)
    return table.concat(keys, ' ')
  end
)";

// Gives the text that show() prints for a string, but only for text that %q leaves as it is:
// nothing is escaped here, so a quote, a backslash or a control character in `text` would make the
// comparison fail.
std::string lua_string(const std::string& text) { return "\"" + text + "\""; }

// Reads to the end of the stream instead of asking for a size first, because files under /proc
// report a size of 0. A file that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a Lua context of its own with the prelude loaded. Tests state their expectations
// as Lua expressions and compare the text from eval(), so a value, a nil and a raised error can
// all be checked with one EXPECT_EQ.
class ProcinfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before every test, while the static flag lets the registration happen once for
    // the whole program. It comes before the context is made because the prelude reads procinfo
    // from that context.
    static std::once_flag once;
    std::call_once(once, [] { lua_support::add_context_setup_func(register_module); });
    auto made = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
    L = lua_->get();
    auto ran = test_support::run_lua_chunk(L, kPrelude);
    ASSERT_TRUE(ran) << ran.error();
  }

  // show() of what `expression` gives, or "error: " and its message.
  std::string eval(const std::string& expression) {
    lua_support::StackGuard guard(L);
    // The pcall turns an error raised by the expression into the text "error: ...", while a chunk
    // that does not even compile comes back as "chunk failed: ...". Only the first value of the
    // expression is shown, and an expression that gives no value shows as "nil".
    auto ran = test_support::run_lua_chunk(
        L,
        "local ok, v = pcall(function() return " + expression +
            " end) if ok then return show(v) end return 'error: ' .. tostring(v)",
        1);
    if (!ran) return "chunk failed: " + ran.error();
    // Both branches of the chunk return a string, so there is text to read. The std::string copies
    // it before `guard` is destroyed, while the value is still on the stack.
    return lua_tostring(L, -1);
  }

  // Evaluates `expression` until it shows `expected`, for up to ten seconds.
  std::string eval_until(const std::string& expression, const std::string& expected) {
    // The steady clock keeps the limit at ten seconds even if the system time is changed. The
    // first try comes before any sleep, and on a timeout the last text is returned, so the
    // caller's EXPECT_EQ prints what was really seen.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string shown = eval(expression);
    while (shown != expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
      shown = eval(expression);
    }
    return shown;
  }

  // Returns null after a failed start, so callers check the pointer with ASSERT_TRUE before they
  // use it. The check in here has to be an EXPECT, since ASSERT macros only work in functions that
  // return void.
  std::unique_ptr<test_support::BackgroundChild> start_sleep(const fs::path& dir) {
    test_support::BackgroundChildOptions options;
    options.argv = {"sleep", "100"};
    options.working_directory = dir.string();
    auto child = test_support::BackgroundChild::start(options);
    EXPECT_TRUE(child) << child.error().to_string();
    return child ? std::move(*child) : nullptr;
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(ProcinfoTest, PidIsTheRunningProgramsIdAndIgnoresArguments) {
  const std::string own = std::to_string(::getpid());
  EXPECT_EQ(eval("procinfo.pid()"), own);
  EXPECT_EQ(eval("math.type(procinfo.pid())"), lua_string("integer"));
  EXPECT_EQ(eval("procinfo.pid({}, 'x', 7)"), own);
}

TEST_F(ProcinfoTest, TheRecordOfTheTestProcessHasEveryKeyWithItsType) {
  EXPECT_EQ(eval("shape(procinfo.get_info_for_pid(procinfo.pid()))"),
            lua_string("argv:table children:table cwd:string executable:string name:string "
                   "pid:integer ppid:integer start_time:integer status:string"));
  // Each use of this expression takes a new snapshot, so the checks below do not share one table.
  // The expected values come from the system by other routes: getpid, /proc/self and
  // std::filesystem.
  const std::string self = "procinfo.get_info_for_pid(procinfo.pid())";
  EXPECT_EQ(eval(self + ".pid"), std::to_string(::getpid()));
  EXPECT_EQ(eval(self + ".ppid"), std::to_string(::getppid()));
  EXPECT_EQ(eval(self + ".executable"), lua_string(fs::read_symlink("/proc/self/exe").string()));
  EXPECT_EQ(eval(self + ".cwd"), lua_string(fs::current_path().string()));
  std::string comm = read_file("/proc/self/comm");
  // The kernel ends comm with a line break that is not part of the name.
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  EXPECT_EQ(eval(self + ".name"), lua_string(comm));
  // The thread that reads /proc is running while it reads.
  EXPECT_EQ(eval(self + ".status"), lua_string("Run"));
  // The arguments in cmdline are separated by NUL bytes, so the text before the first one is the
  // program's own argument, which Lua sees as argv[1]. For example, "prog\0-x\0" gives "prog".
  const std::string cmdline = read_file("/proc/self/cmdline");
  EXPECT_EQ(eval(self + ".argv[1]"), lua_string(cmdline.substr(0, cmdline.find('\0'))));
  EXPECT_EQ(eval(self + ".start_time > 0"), "true");
}

TEST_F(ProcinfoTest, ASleepingChildIsListedUnderItsPidAndReadDirectly) {
  test_support::TempDir dir;
  // The working directory is reported with symbolic links resolved, so the expected path must be
  // resolved too in case the temporary directory lies behind a link.
  const fs::path where = fs::canonical(dir.path());
  const auto child = start_sleep(where);
  ASSERT_TRUE(child);
  const std::string pid = std::to_string(child->pid());
  const std::string sleep_path = fs::canonical(test_support::find_program("sleep")).string();
  // The fields stand in the sorted key order that show() uses. The text stops after ppid, and the
  // comparison below adds start_time and status, which sort last.
  const std::string record = "{argv={[1]=\"sleep\",[2]=\"100\"},children={},cwd=" +
                             lua_string(where.string()) + ",executable=" + lua_string(sleep_path) +
                             ",name=\"sleep\",pid=" + pid + ",ppid=" + std::to_string(::getpid());

  // Until the child has replaced itself with sleep and gone to sleep.
  const std::string direct = "procinfo.get_info_for_pid(" + pid + ")";
  EXPECT_EQ(eval_until(direct + ".status", lua_string("Sleep")), lua_string("Sleep"));
  // The start time cannot be known in advance, so its Lua type takes its place before the record
  // is compared as a whole.
  const std::string without_time =
      "(function(r) r.start_time = math.type(r.start_time) return r end)(" + direct + ")";
  EXPECT_EQ(eval(without_time), record + ",start_time=\"integer\",status=\"Sleep\"}");
  EXPECT_EQ(eval("procinfo.get_info_for_pid(procinfo.pid()).children[" + pid + "].name"),
            lua_string("sleep"));
  // The same child is reached once through its parent's children and once directly, and both
  // routes must report the same start time.
  EXPECT_EQ(eval("procinfo.get_info_for_pid(procinfo.pid()).children[" + pid + "].start_time == " +
                 direct + ".start_time"),
            "true");
  EXPECT_EQ(eval("procinfo.current_working_dir_for_pid(" + pid + ")"), lua_string(where.string()));
  EXPECT_EQ(eval("procinfo.executable_path_for_pid(" + pid + ")"), lua_string(sleep_path));
}

TEST_F(ProcinfoTest, AZombieChildHasNoExecutableOrWorkingDirectory) {
  const pid_t zombie = ::fork();
  ASSERT_GE(zombie, 0);
  // _exit ends the child at once, without exit handlers, a second flush of copied output buffers,
  // or any return into the test framework.
  if (zombie == 0) ::_exit(0);
  const std::string pid = std::to_string(zombie);
  const std::string listed =
      "procinfo.get_info_for_pid(procinfo.pid()).children[" + pid + "]";
  // The child stays a zombie because nothing waits for it until the end of the test. Polling
  // covers the short time before it has exited.
  EXPECT_EQ(eval_until(listed + ".status", lua_string("Zombie")), lua_string("Zombie"));
  // The record keeps both keys with empty strings, while the two single-value functions below give
  // nil for the same process.
  EXPECT_EQ(eval(listed + ".executable"), lua_string(""));
  EXPECT_EQ(eval(listed + ".cwd"), lua_string(""));
  EXPECT_EQ(eval("procinfo.current_working_dir_for_pid(" + pid + ")"), "nil");
  EXPECT_EQ(eval("procinfo.executable_path_for_pid(" + pid + ")"), "nil");
  int status = 0;
  // Reaps the child, which until now would still be listed among the children of the test process.
  EXPECT_EQ(::waitpid(zombie, &status, 0), zombie);
}

TEST_F(ProcinfoTest, AWorkingDirectoryThatIsNotUtf8IsReplacedInTheRecordAndNilAlone) {
  test_support::TempDir dir;
  // The byte 0xff cannot occur in UTF-8, so this name is valid for the file system but not as
  // text.
  const fs::path where = fs::canonical(dir.path()) / "bad\xff" "name";
  fs::create_directory(where);
  // Declared after `dir`, so it is destroyed first and the directory is removed last.
  const auto child = start_sleep(where);
  ASSERT_TRUE(child);
  const std::string pid = std::to_string(child->pid());
  // The single bad byte becomes U+FFFD, whose UTF-8 bytes are ef bf bd; the rest of the path is
  // unchanged.
  const std::string expected = lua_string(fs::canonical(dir.path()).string() + "/bad\xef\xbf\xbdname");
  EXPECT_EQ(eval_until("procinfo.get_info_for_pid(" + pid + ").cwd", expected), expected);
  // Checked only after the record has shown the directory, so the nil comes from the name and not
  // from a child that has yet to get there.
  EXPECT_EQ(eval("procinfo.current_working_dir_for_pid(" + pid + ")"), "nil");
}

TEST_F(ProcinfoTest, APidThatDoesNotExistGivesNil) {
  // The two ends of the u32 range: both are accepted as arguments, so the nil comes from looking
  // up the process and not from the conversion.
  for (const char* pid : {"0", "4294967295"}) {
    for (const char* function :
         {"get_info_for_pid", "current_working_dir_for_pid", "executable_path_for_pid"}) {
      EXPECT_EQ(eval(std::string("procinfo.") + function + "(" + pid + ")"), "nil")
          << function << "(" << pid << ")";
    }
  }
}

TEST_F(ProcinfoTest, NumbersAndNumericStringsAreTakenAsPids) {
  const std::string own = std::to_string(::getpid());
  // Fractions are cut off and numeric strings may have blanks around them. With an own pid of
  // 1234, both 1234 + 0.9 and '  1234.5 ' mean 1234.
  const std::pair<std::string, std::string> cases[] = {
      {own, own},
      {own + " + 0.9", own},
      {"'" + own + "'", own},
      {"'  " + own + ".5 '", own},
      {"-0.5", "nil"},  // cut toward zero: pid 0, which does not exist
  };
  for (const auto& [argument, expected] : cases) {
    // The `or {}` lets a missing record show as "nil" instead of raising an error for indexing
    // nil.
    EXPECT_EQ(eval("(procinfo.get_info_for_pid(" + argument + ") or {}).pid"), expected)
        << argument;
    // The case that expects nil has no working directory to compare with, so it is left out here.
    if (expected == own) {
      EXPECT_EQ(eval("procinfo.current_working_dir_for_pid(" + argument + ")"),
                lua_string(fs::current_path().string()))
          << argument;
    }
  }
}

TEST_F(ProcinfoTest, BadPidArgumentsFailWithTheConversionError) {
  // The leading "error: " is added by eval(); the rest is the raised message. For -1 the whole
  // text is "error: bad argument #1: error converting Lua integer to u32 (out of range)".
  const std::string prefix = "error: bad argument #1: error converting Lua ";
  const std::string not_number = " to u32 (expected number or string coercible to number)";
  const std::string out_of_range = " to u32 (out of range)";
  // The message names the kind of the value as passed: integers and floats differ, and '-1' is
  // still called a string although it was read as a number. 4294967296 is 2^32, one above the
  // largest u32, and 0/0 is NaN, a number that lies in no range. Leaving the argument out reads
  // the same as nil.
  const std::pair<std::string, std::string> cases[] = {
      {"", "nil" + not_number},
      {"nil", "nil" + not_number},
      {"{}", "table" + not_number},
      {"true", "boolean" + not_number},
      {"'abc'", "string" + not_number},
      {"print", "function" + not_number},
      {"-1", "integer" + out_of_range},
      {"4294967296", "integer" + out_of_range},
      {"-1.0", "number" + out_of_range},
      {"4294967296.0", "number" + out_of_range},
      {"0/0", "number" + out_of_range},
      {"'-1'", "string" + out_of_range},
  };
  for (const auto& [argument, cause] : cases) {
    for (const char* function :
         {"get_info_for_pid", "current_working_dir_for_pid", "executable_path_for_pid"}) {
      EXPECT_EQ(eval(std::string("procinfo.") + function + "(" + argument + ")"), prefix + cause)
          << function << "(" << argument << ")";
    }
  }
}

}  // namespace
}  // namespace lua_api::procinfo
