// corvane.enumerate_ssh_hosts and corvane.default_ssh_domains from Lua, over
// ssh_config files in a temporary home: which hosts are listed, the values
// their options resolve to, the files that join the reload watch list, the
// domain records, and the argument failures. The machine's own
// /etc/ssh/ssh_config is read as well, so only our hosts are compared.

#include "lua-api/ssh-hosts/ssh-host-functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/watch/watch-list.h"
#include "lua-support/lua-state.h"
#include "test-support/lua-chunk.h"
#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace lua_api::ssh_hosts {
namespace {

// Runs Lua assertions against a home directory made for each test, with the environment pointed at
// it before any configuration is read. The prelude gives the chunks ours, which reduces a host
// table to the names listed in mine, and watched_in_home does the same for the watch list by path
// prefix; both keep the machine's own configuration out of the comparisons. Paths and expected
// texts pass from C++ to Lua as globals. The Lua state lives for the whole test, so watch entries
// from several calls add up.
constexpr std::string_view kPrelude = R"(
  corvane = require 'corvane'
  -- The keys of `t` that are ours, sorted and joined by spaces.
  function ours(t)
    local keys = {}
    for k in pairs(t) do
      if mine[k] then keys[#keys + 1] = k end
    end
    table.sort(keys)
    return table.concat(keys, ' ')
  end
  mine = {}
  for _, h in ipairs({'a', 'b', 'd', 'm1', 'm2', 'inc', 'deep', 'both', 'first-only'}) do
    mine[h] = true
  end
)";

class SshHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path would also be a prefix of every path, and watched_in_home would then filter
    // nothing.
    ASSERT_FALSE(home_.path().empty());
    environment_.set("HOME", home_.path().string());
    // USER and SSH_AUTH_SOCK are fixed because they show up in resolved options: the user of host
    // b and its identityagent.
    environment_.set("USER", "tester");
    environment_.set("SSH_AUTH_SOCK", "/run/agent.sock");
    environment_.set("SystemDrive", std::nullopt);

    auto state = lua_support::LuaState::create();
    ASSERT_TRUE(state) << state.error().to_string();
    lua_ = *state;
    L = lua_->get();
    // Adding watch paths needs a table under this registry key and fails without one, so it has to
    // exist before the first call.
    lua_newtable(L);
    lua_support::set_registry_value(L, config::watch::kWatchPathsKey);
    auto registered = register_module(L);
    ASSERT_TRUE(registered) << registered.error().to_string();
    lua_pushstring(L, home_.path().c_str());
    lua_setglobal(L, "HOME");
    auto ran = test_support::run_lua_chunk(L, kPrelude);
    ASSERT_TRUE(ran) << ran.error();
  }

  void run(std::string_view code) {
    auto ran = test_support::run_lua_chunk(L, code);
    EXPECT_TRUE(ran) << ran.error();
  }

  // The watched paths that lie under the temporary home.
  std::vector<std::string> watched_in_home() {
    std::vector<std::string> out;
    for (const auto& path : config::watch::lua_watch_paths(L)) {
      if (path.string().starts_with(home_.path().string())) out.push_back(path.string());
    }
    return out;
  }

  std::string home(const std::string& relative) { return (home_.path() / relative).string(); }

  test_support::ScopedEnvironment environment_;
  test_support::TempDir home_;
  std::shared_ptr<lua_support::LuaState> lua_;
  // Borrowed from lua_, which has to stay alive as long as this pointer is used.
  lua_State* L = nullptr;
};

TEST_F(SshHostsTest, ListsLiteralHostsWithResolvedOptions) {
  // The hosts come from several kinds of line: a and b from Host, m1, m2 and d from Match, and inc
  // and deep from an included file and a file included by that one. The relative Include paths are
  // resolved against the .ssh directory.
  home_.file(".ssh/config",
             "Host a b *.c !d\n"
             "  Port 2200\n"
             "Match host m1,m2,*.x\n"
             "  User matched\n"
             "Match host d\n"
             "Include extra.conf\n"
             "Host both\n"
             "  User from-home\n");
  home_.file(".ssh/extra.conf", "Host inc\n  HostName %h.example\n  Include nested/*.conf\n");
  home_.file(".ssh/nested/1.conf", "Host deep\n");
  // Overlaps the user's file on a and both, so that the order of reading shows in the resolved
  // values.
  const std::string first = home_.file("first.conf",
                                       "Host a both first-only\n"
                                       "  Port 1111\n"
                                       "  User first\n"
                                       "Host *.c\n"
                                       "  User wild\n");
  lua_pushstring(L, first.c_str());
  lua_setglobal(L, "FIRST");
  // The first value found for an option wins. Host a matches in both files and gets port 1111, not
  // 2200; b is only in the user's file and gets 2200, with its own name as hostname and USER as
  // user. m2 has no Port line and falls back to 22, and %h in the included file turns into
  // inc.example.
  run(R"(
    local hosts = corvane.enumerate_ssh_hosts(FIRST)
    -- Wildcard and negated patterns are left out; d comes from the Match line.
    assert(ours(hosts) == 'a b both d deep first-only inc m1 m2', ours(hosts))
    for _, options in pairs(hosts) do
      for k, v in pairs(options) do
        assert(type(k) == 'string' and type(v) == 'string', k)
      end
    end
    -- The file given first beats the user's file.
    assert(hosts.a.port == '1111' and hosts.a.user == 'first')
    assert(hosts.both.user == 'first')
    assert(hosts.b.port == '2200' and hosts.b.hostname == 'b' and hosts.b.user == 'tester')
    assert(hosts.m2.user == 'matched' and hosts.m2.port == '22')
    assert(hosts.inc.hostname == 'inc.example', hosts.inc.hostname)
    assert(hosts.deep.hostname == 'deep')
    assert(hosts.b.identityfile == string.format(
      '%s/.ssh/id_dsa %s/.ssh/id_ecdsa %s/.ssh/id_ed25519 %s/.ssh/id_rsa', HOME, HOME, HOME, HOME))
    assert(hosts.b.userknownhostsfile == string.format(
      '%s/.ssh/known_hosts %s/.ssh/known_hosts2', HOME, HOME))
    assert(hosts.b.identityagent == '/run/agent.sock')
  )");
  // The order is that of reading: the given file, the user's file, then each included file after
  // the one that names it.
  EXPECT_EQ(watched_in_home(),
            (std::vector<std::string>{first, home(".ssh/config"), home(".ssh/extra.conf"),
                                      home(".ssh/nested/1.conf")}));
}

