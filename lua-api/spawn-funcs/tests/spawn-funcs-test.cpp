// run_child_process and background_child_process with real children: exit
// statuses, output bytes, start failures and their texts, argument errors,
// what the child inherits, and that no child is left defunct.

#include "lua-api/spawn-funcs/spawn-funcs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "lua-api/spawn-funcs/tests/spawn-lua.h"
#include "lua-support/async-function.h"
#include "lua-support/events.h"
#include "startup-env/environment.h"
#include "test-support/lua-chunk.h"
#include "test-support/temp-dir.h"

namespace lua_api::spawn_funcs {
namespace {

using testing::eventually;
using testing::read_file;
using testing::SpawnLua;

// Runs Lua snippets against shell scripts in a temporary directory that is new for each test, and
// compares what comes back as one text. script writes a program, in_dir puts the directory's path
// into script bodies and Lua code alike, and expect_lua runs the code as a coroutine that may
// wait. Tests that need a call outside a coroutine, or need to act between a yield and its
// completion, go around expect_lua with run_lua_chunk and take_pending_wait. Where a test needs
// the child's pid, the script writes it to a file, which the test polls for and hands to reaped.
class ChildProcessTest : public ::testing::Test {
 protected:
  // A /bin/sh script in the temporary directory; its path.
  std::string script(const std::string& name, const std::string& body) {
    return dir_.file("bin/" + name, "#!/bin/sh\n" + in_dir(body) + "\n", 0755);
  }

  // `code` with every occurrence of "$DIR" replaced by the directory.
  std::string in_dir(std::string code) const {
    const std::string dir = dir_.path().string();
    // Searches from the start again after each replacement, so it ends only if the directory's own
    // path does not contain "$DIR".
    for (std::size_t at = code.find("$DIR"); at != std::string::npos; at = code.find("$DIR")) {
      code.replace(at, 4, dir);
    }
    return code;
  }

  // Only the code is expanded, not the expected text. The ASSERT leaves just this helper, so the
  // calling test goes on with its next case.
  void expect_lua(const std::string& code, const std::string& expected) {
    auto result = lua_.run(in_dir(code));
    ASSERT_TRUE(result) << code << ": " << result.error().to_string();
    EXPECT_EQ(*result, expected) << code;
  }

  // Waits until the process `pid` is gone: exited and reaped.
  static bool reaped(pid_t pid) {
    // A defunct process still has its /proc entry; the entry goes away only when the parent has
    // collected the exit status.
    const std::string stat = "/proc/" + std::to_string(pid);
    return eventually([&] { return !std::filesystem::exists(stat); });
  }

