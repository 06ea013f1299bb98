// corvane.plugin against local bare repositories made with the git
// command: a plugin required, listed and updated (fast-forward, up to date),
// a rewritten upstream over a local commit and an upstream fast-forward
// over an uncommitted change both reported as failures that keep the local
// work, refused transports, leftover clone directories, and the failures of
// require and list.

#include "lua-api/plugin/plugin-functions.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lua-api/corvane/lua-context.h"
#include "lua-api/plugin/repo-spec.h"
#include "lua-support/module-registry.h"
#include "test-support/capture-logger.h"
#include "test-support/child-process.h"
#include "test-support/log-level.h"
#include "test-support/lua-chunk.h"
#include "test-support/temp-dir.h"

namespace lua_api::plugin {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PluginFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::once_flag once;
    std::call_once(once, [] { lua_support::add_context_setup_func(register_module); });
    ASSERT_FALSE(dir_.path().empty());
    data_ = dir_.path() / "data";
    upstream_ = dir_.path() / "up.git";
    url_ = "file://" + upstream_.string();
    auto made = make_lua_context("", LuaSearchDirs{dir_.path() / "home", {}, data_});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
    L = lua_->get();
    test_support::CaptureLogger::instance().clear();
  }

  // Runs git in `where` (the temporary directory when empty); fails the
  // test when git fails.
  void git(const std::vector<std::string>& args, const fs::path& where = {}) {
    test_support::RunOptions options;
    options.argv = {"git", "-C", (where.empty() ? dir_.path() : where).string()};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.env = {{"GIT_CONFIG_GLOBAL", "/dev/null"}, {"GIT_CONFIG_NOSYSTEM", "1"},
                   {"GIT_AUTHOR_NAME", "t"},           {"GIT_AUTHOR_EMAIL", "t@example.com"},
                   {"GIT_COMMITTER_NAME", "t"},        {"GIT_COMMITTER_EMAIL", "t@example.com"}};
    options.error = test_support::ErrorStream::Pipe;
    const auto ran = test_support::run_child(options);
    ASSERT_TRUE(ran) << "git did not run";
    ASSERT_EQ(ran->exit_status, 0) << "git " << ::testing::PrintToString(args) << ": " << ran->err;
  }

  // A bare upstream whose main branch holds plugin/init.lua returning
  // `version`, and a working clone of it in "work".
  void make_upstream(const std::string& version) {
    git({"init", "-q", "--bare", "-b", "main", upstream_.string()});
    git({"clone", "-q", upstream_.string(), work().string()});
    git({"checkout", "-q", "-b", "main"}, work());
    commit_upstream(version);
  }

  void commit_upstream(const std::string& version, bool force = false) {
    write_init(work(), version);
    git({"add", "."}, work());
    git({"commit", "-q", "-m", version}, work());
    if (force) {
      git({"push", "-q", "--force", "origin", "main"}, work());
    } else {
      git({"push", "-q", "origin", "main"}, work());
    }
  }

  // What git prints in `where`, without the last line feed.
  std::string git_output(const std::vector<std::string>& args, const fs::path& where) {
    std::vector<std::string> argv = {"git", "-C", where.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto ran = test_support::run_child(argv, {{"GIT_CONFIG_GLOBAL", "/dev/null"}});
    if (!ran || ran->exit_status != 0) return "git failed";
    std::string out = ran->out;
    if (out.ends_with('\n')) out.pop_back();
    return out;
  }

  static void write_init(const fs::path& repo, const std::string& version) {
    fs::create_directories(repo / "plugin");
    std::ofstream(repo / "plugin" / "init.lua") << "return { version = '" << version << "' }\n";
  }

  fs::path work() const { return dir_.path() / "work"; }
  fs::path plugin_dir() const { return data_ / "plugins" / component_for_url(url_); }

  std::string eval(const std::string& expression) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(
        L,
        "local plugin = require('corvane').plugin local ok, v = pcall(function() return " +
            expression + " end) if ok then return tostring(v) end return 'error: ' .. tostring(v)",
        1);
    if (!ran) return "chunk failed: " + ran.error();
    return lua_tostring(L, -1);
  }

  // The messages logged under "plugin" since the last call.
  static std::vector<std::string> plugin_log() {
    std::vector<std::string> out;
    for (const auto& record : test_support::CaptureLogger::instance().take()) {
      if (record.target == "plugin") out.push_back(record.message);
    }
    return out;
  }

  static bool logged(const std::vector<std::string>& log, const std::string& message) {
    return std::find(log.begin(), log.end(), message) != log.end();
  }

  std::string spec_text() const { return RepoSpec{url_, component_for_url(url_), plugin_dir()}.debug_string(); }

  test_support::TempDir dir_;
  test_support::LogLevelGuard level_{logging::Level::Debug};
  fs::path data_, upstream_;
  std::string url_;
  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(PluginFunctionsTest, RequiredListedAndFastForwarded) {
  make_upstream("v1");
  EXPECT_EQ(eval("plugin.require('" + url_ + "').version"), "v1");
  auto log = plugin_log();
  EXPECT_TRUE(logged(log, "Cloned " + url_ + " into " + plugin_dir().string()))
      << ::testing::PrintToString(log);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& m) {
    return m.find(" is at commit ") != std::string::npos;
  }));
  EXPECT_EQ(read(plugin_dir() / "plugin" / "init.lua"), "return { version = 'v1' }\n");
  // Loaded once: the same table, no second clone.
  EXPECT_EQ(eval("plugin.require('" + url_ + "') == plugin.require('" + url_ + "')"), "true");
  EXPECT_TRUE(plugin_log().empty());

  EXPECT_EQ(eval("(function() local l = plugin.list() return #l .. ' ' .. l[1].url .. ' ' .. "
                 "l[1].component .. ' ' .. l[1].plugin_dir end)()"),
            "1 " + url_ + " " + component_for_url(url_) + " " + plugin_dir().string());

  commit_upstream("v2");
  EXPECT_EQ(eval("plugin.update_all()"), "nil");
  log = plugin_log();
  EXPECT_TRUE(logged(log, component_for_url(url_) + " can fast forward!"))
      << ::testing::PrintToString(log);
  EXPECT_TRUE(logged(log, "Updated " + spec_text())) << ::testing::PrintToString(log);
  EXPECT_EQ(read(plugin_dir() / "plugin" / "init.lua"), "return { version = 'v2' }\n");

  EXPECT_EQ(eval("plugin.update_all()"), "nil");
  log = plugin_log();
  EXPECT_TRUE(logged(log, component_for_url(url_) + " is up to date!"))
      << ::testing::PrintToString(log);
  EXPECT_TRUE(logged(log, "Updated " + spec_text()));
}