TEST_F(SshHostsTest, UnreadableFilesAreSkippedAndNotWatched) {
  home_.file(".ssh/config", "Host a\n");
  // The byte 0xff makes the file invalid UTF-8; host b is in mine, so it would appear in the
  // result if the file were accepted.
  home_.file("not-utf8.conf", "Host b\xff\n");
  lua_pushstring(L, home("absent.conf").c_str());
  lua_setglobal(L, "ABSENT");
  lua_pushstring(L, home("not-utf8.conf").c_str());
  lua_setglobal(L, "NOT_UTF8");
  // HOME serves as a third bad argument: it exists but is a directory.
  run(R"(
    assert(ours(corvane.enumerate_ssh_hosts(ABSENT, NOT_UTF8, HOME)) == 'a')
    assert(ours(corvane.enumerate_ssh_hosts()) == 'a')
  )");
  // The path appears twice because each of the two calls adds what it read; the list does not drop
  // duplicates.
  EXPECT_EQ(watched_in_home(), (std::vector<std::string>{home(".ssh/config"), home(".ssh/config")}));
}

TEST_F(SshHostsTest, NoFilesGiveNoHosts) {
  run("assert(ours(corvane.enumerate_ssh_hosts()) == '')");
  run("assert(ours(corvane.default_ssh_domains()) == '')");
  EXPECT_TRUE(watched_in_home().empty());
}

TEST_F(SshHostsTest, ArgumentsThatAreNotPathsFailBeforeAnyFileIsRead) {
  struct Case {
    std::string_view call;
    std::string_view message;
  };
  // The nil in the last case counts as an argument, because the function goes by the number of
  // values passed and not by the first nil.
  const Case cases[] = {
      {"corvane.enumerate_ssh_hosts({})",
       "bad argument #1: error converting Lua table to String (expected string or number)"},
      {"corvane.enumerate_ssh_hosts('x', true)",
       "bad argument #2: error converting Lua boolean to String (expected string or number)"},
      {"corvane.enumerate_ssh_hosts('x', nil)",
       "bad argument #2: error converting Lua nil to String (expected string or number)"},
  };
  // Gives the calls something to read, so that reading before the argument check would leave an
  // entry in the watch list.
  home_.file(".ssh/config", "Host a\n");
  for (const Case& c : cases) {
    lua_pushlstring(L, c.call.data(), c.call.size());
    lua_setglobal(L, "CALL");
    lua_pushlstring(L, c.message.data(), c.message.size());
    lua_setglobal(L, "MESSAGE");
    run(R"(
      local ok, err = pcall(load(CALL))
      assert(not ok)
      assert(err == MESSAGE, err)
    )");
  }
  // The whole list is checked, not just the part under the home, so a read of the system's file
  // would show as well.
  EXPECT_TRUE(config::watch::lua_watch_paths(L).empty());
}

TEST_F(SshHostsTest, AFailingWatchListUpdateReturnsNoHosts) {
  // Takes away the table that SetUp put there, which makes the update fail after the files have
  // been read and before any host is returned.
  lua_pushnil(L);
  lua_support::set_registry_value(L, config::watch::kWatchPathsKey);
  run(R"(
    local ok, err = pcall(corvane.enumerate_ssh_hosts)
    assert(not ok)
    assert(err == 'registry value corvane-watch-paths is not a table', err)
  )");
}

TEST_F(SshHostsTest, DefaultDomainsComeFromTheDefaultFilesOnly) {
  home_.file(".ssh/config", "Host a b *.example !d\nHost d\n");
  // first-only is in mine, so if the argument were read after all, its domains would pass the
  // filter and spoil the list of names.
  const std::string given = home_.file("given.conf", "Host first-only\n");
  lua_pushstring(L, given.c_str());
  lua_setglobal(L, "GIVEN");
  // The names are joined in the order returned, without sorting, so the test also fixes that
  // order: the SSH: records of all hosts, then the SSHMUX: ones. Host d is there because of its
  // own Host line, not because of the negated pattern.
  run(R"(
    local names = {}
    -- Arguments are ignored.
    for i, domain in ipairs(corvane.default_ssh_domains(GIVEN)) do
      if mine[domain.remote_address] then
        local mux = domain.name:find('^SSHMUX:') ~= nil
        assert(domain.multiplexing == (mux and 'Corvane' or 'None'), domain.multiplexing)
        assert(domain.local_echo_threshold_ms == 100)
        names[#names + 1] = domain.name
      end
    end
    names = table.concat(names, ' ')
    assert(names == 'SSH:a SSH:b SSH:d SSHMUX:a SSHMUX:b SSHMUX:d', names)
  )");
  // Only enumerate_ssh_hosts adds to the watch list.
  EXPECT_TRUE(watched_in_home().empty());
}

}  // namespace
}  // namespace lua_api::ssh_hosts