  test_support::TempDir dir_;
  SpawnLua lua_;
};

TEST_F(ChildProcessTest, ReportsSuccessAndTheRawOutputOfBothStreams) {
  script("lines", "echo a; echo b; exit 3");
  script("complains", "echo oops >&2");
  // Death by a signal has no exit status of its own; it has to count as no success, while the
  // output written before it is kept.
  script("killed", "echo before; kill -KILL $$; echo after");
  script("reads", "if read line; then echo got; else echo eof; fi");
  // The octal escapes are the bytes 0xff 0xfe, which are not valid UTF-8, so the output has to
  // reach Lua as bytes and not as checked text.
  script("binary", "printf '\\377\\376'");
  // The subshell outlives the script and still holds its standard output. The expected
  // "early\nlate\n" therefore needs a run that reads to the end of the pipe and does not stop at
  // the child's exit.
  script("late", "(sleep 1; echo late) & echo early");
  script("cli", "echo \"tondi 2.1.0 ($1)\"");
  struct Case {
    const char* code;
    const char* expected;
  };
  // Each expected text is success, standard output, standard error, as show writes them; the last
  // case has one more true in front, from pcall. Numbers among the arguments become their text,
  // and a nil ends the list, so 'b' is never passed to echo.
  const Case cases[] = {
      {"return show(corvane.run_child_process { 'true' })", R"~(true "" "")~"},
      {"return show(corvane.run_child_process { 'false' })", R"~(false "" "")~"},
      {"return show(corvane.run_child_process { '$DIR/bin/lines' })", R"~(false "a\nb\n" "")~"},
      {"return show(corvane.run_child_process { '$DIR/bin/complains' })", R"~(true "" "oops\n")~"},
      {"return show(corvane.run_child_process { '$DIR/bin/killed' })", R"~(false "before\n" "")~"},
      {"return show(corvane.run_child_process { '$DIR/bin/reads' })", R"~(true "eof\n" "")~"},
      {"return show(corvane.run_child_process { 'cat' })", R"~(true "" "")~"},
      {"return show(corvane.run_child_process { '$DIR/bin/binary' })", "true \"\xff\xfe\" \"\""},
      {"return show(corvane.run_child_process { '$DIR/bin/late' })", R"~(true "early\nlate\n" "")~"},
      {"return show(corvane.run_child_process { 'printf', 600 })", R"~(true "600" "")~"},
      {"return show(corvane.run_child_process { 'printf', 1.5 })", R"~(true "1.5" "")~"},
      {"return show(corvane.run_child_process { 'echo', 'a', nil, 'b' })", R"~(true "a\n" "")~"},
      {"return show(corvane.run_child_process { 'printf', '%s|', 'a b', '$(x)', '' })",
       R"~(true "a b|$(x)||" "")~"},
      {"return show(pcall(corvane.run_child_process, { '$DIR/bin/cli', '--version' }))",
       R"~(true true "tondi 2.1.0 (--version)\n" "")~"},
  };
  for (const Case& c : cases) expect_lua(c.code, c.expected);
}

TEST_F(ChildProcessTest, StartFailuresRaiseTheSystemsTextAndReturnNothing) {
  // Without any execute bit the start is refused, even for root.
  dir_.file("plain-file", "echo never\n", 0644);
  dir_.dir("a-directory");
  struct Case {
    const char* args;
    const char* expected;
  };
  const Case cases[] = {
      {"{ 'tondrel-no-such-program-anywhere' }", R"~(2 false "No such file or directory (os error 2)")~"},
      {"{ '$DIR/missing' }", R"~(2 false "No such file or directory (os error 2)")~"},
      {"{ '$DIR/plain-file' }", R"~(2 false "Permission denied (os error 13)")~"},
      {"{ '$DIR/a-directory' }", R"~(2 false "Permission denied (os error 13)")~"},
      {"{}", R"~(2 false "no program given: the argument list is empty")~"},
      {"{ 'echo', 'a\\0b' }", R"~(2 false "element 2 of the argument list contains a zero byte")~"},
  };
  for (const char* function : {"run_child_process", "background_child_process"}) {
    for (const Case& c : cases) {
      // The call is made twice: select('#') counts the results of the first pcall, and the second
      // supplies them. The leading 2 is false plus the message, so a failure brings no further
      // value.
      expect_lua(std::string("return show(select('#', pcall(corvane.") + function + ", " + c.args +
                     ")), pcall(corvane." + function + ", " + c.args + "))",
                 c.expected);
    }
  }
}

TEST_F(ChildProcessTest, BadArgumentsNameTheArgumentAndStartNothing) {
  struct Case {
    const char* args;
    const char* expected;
  };
  const Case cases[] = {
      {"'echo'", "bad argument #1: error converting Lua string to a list of texts (expected table)"},
      {"nil", "bad argument #1: error converting Lua nil to a list of texts (expected table)"},
      {"{ 'echo', true }",
       "bad argument #1: error converting Lua boolean to String (expected string or number)"},
      {"{ 'echo', {} }",
       "bad argument #1: error converting Lua table to String (expected string or number)"},
      {"{ 'echo', '\\xff' }",
       "bad argument #1: error converting Lua string to UTF-8 text (invalid utf-8 sequence of 1 "
       "bytes from index 0)"},
  };
  for (const char* function : {"run_child_process", "background_child_process"}) {
    for (const Case& c : cases) {
      // select(2, ...) drops pcall's false. The message goes through tostring and not through
      // show, which is why the expected texts carry no quotes.
      expect_lua(std::string("return select(2, pcall(corvane.") + function + ", " + c.args + "))",
                 c.expected);
    }
  }
}

TEST_F(ChildProcessTest, TheChildInheritsEnvironmentAndDirectoryButNoOtherDescriptor) {
  startup_env::env_set("SPAWN_FUNCS_TEST_VALUE", "from the test");
  script("where", "echo \"$SPAWN_FUNCS_TEST_VALUE\"; pwd; ls /proc/self/fd");
  // Opened without close-on-exec, as a careless library might.
  const int stray = ::open("/dev/null", O_RDONLY);
  // 0, 1 and 2 have to be taken already; otherwise the stray descriptor would pass for a standard
  // stream in the child's listing.
  ASSERT_GE(stray, 3);
  const std::string cwd = std::filesystem::current_path().string();
  // ls lists its own descriptors: the three standard ones and 3, which it opened to read the
  // directory. Had the stray one been inherited, the list would have a further number. The line
  // feeds are doubly escaped because show writes them as a backslash and an n.
  expect_lua("return show(corvane.run_child_process { '$DIR/bin/where' })",
             "true \"from the test\\n" + cwd + "\\n0\\n1\\n2\\n3\\n\" \"\"");
  ::close(stray);
  startup_env::env_unset("SPAWN_FUNCS_TEST_VALUE");
}

TEST_F(ChildProcessTest, SignalsTheProgramIgnoresAreDefaultInTheChild) {
  script("pipe", "kill -PIPE $$; echo survived");
  struct sigaction ignore {};
  struct sigaction previous {};
  // An ignored signal stays ignored across exec, unlike a handler. Unless the disposition is reset
  // for the child, the script would outlive its own SIGPIPE and print "survived".
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  expect_lua("return show(corvane.run_child_process { '$DIR/bin/pipe' })", R"~(false "" "")~");
  ::sigaction(SIGPIPE, &previous, nullptr);
}

TEST_F(ChildProcessTest, LargeOutputOnBothStreamsIsReadCompletely) {
  // Standard error first: a reader that finished standard output before
  // looking at standard error would never get there.
  script("flood",
         "head -c 3000000 /dev/zero | tr '\\0' e >&2; head -c 5000000 /dev/zero | tr '\\0' o");
  // Both amounts are far more than a pipe holds, so the script blocks until its reader catches up.
  // Lengths and patterns are compared in Lua, which keeps eight million bytes out of a failure
  // message.
  expect_lua(R"(
    local ok, out, err = corvane.run_child_process { '$DIR/bin/flood' }
    return show(ok, #out, #err, out:match('^o*$') ~= nil, err:match('^e*$') ~= nil)
  )",
             "true 5000000 3000000 true true");
}

TEST_F(ChildProcessTest, ACallThatCannotWaitFailsBeforeStartingTheChild) {
  script("marks", "touch $DIR/started");
  // run_lua_chunk runs the code on the main state, not in a coroutine, so the call has no way to
  // yield.
  auto ran = test_support::run_lua_chunk(
      lua_.L(), in_dir("corvane.run_child_process { '$DIR/bin/marks' }"));
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error(), "attempt to yield from outside a coroutine");
  // Shows that the state still works after the failure, and gives a child started by mistake some
  // time to leave its file before the check.
  expect_lua("return show(corvane.run_child_process { 'true' })", R"~(true "" "")~");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "started"));
}

