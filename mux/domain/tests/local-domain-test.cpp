// The local domain: the command a pane gets (defaults, the pane's
// variables, WSL, exec domains with their script function, the flatpak
// sandbox, unreadable directories), spawning with its failures, labels and
// the fixed answers of the domain.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "lua-support/async-function.h"
#include "lua-support/events.h"
#include "lua-support/lua-function.h"
#include "lua-support/lua-state.h"
#include "lua-support/main-thread.h"
#include "mux/local/tests/local-pane-fixture.h"
#include "startup-env/environment.h"
#include "test-support/capture-logger.h"
#include "test-support/temp-dir.h"

namespace mux::testing {
namespace {

using Argv = std::vector<std::string>;

// The thread holds its own shared_ptr to the wait, so the object outlives both this call and
// whichever side finishes first. The 20 ms pause gives the calling coroutine time to suspend, so
// completion normally arrives from outside while it is parked. The second member supplies the Lua
// results on resumption; returning 0 means that wait() yields no values.
errors::Result<lua_support::AsyncCall> wait_on_another_thread(lua_State*) {
  auto wait = std::make_shared<lua_support::AsyncWait>();
  std::thread([wait] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wait->complete();
  }).detach();
  return lua_support::AsyncCall{wait, [](lua_State*) -> errors::Result<int> { return 0; }};
}

// Helpers shared by the tests below. Each test changes the process-wide options or the main
// thread's Lua context through them and then asks a domain for a command, a pane or a label.
class LocalDomainTest : public LocalPaneFixture {
 protected:
  // The default pane id 7 is what the exec-domain script later expects to find as the text "7" in
  // the variables. A failed build is recorded without ending the test, so a placeholder command is
  // returned instead of dereferencing a result that holds an error.
  pty::CommandBuilder built(const LocalDomain& domain, std::optional<pty::CommandBuilder> command,
                            std::optional<std::string> dir = std::nullopt, PaneId pane = 7) {
    auto result = run(domain.build_command(std::move(command), std::move(dir), pane));
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string());
    return result ? std::move(*result) : pty::CommandBuilder::from_argv({"failed"});
  }
  // The mirror of built(): an unexpected success is recorded, and an error reading "succeeded" is
  // returned so that the caller's checks on contexts and text still have something to examine.
  errors::Error failure(const LocalDomain& domain, std::optional<pty::CommandBuilder> command) {
    auto result = run(domain.build_command(std::move(command), std::nullopt, 7));
    EXPECT_FALSE(result.has_value());
    return result ? errors::Error("succeeded") : result.error();
  }
  // Edits a copy of the current options and installs it whole, so fields that `change` leaves
  // alone keep their values and successive calls within one test add up.
  void with_options(const std::function<void(LocalOptions&)>& change) {
    LocalOptions options = current_local_options();
    change(options);
    set_local_options(options);
  }
  // A fresh Lua context on the main thread with `source` run in it; the
  // source registers handlers through `on(name, function)`.
  void lua_with(const std::string& source) {
    auto lua = lua_support::LuaState::create();
    ASSERT_TRUE(lua);
    lua_State* L = (*lua)->get();
    // Script argument 1 is the event name and argument 2 the handler, which is why registration is
    // given stack index 2. A bad name or a refused registration is passed back as an error rather
    // than dropped.
    lua_support::push_closure(L, [](lua_State* S) -> errors::Result<int> {
      auto name = lua_support::arg_text(S, 1);
      if (!name) return std::unexpected(name.error());
      if (auto registered = lua_support::register_event_handler(S, *name, 2); !registered) {
        return std::unexpected(registered.error());
      }
      return 0;
    });
    lua_setglobal(L, "on");
    // wait(): suspends the caller until another thread says so, as a
    // script's wait for a child process does.
    lua_pushcfunction(L, lua_support::async_lua_function<wait_on_another_thread>);
    lua_setglobal(L, "wait");
    // The context is handed over only after the source has run, so a script that fails to load is
    // not installed. ASSERT in a helper returns from the helper alone; the calling test carries on
    // after the recorded failure.
    ASSERT_EQ(luaL_dostring(L, source.c_str()), LUA_OK) << lua_tostring(L, -1);
    // Tests call lua_with more than once and rely on the newest context answering, so a handler
    // registered by an earlier script is no longer the one that runs.
    lua_support::send_lua_context_to_main_thread(*lua);
  }
};