TEST_F(PluginFunctionsTest, RewrittenUpstreamOverALocalCommitFails) {
  make_upstream("v1");
  commit_upstream("v2");
  ASSERT_EQ(eval("plugin.require('" + url_ + "').version"), "v2");
  // A local commit on top of v2, and upstream replaces v2 by another commit.
  write_init(plugin_dir(), "local");
  git({"commit", "-q", "-am", "local"}, plugin_dir());
  git({"reset", "-q", "--hard", "HEAD~1"}, work());
  commit_upstream("v2 rewritten", true);
  plugin_log();

  EXPECT_EQ(eval("plugin.update_all()"), "nil");
  const auto log = plugin_log();
  EXPECT_TRUE(logged(log, component_for_url(url_) + " will merge"))
      << ::testing::PrintToString(log);
  EXPECT_TRUE(logged(log, "Failed to update " + spec_text() + ": merge conflicts"))
      << ::testing::PrintToString(log);
  EXPECT_FALSE(logged(log, "Updated " + spec_text()));
}

TEST_F(PluginFunctionsTest, DivergedWithoutConflictsMergesIntoTheWorkingTree) {
  make_upstream("v1");
  ASSERT_EQ(eval("plugin.require('" + url_ + "').version"), "v1");
  std::ofstream(plugin_dir() / "local.txt") << "mine\n";
  git({"add", "local.txt"}, plugin_dir());
  git({"commit", "-q", "-m", "local"}, plugin_dir());
  commit_upstream("v2");
  plugin_log();
  EXPECT_EQ(eval("plugin.update_all()"), "nil");
  const auto log = plugin_log();
  EXPECT_TRUE(logged(log, component_for_url(url_) + " will merge"))
      << ::testing::PrintToString(log);
  EXPECT_TRUE(logged(log, "Updated " + spec_text())) << ::testing::PrintToString(log);
  EXPECT_EQ(read(plugin_dir() / "plugin" / "init.lua"), "return { version = 'v2' }\n");
  EXPECT_EQ(read(plugin_dir() / "local.txt"), "mine\n");
}