TEST_F(ChildProcessTest, BackgroundChildrenRunOnTheirOwnAndAreReaped) {
  // The pid is written under another name and then renamed, so the file the test polls for is
  // complete as soon as it exists. The input file is finished before that and can be read without
  // a wait of its own.
  script("background", "if read line; then echo got; else echo eof; fi > $DIR/input; "
                       "sleep 0.2; echo $$ > $DIR/pid.tmp; mv $DIR/pid.tmp $DIR/pid");
  // Returns at once, with nothing, also where Lua cannot wait.
  auto ran = test_support::run_lua_chunk(
      lua_.L(), in_dir("return select('#', corvane.background_child_process { '$DIR/bin/background' })"),
      1);
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(lua_tointeger(lua_.L(), -1), 0);
  lua_pop(lua_.L(), 1);
  const auto pid_file = dir_.path() / "pid";
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(pid_file); }));
  EXPECT_EQ(read_file(dir_.path() / "input"), "eof\n");
  EXPECT_TRUE(reaped(std::stoi(read_file(pid_file))));
}

TEST_F(ChildProcessTest, AnAbandonedRunGoesOnAndIsReaped) {
  // The pid appears about 0.3 seconds before the script ends, so the test has it in hand while the
  // child is still running.
  script("slow", "echo $$ > $DIR/pid.tmp; mv $DIR/pid.tmp $DIR/pid; sleep 0.3; echo done > $DIR/done");
  ASSERT_TRUE(test_support::run_lua_chunk(lua_.L(), in_dir(R"(
    local co = coroutine.create(function() return corvane.run_child_process { '$DIR/bin/slow' } end)
    assert(coroutine.resume(co))
    assert(coroutine.status(co) == 'suspended')
  )")));
  // Takes the wait out of the state and drops it, so nobody will resume the coroutine; the
  // collection that follows can then free the coroutine, which only the finished chunk referred
  // to.
  lua_support::take_pending_wait(lua_.L());
  lua_gc(lua_.L(), LUA_GCCOLLECT);
  const auto pid_file = dir_.path() / "pid";
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(pid_file); }));
  EXPECT_TRUE(reaped(std::stoi(read_file(pid_file))));
  // Read only after the child is gone, so the file is there unless the script was cut short.
  EXPECT_EQ(read_file(dir_.path() / "done"), "done\n") << "the child was not killed";
}