TEST_F(LocalDomainTest, APaneGetsItsIdTheAgentAndTheMultiplexerSocket) {
  ASSERT_TRUE(startup_env::env_set("TONDREL_TTY_UNIX_SOCKET", "/run/user/1/tondrel/sock"));
  mux_->set_ssh_agent_socket("/run/user/1/agent.sock");
  // Pane 42 is passed instead of the default 7, so the variable checked below can only have come
  // from this argument.
  auto command = built(*local_, pty::CommandBuilder::from_argv({"vim"}), "/srv", 42);
  EXPECT_EQ(command.get_argv(), Argv{"vim"});
  EXPECT_EQ(command.get_cwd(), "/srv");
  EXPECT_EQ(command.get_env("TONDREL_TTY_PANE"), "42");
  EXPECT_EQ(command.get_env("SSH_AUTH_SOCK"), "/run/user/1/agent.sock");
  EXPECT_EQ(command.get_env("TONDREL_TTY_UNIX_SOCKET"), "/run/user/1/tondrel/sock");
  EXPECT_EQ(command.get_env("TERM_PROGRAM"), "Corvane");
  // The explicit map holds what was set on the command itself. The pane id is in it, while HOME,
  // which is merely inherited, must not be; the flatpak wrapping depends on this distinction.
  EXPECT_EQ(explicit_env_map(command).at("TONDREL_TTY_PANE"), "42");
  EXPECT_FALSE(explicit_env_map(command).contains("HOME"));
}

TEST_F(LocalDomainTest, TheDefaultProgramAndDirectoryComeFromTheOptions) {
  // A real directory is needed here, because a default that cannot be read would be dropped from
  // the command.
  test_support::TempDir dir;
  with_options([&](LocalOptions& o) {
    o.default_prog = Argv{"zsh", "-l"};
    o.default_cwd = dir.path().string();
  });
  auto command = built(*local_, std::nullopt);
  EXPECT_EQ(command.get_argv(), (Argv{"zsh", "-l"}));
  EXPECT_EQ(command.get_cwd(), dir.path().string());
  // A given directory wins over the default one.
  EXPECT_EQ(built(*local_, std::nullopt, "/").get_cwd(), "/");
}

TEST_F(LocalDomainTest, WslDomainsRunTheCommandThroughWslExe) {
  struct Case {
    config::WslDomain wsl;
    std::optional<Argv> argv;
    std::optional<std::string> dir;
    Argv expected;
  };
  // With no distribution set, the domain's own name follows --distribution, and with no program
  // there is no --exec. In the second case the default program fish runs as user me in /home/me.
  // In the third, the given top -d 1 takes the place of fish.
  const Case cases[] = {
      {{"wsl-test", std::nullopt, std::nullopt, std::nullopt, std::nullopt}, std::nullopt,
       std::nullopt, {"wsl.exe", "--distribution", "wsl-test"}},
      {{"wsl-test", "Debian", "me", std::nullopt, Argv{"fish"}}, std::nullopt, "/home/me",
       {"wsl.exe", "--distribution", "Debian", "--cd", "/home/me", "--user", "me", "--exec",
        "fish"}},
      {{"wsl-test", "Debian", std::nullopt, std::nullopt, Argv{"fish"}}, Argv{"top", "-d", "1"},
       std::nullopt, {"wsl.exe", "--distribution", "Debian", "--exec", "top", "-d", "1"}},
  };
  // The domain is made once, from the first case, while the loop replaces the options under the
  // same name, wsl-test. The later cases can only pass if the definition is looked up by name at
  // each build, not kept from construction.
  auto domain = LocalDomain::for_wsl_domain(cases[0].wsl);
  for (const Case& c : cases) {
    with_options([&](LocalOptions& o) { o.wsl_domains = {c.wsl}; });
    std::optional<pty::CommandBuilder> command;
    if (c.argv) command = pty::CommandBuilder::from_argv(*c.argv);
    auto made = built(*domain, std::move(command), c.dir);
    EXPECT_EQ(made.get_argv(), c.expected);
    // The directory travels as the --cd argument, for use inside the distribution, so the
    // command's own working directory must stay unset.
    EXPECT_FALSE(made.get_cwd());
  }
}