TEST_F(PluginFunctionsTest, FastForwardKeepsUncommittedChanges) {
  make_upstream("v1");
  ASSERT_EQ(eval("plugin.require('" + url_ + "').version"), "v1");
  const std::string before = git_output({"rev-parse", "HEAD"}, plugin_dir());
  write_init(plugin_dir(), "mine");
  commit_upstream("v2");
  plugin_log();
  EXPECT_EQ(eval("plugin.update_all()"), "nil");
  const auto log = plugin_log();
  EXPECT_TRUE(logged(log, "Failed to update " + spec_text() + ": local changes"))
      << ::testing::PrintToString(log);
  EXPECT_EQ(read(plugin_dir() / "plugin" / "init.lua"), "return { version = 'mine' }\n");
  // The branch did not move either.
  EXPECT_EQ(git_output({"rev-parse", "HEAD"}, plugin_dir()), before);
}

TEST_F(PluginFunctionsTest, RefusedTransportsCreateNothing) {
  for (const std::string url : {"git://example.com/p", "http://example.com/p"}) {
    EXPECT_EQ(eval("plugin.require('" + url + "')"), "error: plugin URL must use https, ssh or file") << url;
  }
  EXPECT_FALSE(fs::exists(data_ / "plugins"));
}

TEST_F(PluginFunctionsTest, LeftoverCloneDirectoriesAndPlainFilesAreNotListed) {
  // Listing creates the directory.
  EXPECT_EQ(eval("#plugin.list()"), "0");
  EXPECT_TRUE(fs::is_directory(data_ / "plugins"));
  make_upstream("v1");
  ASSERT_EQ(eval("plugin.require('" + url_ + "').version"), "v1");
  fs::create_directories(data_ / "plugins" / ".tmpABC123");
  std::ofstream(data_ / "plugins" / "notes.txt") << "x";
  EXPECT_EQ(eval("#plugin.list() .. ' ' .. plugin.list()[1].component"), "1 " + component_for_url(url_));
  EXPECT_EQ(eval("plugin.update_all()"), "nil");
}

TEST_F(PluginFunctionsTest, Failures) {
  // Nothing to clone: the error is raised and nothing is left behind.
  const std::string missing = "file://" + (dir_.path() / "missing.git").string();
  EXPECT_EQ(eval("plugin.require('" + missing + "')").rfind("error: ", 0), 0u);
  EXPECT_TRUE(fs::is_empty(data_ / "plugins"));
  // An existing directory is used as it is, plugin/init.lua or not.
  fs::create_directories(data_ / "plugins" / component_for_url(missing));
  const std::string not_found = eval("plugin.require('" + missing + "')");
  EXPECT_NE(not_found.find("module '" + component_for_url(missing) + "' not found"), std::string::npos)
      << not_found;
  const auto log = plugin_log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("Failed to require " + missing + " which is stored in ", 0), 0u) << log.back();
  // A directory that is no repository fails the listing and the update.
  EXPECT_EQ(eval("plugin.list()").rfind("error: ", 0), 0u);
  EXPECT_EQ(eval("plugin.update_all()").rfind("error: ", 0), 0u);
  EXPECT_EQ(eval("plugin.require()"),
            "error: bad argument #1: error converting Lua nil to String (expected string or number)");
}

TEST_F(PluginFunctionsTest, OneBrokenRepositoryDoesNotStopTheOthers) {
  make_upstream("v1");
  ASSERT_EQ(eval("plugin.require('" + url_ + "').version"), "v1");
  // A second plugin whose upstream then disappears.
  const fs::path gone = dir_.path() / "gone.git";
  git({"clone", "-q", "--bare", upstream_.string(), gone.string()});
  const std::string gone_url = "file://" + gone.string();
  ASSERT_EQ(eval("plugin.require('" + gone_url + "').version"), "v1");
  fs::remove_all(gone);
  commit_upstream("v2");
  plugin_log();
  EXPECT_EQ(eval("plugin.update_all()"), "nil");
  const auto log = plugin_log();
  const std::string gone_spec =
      RepoSpec{gone_url, component_for_url(gone_url), data_ / "plugins" / component_for_url(gone_url)}.debug_string();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& m) {
    return m.rfind("Failed to update " + gone_spec + ": connect: ", 0) == 0;
  })) << ::testing::PrintToString(log);
  EXPECT_TRUE(logged(log, "Updated " + spec_text()));
  EXPECT_EQ(read(plugin_dir() / "plugin" / "init.lua"), "return { version = 'v2' }\n");
}

}  // namespace
}  // namespace lua_api::plugin

// Debian's libgit2 1.5 loses the pcre2 match data of every regular
// expression that does not match (its configuration lookups during clone,
// fetch and remote lookups); the leak checker of this test binary would
// report them at exit. pcre2 has no frame pointers, so the reported stacks
// end inside it and the library is the only thing to name.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpcre2-8.so\n"; }