TEST_F(ChildProcessTest, AnEventHandlerWaitsForItsChild) {
  lua_State* L = lua_.L();
  lua_getglobal(L, "corvane");
  lua_support::set_event_functions(L, -1);
  lua_pop(L, 1);
  // The child holds its answer until the handler has yielded, so the handler
  // must wait for it; a finished child would be answered without waiting.
  script("cli", "n=0; while [ ! -e $DIR/go ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n+1)); done; "
                "echo '[{\"id\": 1}]'");
  ASSERT_TRUE(test_support::run_lua_chunk(L, in_dir(R"(
    corvane.on('resume', function()
      local ok, success, out = pcall(corvane.run_child_process, { '$DIR/bin/cli', 'sessions', '--json' })
      answer = show(ok, success, out)
    end)
  )")));
  auto emission = lua_support::emit_event(lua_.context(), "resume", {});
  std::optional<errors::Result<bool>> outcome;
  int waits = 0;
  // resume gives an empty optional as long as the handler is waiting. Each round takes the wait
  // the handler left in the state, lets the child go on, blocks until the wait is over and resumes
  // again.
  while (!(outcome = emission.resume())) {
    auto wait = lua_support::take_pending_wait(L);
    ASSERT_TRUE(wait) << "the handler yielded without waiting for anything";
    // Created only now, after the yield, which is what makes exactly one wait certain.
    dir_.file("go", "");
    wait->wait();
    ++waits;
  }
  ASSERT_TRUE(*outcome) << outcome->error().to_string();
  EXPECT_EQ(waits, 1);
  // The first true is from pcall, the second is the child's success; the handler left the text in
  // a global for this later run to fetch.
  EXPECT_EQ(lua_.run("return answer"), R"~(true true "[{\"id\": 1}]\n")~");
}

TEST(SpawnFuncsSetupTest, SetsTheThreeFunctionsOnTheCorvaneTable) {
  SpawnLua lua;
  auto types = lua.run(
      "return show(type(corvane.open_with), type(corvane.run_child_process), "
      "type(corvane.background_child_process), package.loaded.corvane == corvane)");
  ASSERT_TRUE(types) << types.error().to_string();
  EXPECT_EQ(*types, R"("function" "function" "function" true)");
  // A value that is not a table sits in the module's place, and registration has to report it
  // rather than replace it.
  ASSERT_TRUE(test_support::run_lua_chunk(lua.L(), "package.loaded.corvane = 7"));
  auto failed = register_module(lua.L());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(),
            "cannot register module corvane as package.loaded.corvane is already set to a value "
            "of type integer");
}

}  // namespace
}  // namespace lua_api::spawn_funcs