TEST_F(LocalDomainTest, AnExecDomainsFunctionRewritesTheCommand) {
  // The second field is the event name under which the script registers its function; the two
  // strings must match for the handler to be found.
  config::ExecDomain exec{"exec-test", "exec-domain-exec-test", std::nullopt};
  with_options([&](LocalOptions& o) { o.exec_domains = {exec}; });
  auto domain = LocalDomain::for_exec_domain(exec);
  // The asserts inside the script check what the function receives: the domain's name and
  // variables that already include the pane id. A failing assert raises a Lua error, which built()
  // then reports.
  lua_with(R"(
    on("exec-domain-exec-test", function(cmd)
      assert(cmd.domain.DomainName == "exec-test")
      assert(cmd.set_environment_variables.TONDREL_TTY_PANE == "7")
      return { args = { "ssh", "box", cmd.args and cmd.args[1] or "shell" },
               cwd = "/tmp", set_environment_variables = { ONLY = "this" } }
    end)
  )");
  auto made = built(*domain, pty::CommandBuilder::from_argv({"htop"}), "/srv");
  // The script puts its first argument third, so htop becomes ssh box htop, and its cwd replaces
  // the /srv that was asked for.
  EXPECT_EQ(made.get_argv(), (Argv{"ssh", "box", "htop"}));
  EXPECT_EQ(made.get_cwd(), "/tmp");
  // The returned variables replace the earlier set instead of being merged into it: one entry
  // remains, and even TONDREL_TTY_PANE is gone.
  ASSERT_EQ(made.envs().size(), 1u);
  EXPECT_EQ(made.get_env("ONLY"), "this");

  // Without args the result starts the default program.
  lua_with(R"(on("exec-domain-exec-test", function(cmd) return {} end))");
  // The empty table also discards the htop that was passed in; nothing of the original command is
  // used to fill the gaps.
  auto plain = built(*domain, pty::CommandBuilder::from_argv({"htop"}));
  EXPECT_TRUE(plain.is_default_prog());
  EXPECT_TRUE(plain.envs().empty());
}

TEST_F(LocalDomainTest, AnExecDomainsFunctionsMayWait) {
  // The label is given as a function here, so it too names an event that the script has to
  // register.
  config::ExecDomain exec{"exec-test", "exec-domain-exec-test",
                          config::ValueOrFunc::func("exec-domain-label")};
  with_options([&](LocalOptions& o) { o.exec_domains = {exec}; });
  auto domain = LocalDomain::for_exec_domain(exec);
  lua_with(R"(
    on("exec-domain-exec-test", function(cmd)
      wait()
      return { args = { "after", "a", "wait" } }
    end)
    on("exec-domain-label", function(name) wait() return "waited for " .. name end)
  )");
  // The handler suspends in wait() and is resumed after another thread completes it. The build
  // must therefore hold its result back until the coroutine really returns, not take the first
  // suspension for the end.
  EXPECT_EQ(built(*domain, pty::CommandBuilder::from_argv({"htop"})).get_argv(),
            (Argv{"after", "a", "wait"}));
  EXPECT_EQ(run(domain->domain_label()), "waited for exec-test");
}

TEST_F(LocalDomainTest, ExecDomainFailuresNameTheDomain) {
  config::ExecDomain exec{"exec-test", "exec-domain-exec-test", std::nullopt};
  with_options([&](LocalOptions& o) { o.exec_domains = {exec}; });
  auto domain = LocalDomain::for_exec_domain(exec);

  lua_with(R"(on("exec-domain-exec-test", function(cmd) error("no way") end))");
  auto raised = failure(*domain, std::nullopt);
  // Contexts are listed from the outermost inwards, so the domain's name comes first, while the
  // script's own message is still found in the full text.
  EXPECT_EQ(raised.contexts().front(), "calling ExecDomain exec-test function");
  EXPECT_NE(raised.to_string().find("no way"), std::string::npos) << raised.to_string();

  // This function returns normally, but 5 is not a list of arguments, so the failure arises while
  // its result is converted and carries a second, inner context.
  lua_with(R"(on("exec-domain-exec-test", function(cmd) return { args = 5 } end))");
  auto converted = failure(*domain, std::nullopt);
  EXPECT_EQ(converted.contexts(),
            (std::vector<std::string>{"calling ExecDomain exec-test function",
                                      "interpreting SpawnCommand result from ExecDomain exec-test"}));

  // A spawn carries the preparation's failure under "build_command".
  auto spawned = run(domain->spawn_pane({24, 80, 0, 0, 96}, std::nullopt, std::nullopt));
  // The script returning args = 5 is still installed, so spawning fails before any program is
  // started.
  ASSERT_FALSE(spawned);
  EXPECT_EQ(spawned.error().contexts().front(), "build_command");
}

