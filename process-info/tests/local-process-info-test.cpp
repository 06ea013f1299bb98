// Process snapshots of real processes: a command name with a space and a
// parenthesis, a shell with a foreground program and a background job, gone
// pids, the newest member of a process group, executable names and the
// dynamic-value form.

#include "process-info/local-process-info.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace process_info {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A process group started for one test, with its standard input on a pipe
// this side holds; stopped and reaped at the end.
std::unique_ptr<test_support::BackgroundChild> start_process(const std::string& path,
                                                             std::vector<std::string> argv,
                                                             const std::string& cwd) {
  test_support::BackgroundChildOptions options;
  options.argv = std::move(argv);
  options.program = path;
  options.working_directory = cwd;
  auto child = test_support::BackgroundChild::start(options);
  if (!child) {
    ADD_FAILURE() << child.error().to_string();
    return nullptr;
  }
  return std::move(*child);
}

// Snapshots of `pid` until `done` holds, for up to ten seconds.
std::optional<LocalProcessInfo> snapshot_when(
    std::uint32_t pid, const std::function<bool(const LocalProcessInfo&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::optional<LocalProcessInfo> info;
  do {
    info = LocalProcessInfo::with_root_pid(pid);
    if (info && done(*info)) return info;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return info;
}

TEST(LocalProcessInfoTest, NameWithSpaceAndParenthesisIsReadWhole) {
  test_support::TempDir dir;
  const std::string root = dir.path().string();
  const std::string link = root + "/a) b";
  fs::create_symlink("/bin/sleep", link);
  const auto process = start_process(link, {"a) b", "100"}, root);
  ASSERT_NE(process, nullptr);
  ASSERT_GT(process->pid(), 0);

  const auto info = snapshot_when(process->pid(), [](const LocalProcessInfo& info) {
    return info.name == "a) b" && info.status == ProcessRunStatus::Sleep;
  });
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->name, "a) b");
  EXPECT_EQ(info->status, ProcessRunStatus::Sleep);
  EXPECT_EQ(info->ppid, static_cast<std::uint32_t>(::getpid()));
  EXPECT_EQ(info->argv, (std::vector<std::string>{"a) b", "100"}));
  EXPECT_EQ(info->cwd, root);
  EXPECT_EQ(info->executable, fs::canonical("/bin/sleep").string());
  EXPECT_TRUE(info->children.empty());
  EXPECT_GT(info->start_time, 0u);

  // Seen from this process, it is one of the children.
  const auto self = LocalProcessInfo::with_root_pid(::getpid());
  ASSERT_TRUE(self.has_value());
  ASSERT_TRUE(self->children.contains(process->pid()));
  EXPECT_EQ(self->children.at(process->pid()).name, "a) b");
}

TEST(LocalProcessInfoTest, ShellWithForegroundProgramAndBackgroundJob) {
  test_support::TempDir dir;
  const std::string root = dir.path().string();
  // vim reads ex commands from the pipe and waits on it; "; true" keeps bash
  // from replacing itself with vim.
  const std::string script = "sleep 100 & vim -u NONE -N -es; true";
  const auto shell = start_process("/bin/bash", {"bash", "-c", script}, root);
  ASSERT_NE(shell, nullptr);
  ASSERT_GT(shell->pid(), 0);

  const auto tree = snapshot_when(shell->pid(), [](const LocalProcessInfo& info) {
    std::set<std::string> names;
    for (const auto& [pid, child] : info.children) names.insert(child.name);
    return names == std::set<std::string>{"sleep", "vim"};
  });
  ASSERT_TRUE(tree.has_value());
  EXPECT_EQ(tree->name, "bash");
  EXPECT_EQ(tree->argv, (std::vector<std::string>{"bash", "-c", script}));
  EXPECT_EQ(tree->cwd, root);
  ASSERT_EQ(tree->children.size(), 2u);
  for (const auto& [pid, child] : tree->children) {
    SCOPED_TRACE(child.name);
    EXPECT_EQ(child.pid, pid);
    EXPECT_EQ(child.ppid, static_cast<std::uint32_t>(shell->pid()));
    EXPECT_EQ(child.cwd, root);
    EXPECT_TRUE(child.children.empty());
    EXPECT_EQ(LocalProcessInfo::current_working_dir(pid), root);
    EXPECT_EQ(LocalProcessInfo::executable_path(pid), child.executable);
  }
  const auto names = tree->executable_names();
  EXPECT_TRUE(names.contains("bash"));
  EXPECT_TRUE(names.contains("sleep"));
  EXPECT_EQ(names.size(), 3u);  // and vim's executable, whatever its file is called
}

TEST(LocalProcessInfoTest, TheNewestLiveMemberOfAGroupIsThePipelinesLastProgram) {
  test_support::TempDir dir;
  // Without job control the pipeline runs in the shell's group, whose leader
  // is the shell; the first command ends at once.
  const auto shell = start_process("/bin/bash", {"bash", "-c", "true | sleep 50 | sleep 100; true"},
                                   dir.path().string());
  ASSERT_NE(shell, nullptr);
  const auto group = static_cast<std::uint32_t>(shell->pid());
  std::optional<std::uint32_t> member;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  auto argv_of = [](std::uint32_t pid) {
    auto tree = LocalProcessInfo::with_root_pid(pid);
    return tree ? tree->argv : std::vector<std::string>{};
  };
  while (std::chrono::steady_clock::now() < deadline) {
    member = LocalProcessInfo::newest_group_member(group);
    if (member && argv_of(*member) == std::vector<std::string>{"sleep", "100"}) break;
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(member.has_value());
  EXPECT_EQ(argv_of(*member), (std::vector<std::string>{"sleep", "100"}));
  EXPECT_EQ(LocalProcessInfo::executable_path(*member), fs::canonical("/bin/sleep").string());
  // The leader itself is never the answer, nor a group that does not exist.
  EXPECT_NE(member, group);
  EXPECT_EQ(LocalProcessInfo::newest_group_member(0x3fffffff), std::nullopt);
}

TEST(LocalProcessInfoTest, GonePidGivesNothing) {
  EXPECT_EQ(LocalProcessInfo::with_root_pid(0x3fffffff), std::nullopt);
  EXPECT_EQ(LocalProcessInfo::executable_path(0x3fffffff), std::nullopt);
  EXPECT_EQ(LocalProcessInfo::current_working_dir(0x3fffffff), std::nullopt);
}

LocalProcessInfo node(std::uint32_t pid, std::uint32_t ppid, std::string name,
                      std::string executable) {
  LocalProcessInfo info;
  info.pid = pid;
  info.ppid = ppid;
  info.name = std::move(name);
  info.executable = std::move(executable);
  return info;
}

TEST(LocalProcessInfoTest, ExecutableNamesOfTheWholeTree) {
  LocalProcessInfo root = node(10, 1, "bash", "/usr/bin/bash");
  root.children.emplace(11, node(11, 10, "kworker", ""));  // no executable: adds nothing
  LocalProcessInfo vim = node(12, 10, "vim", "/usr/bin/vim.basic");
  vim.children.emplace(13, node(13, 12, "x", "/opt/caf\xe9"));
  root.children.emplace(12, std::move(vim));
  EXPECT_EQ(root.executable_names(),
            (std::set<std::string>{"bash", "vim.basic", "caf\xef\xbf\xbd"}));
}

TEST(LocalProcessInfoTest, DynamicFormHasNineKeysAndChildrenByPid) {
  LocalProcessInfo root = node(10, 1, "bash", "/usr/bin/bash");
  root.argv = {"-bash"};
  root.cwd = "/home/caf\xe9";
  root.status = ProcessRunStatus::Sleep;
  root.start_time = 777;
  LocalProcessInfo vim = node(12, 10, "vim", "/usr/bin/vim");
  vim.children.emplace(13, node(13, 12, "sh", "/bin/sh"));
  root.children.emplace(12, std::move(vim));

  const dynamic_value::Value value = root.to_dynamic();
  const auto* object = value.as_object();
  ASSERT_NE(object, nullptr);
  std::vector<std::string> keys;
  for (const auto& [key, item] : *object) keys.push_back(key.debug_string());
  EXPECT_EQ(keys.size(), 9u);
  EXPECT_EQ(value.debug_string(),
            "{\"argv\": Array { inner: [\"-bash\"] }, \"children\": {12: {\"argv\": Array { "
            "inner: [] }, \"children\": {13: {\"argv\": Array { inner: [] }, \"children\": {}, "
            "\"cwd\": \"\", \"executable\": \"/bin/sh\", "
            "\"name\": \"sh\", \"pid\": 13, \"ppid\": 12, \"start_time\": 0, \"status\": "
            "\"Unknown\"}}, \"cwd\": \"\", \"executable\": \"/usr/bin/vim\", \"name\": \"vim\", "
            "\"pid\": 12, \"ppid\": 10, \"start_time\": 0, \"status\": \"Unknown\"}}, \"cwd\": "
            "\"/home/caf\xef\xbf\xbd\", \"executable\": \"/usr/bin/bash\", \"name\": \"bash\", "
            "\"pid\": 10, \"ppid\": 1, \"start_time\": 777, \"status\": \"Sleep\"}");
}

}  // namespace
}  // namespace process_info
