#include "process-info/local-process-info.h"

#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "process-info/proc-files.h"
#include "process-info/stat-record.h"
#include "utf8/validate.h"

namespace process_info {
namespace {

// One process's own fields; its children are filled in by the caller.
LocalProcessInfo describe(const StatRecord& record) {
  LocalProcessInfo info;
  info.pid = static_cast<std::uint32_t>(record.pid);
  info.ppid = static_cast<std::uint32_t>(record.ppid);
  // A command name is any bytes a program set; keep the process, replace them.
  info.name = utf8::replace_invalid(record.name);
  info.executable = read_proc_link(record.pid, "exe").value_or("");
  const auto cmdline = read_proc_file(record.pid, "cmdline");
  if (cmdline) info.argv = parse_cmdline(*cmdline);
  info.cwd = read_proc_link(record.pid, "cwd").value_or("");
  info.status = run_status_from_state(record.status);
  info.start_time = record.start_time;
  return info;
}

}  // namespace

std::optional<LocalProcessInfo> LocalProcessInfo::with_root_pid(std::uint32_t pid) {
  std::vector<StatRecord> records;
  for (std::int32_t listed : list_pids()) {
    if (auto record = read_stat_record(listed)) records.push_back(std::move(*record));
  }
  // Children of each parent, in listing order: one pass instead of a scan of
  // the whole list per process of the tree.
  std::unordered_map<std::int32_t, std::vector<const StatRecord*>> children_of;
  const StatRecord* root = nullptr;
  for (const auto& record : records) {
    children_of[record.ppid].push_back(&record);
    if (static_cast<std::uint32_t>(record.pid) == pid && root == nullptr) root = &record;
  }
  if (root == nullptr) return std::nullopt;

  // Built top-down with an explicit stack, so a deep chain of processes
  // cannot exhaust the calling thread's stack. The seen set stops cycles and
  // keeps a process from appearing twice.
  std::unordered_set<std::int32_t> seen{root->pid};
  LocalProcessInfo tree = describe(*root);
  std::vector<LocalProcessInfo*> pending{&tree};
  while (!pending.empty()) {
    LocalProcessInfo* node = pending.back();
    pending.pop_back();
    const auto found = children_of.find(static_cast<std::int32_t>(node->pid));
    if (found == children_of.end()) continue;
    for (const StatRecord* child : found->second) {
      if (!seen.insert(child->pid).second) continue;
      auto [slot, inserted] =
          node->children.insert_or_assign(static_cast<std::uint32_t>(child->pid), describe(*child));
      pending.push_back(&slot->second);
    }
  }
  return tree;
}

std::optional<std::string> LocalProcessInfo::current_working_dir(std::uint32_t pid) {
  return read_proc_link(static_cast<std::int32_t>(pid), "cwd");
}

std::optional<std::string> LocalProcessInfo::executable_path(std::uint32_t pid) {
  return read_proc_link(static_cast<std::int32_t>(pid), "exe");
}

std::optional<std::uint32_t> LocalProcessInfo::newest_group_member(std::uint32_t group) {
  std::optional<StatRecord> newest;
  for (std::int32_t listed : list_pids()) {
    if (static_cast<std::uint32_t>(listed) == group) continue;
    auto record = read_stat_record(listed);
    if (!record || static_cast<std::uint32_t>(record->process_group) != group) continue;
    const ProcessRunStatus status = run_status_from_state(record->status);
    if (status == ProcessRunStatus::Zombie || status == ProcessRunStatus::Dead) continue;
    if (!newest ||
        std::pair(record->start_time, record->pid) > std::pair(newest->start_time, newest->pid)) {
      newest = std::move(record);
    }
  }
  if (!newest) return std::nullopt;
  return static_cast<std::uint32_t>(newest->pid);
}

std::set<std::string> LocalProcessInfo::executable_names() const {
  std::set<std::string> names;
  std::vector<const LocalProcessInfo*> pending{this};
  while (!pending.empty()) {
    const LocalProcessInfo* node = pending.back();
    pending.pop_back();
    const std::string file_name = std::filesystem::path(node->executable).filename().string();
    if (!file_name.empty()) names.insert(utf8::replace_invalid(file_name));
    for (const auto& [pid, child] : node->children) pending.push_back(&child);
  }
  return names;
}

dynamic_value::Value LocalProcessInfo::to_dynamic() const {
  using dynamic_value::Array;
  using dynamic_value::Object;
  using dynamic_value::Value;
  // Filled top-down like the snapshot itself: each object is inserted into
  // its parent's children first, then its own fields are set in place.
  auto fill = [](const LocalProcessInfo& info, Object& object) -> Object& {
    object.insert("pid", info.pid);
    object.insert("ppid", info.ppid);
    object.insert("name", info.name);
    object.insert("executable", utf8::replace_invalid(info.executable));
    Array argv;
    for (const auto& arg : info.argv) argv.inner.emplace_back(arg);
    object.insert("argv", std::move(argv));
    object.insert("cwd", utf8::replace_invalid(info.cwd));
    object.insert("status", run_status_name(info.status));
    object.insert("start_time", info.start_time);
    return *object.insert("children", Object()).as_object();
  };
  Value root{Object()};
  std::vector<std::pair<const LocalProcessInfo*, Object*>> pending{
      {this, &fill(*this, *root.as_object())}};
  while (!pending.empty()) {
    auto [info, children] = pending.back();
    pending.pop_back();
    for (const auto& [pid, child] : info->children) {
      Object& object = *children->insert(pid, Object()).as_object();
      pending.emplace_back(&child, &fill(child, object));
    }
  }
  return root;
}

}  // namespace process_info