TEST_F(LocalDomainTest, InsideFlatpakTheCommandRunsOnTheHost) {
  test_support::TempDir dir;
  const std::string info = dir.file(".flatpak-info", "[Application]\n");
  const std::string spawn = dir.file("flatpak-spawn", "#!/bin/sh\necho '  /usr/bin/zsh  '\n");
  ::chmod(spawn.c_str(), 0755);
  local_->set_sandbox_paths({info, spawn});

  auto command = pty::CommandBuilder::new_default_prog();
  // Clearing the environment first leaves FOO as the one variable, so exactly one --env argument
  // is expected.
  command.env_clear();
  command.env("FOO", "1");
  with_options([](LocalOptions& o) { o.child.term = "xterm"; });
  // adapt_command is called directly, without the preparation that build_command does, so neither
  // a pane id nor TERM appears among the expected arguments.
  auto made = run(local_->adapt_command([&] {
    auto c = command;
    c.cwd("/w");
    return c;
  }()));
  ASSERT_TRUE(made) << made.error().to_string();
  // The directory and the variable become options of flatpak-spawn, and the default program is
  // spelled out as the reported shell with -l.
  EXPECT_EQ(made->get_argv(), (Argv{spawn, "--host", "--watch-bus", "--directory=/w", "--env=FOO=1",
                                    "/usr/bin/zsh", "-l"}));
  // /w is meant for the host, so it must not also be the directory in which flatpak-spawn itself
  // starts.
  EXPECT_FALSE(made->get_cwd());
  EXPECT_FALSE(made->controlling_tty());

  // Variables inherited from this program are not passed on.
  auto inherited = built(*local_, pty::CommandBuilder::from_argv({"ls"}), std::nullopt, 3);
  for (const std::string& arg : inherited.get_argv()) {
    // rfind with position 0 matches only at the start, so this is a prefix test: a result of 0
    // would mean that HOME was passed on.
    EXPECT_NE(arg.rfind("--env=HOME=", 0), 0u) << arg;
  }
  EXPECT_EQ(inherited.get_argv().back(), "ls");

  // A domain named after a WSL domain is wrapped for WSL, not for flatpak.
  config::WslDomain wsl{"local-test", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  with_options([&](LocalOptions& o) { o.wsl_domains = {wsl}; });
  // The sandbox paths are still set at this point, so the result shows which wrapping takes
  // precedence.
  EXPECT_EQ(built(*local_, std::nullopt).get_argv().front(), "wsl.exe");
}

TEST_F(LocalDomainTest, AnUnreadableDirectoryIsDroppedWithOneWarning) {
  auto& log = test_support::CaptureLogger::instance();
  // The logger is one shared instance; clearing it keeps records of earlier tests out of the count
  // below.
  log.clear();
  auto made = built(*local_, pty::CommandBuilder::from_argv({"ls"}), "/no/such/directory");
  EXPECT_FALSE(made.get_cwd());
  const auto records = log.records_for("mux::domain");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message.rfind("Directory \"/no/such/directory\" is not readable", 0), 0u)
      << records[0].message;
}

TEST_F(LocalDomainTest, APaneIsDescribedByItsCommandAndDomain) {
  auto local = std::make_shared<LocalDomain>("local");
  mux_->add_domain(local);
  auto pane = run(local->spawn_pane({24, 80, 0, 0, 96}, std::nullopt, std::nullopt));
  ASSERT_TRUE(pane);
  // The expected text is built from the same shell lookup that a default command uses, so the test
  // holds whichever shell the user has.
  auto shell = pty::CommandBuilder::new_default_prog().get_shell();
  EXPECT_EQ(std::dynamic_pointer_cast<LocalPane>(*pane)->command_description(),
            "\"" + shell + "\" in domain \"local\"");
}

TEST_F(LocalDomainTest, AProgramThatCannotStartLeavesAPaneThatSaysWhy) {
  MuxOptions options;
  // Hold keeps the pane after the failure, so its screen can still be read.
  options.exit_behavior = config::ExitBehavior::Hold;
  set_options(options);
  // Spawning itself succeeds although the program does not exist; the reason and an exit code of 1
  // turn up as text in the pane instead.
  auto pane = spawn(Argv{"/no/such/program"});
  ASSERT_TRUE(pane);
  EXPECT_TRUE(screen_shows(*pane, "/no/such/program")) << screen_text(*pane);
  EXPECT_TRUE(screen_shows(*pane, "Exited with code 1")) << screen_text(*pane);
  EXPECT_FALSE(pane->get_metadata().as_object()->get_by_str("password_input"));
  EXPECT_FALSE(pane->is_dead());
}

