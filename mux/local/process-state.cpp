// Text forms of the process state and the youngest process of a tree.

#include "mux/local/process-state.h"

#include <fmt/format.h>

namespace mux {
namespace {

// Turns a process state into text and picks out the process of a tree that started last.
// youngest_process aims a pointer at the root, and walk_youngest re-aims it during the recursion.
// That pointer refers into the caller's tree, so the tree must stay unchanged until the result has
// been copied out.
void walk_youngest(const process_info::LocalProcessInfo& process,
                   const process_info::LocalProcessInfo*& youngest) {
  if (process.start_time >= youngest->start_time) youngest = &process;
  for (const auto& [pid, child] : process.children) walk_youngest(child, youngest);
}

}  // namespace

std::string debug_string(const ProcessState& state) {
  if (const auto* running = std::get_if<ProcessRunning>(&state)) {
    const std::string pid = running->pid ? fmt::format("Some({})", *running->pid) : "None";
    return fmt::format("Running {{ pid: {}, killed: {} }}", pid, running->killed);
  }
  if (const auto* pending = std::get_if<ProcessDeadPendingClose>(&state)) {
    return fmt::format("DeadPendingClose {{ killed: {} }}", pending->killed);
  }
  return "Dead";
}

process_info::LocalProcessInfo youngest_process(const process_info::LocalProcessInfo& root) {
  const process_info::LocalProcessInfo* youngest = &root;
  walk_youngest(root, youngest);
  // The tree is const, so the node is copied with its whole subtree before the children are
  // dropped.
  process_info::LocalProcessInfo copy = *youngest;
  copy.children.clear();
  return copy;
}

}  // namespace mux