TEST_F(LocalDomainTest, PaneIdsAreTakenFirstAndNeverReused) {
  auto first = run(local_->spawn_pane({24, 80, 0, 0, 96}, std::nullopt, std::nullopt));
  auto second = run(local_->spawn_pane({24, 80, 0, 0, 96}, std::nullopt, std::nullopt));
  ASSERT_TRUE(first && second);
  EXPECT_EQ((*second)->pane_id(), (*first)->pane_id() + 1);

  // The size is refused only after an id has been taken. If the first two panes are 10 and 11,
  // this attempt uses up 12 and the next allocation gives 13, which is 11 + 2.
  auto too_tall = run(local_->spawn_pane({65536, 80, 0, 0, 96}, std::nullopt, std::nullopt));
  ASSERT_FALSE(too_tall);
  EXPECT_EQ(
      too_tall.error().to_string(),
      "a terminal of 65536 rows and 80 columns is larger than the limit of 2048 rows and 4096 "
      "columns");
  EXPECT_EQ(alloc_pane_id(), (*second)->pane_id() + 2);
}

TEST_F(LocalDomainTest, TheFixedAnswersOfALocalDomain) {
  EXPECT_TRUE(local_->spawnable());
  EXPECT_FALSE(local_->detachable());
  EXPECT_EQ(local_->state(), AttachState::Attached);
  EXPECT_TRUE(run(local_->attach(std::nullopt)));
  auto detached = local_->detach();
  ASSERT_FALSE(detached);
  EXPECT_EQ(detached.error().to_string(), "detach not implemented for LocalDomain");
  // A refused detach must leave the state as it was.
  EXPECT_EQ(local_->state(), AttachState::Attached);
}

TEST_F(LocalDomainTest, LabelsOfWslAndExecDomains) {
  auto& log = test_support::CaptureLogger::instance();
  config::WslDomain plain{"wsl-a", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  config::WslDomain named{"wsl-b", "Ubuntu", std::nullopt, std::nullopt, std::nullopt};
  config::ExecDomain fixed{"exec-a", "exec-domain-exec-a",
                           config::ValueOrFunc::value(dynamic_value::Value("Fixed label"))};
  config::ExecDomain computed{"exec-b", "exec-domain-exec-b",
                              config::ValueOrFunc::func("exec-domain-exec-b-label")};
  with_options([&](LocalOptions& o) {
    o.wsl_domains = {plain, named};
    o.exec_domains = {fixed, computed};
  });
  // Without a distribution the label falls back to the domain's name; with one, the distribution
  // is shown.
  EXPECT_EQ(run(LocalDomain::for_wsl_domain(plain)->domain_label()), "wsl-a");
  EXPECT_EQ(run(LocalDomain::for_wsl_domain(named)->domain_label()), "Ubuntu");
  EXPECT_EQ(run(LocalDomain::for_exec_domain(fixed)->domain_label()), "Fixed label");

  lua_with(R"(on("exec-domain-exec-b-label", function(name) return "label of " .. name end))");
  EXPECT_EQ(run(LocalDomain::for_exec_domain(computed)->domain_label()), "label of exec-b");

  log.clear();
  lua_with(R"(on("exec-domain-exec-b-label", function(name) error("label broke") end))");
  // A label function that raises does not fail the call: the domain's name is used and one error
  // is logged. Only the start of that message is compared, as Lua's own text follows it.
  EXPECT_EQ(run(LocalDomain::for_exec_domain(computed)->domain_label()), "exec-b");
  const auto records = log.records_for("mux::domain");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Error);
  EXPECT_EQ(records[0].message.rfind("Error while calling label function for ExecDomain `exec-b`: ",
                                     0),
            0u)
      << records[0].message;
}

TEST_F(LocalDomainTest, ASerialDomainWithoutAPortOpensTheDeviceNamedLikeIt) {
  // Only the name is given, so it doubles as the device path, as the error text confirms.
  auto serial = LocalDomain::for_serial_port({"/no/such/serial-device", std::nullopt, std::nullopt});
  mux_->add_domain(serial);
  auto pane = run(serial->spawn_pane({24, 80, 0, 0, 96}, std::nullopt, std::nullopt));
  // Unlike a program that cannot start, a device that cannot be opened fails the spawn, and no
  // pane results.
  ASSERT_FALSE(pane);
  EXPECT_EQ(pane.error().to_string(),
            "openpty on serial port \"/no/such/serial-device\": failed to open the serial device: "
            "No such file or directory");
}

}  // namespace
}  // namespace mux::testing
