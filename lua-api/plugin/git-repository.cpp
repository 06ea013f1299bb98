// libgit2 behind small owners: every object is freed on every path, and
// each failing call becomes an error with the step's name as context.

#include "lua-api/plugin/git-repository.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "logging/log.h"
#include "lua-api/log-targets.h"
#include "lua-api/plugin/git-library.h"
#include "utf8/validate.h"

namespace lua_api::plugin {

namespace {

// The loaded library: only after a public entry has loaded it.
const GitLibrary& git() { return **git_library(); }

// Clones plugin repositories, reads their remote's URL and brings them up to date through
// libgit2's function table. Each public operation that calls libgit2 loads the library first,
// directly or in open_repository, because git() dereferences the result unchecked. Objects pass
// into GitPtr owners once the call that made them has succeeded, and are freed in reverse order, a
// remote before its repository. An update goes from the remote's default branch through fetch and
// merge analysis to a fast forward or a merge, then reports HEAD.
template <class T, auto Free>
struct GitFree {
  // The free function is named by its member in the table, since it is bound when the library
  // loads. unique_ptr does not call this for a null pointer.
  void operator()(T* p) const { (git().*Free)(p); }
};
template <class T, auto Free>
using GitPtr = std::unique_ptr<T, GitFree<T, Free>>;

using Repository = GitPtr<git_repository, &GitLibrary::git_repository_free>;
using Remote = GitPtr<git_remote, &GitLibrary::git_remote_free>;
using Reference = GitPtr<git_reference, &GitLibrary::git_reference_free>;
using AnnotatedCommit = GitPtr<git_annotated_commit, &GitLibrary::git_annotated_commit_free>;
using Commit = GitPtr<git_commit, &GitLibrary::git_commit_free>;
using Tree = GitPtr<git_tree, &GitLibrary::git_tree_free>;
using Index = GitPtr<git_index, &GitLibrary::git_index_free>;

errors::Result<void> load_library() {
  auto loaded = git_library();
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return {};
}

// Returns a copy, because libgit2 keeps the message only until a later call replaces it. Call this
// right after the failure, before any cleanup.
std::string last_message() {
  const git_error* error = git().git_error_last();
  return error != nullptr && error->message != nullptr ? error->message : "unknown libgit2 error";
}

// The failure of a libgit2 call that returned `rc`, with the step as context.
errors::Error git_failure(std::string_view step) {
  errors::Error error(last_message());
  if (!step.empty()) error.add_context(std::string(step));
  return error;
}

// Also the point where first_remote_url and update_repository load the library, so it has to come
// before their other calls.
errors::Result<Repository> open_repository(const std::filesystem::path& dir) {
  if (auto loaded = load_library(); !loaded) return std::unexpected(std::move(loaded.error()));
  git_repository* repo = nullptr;
  if (git().git_repository_open(&repo, dir.c_str()) != 0) return std::unexpected(git_failure(""));
  return Repository(repo);
}

// Takes the first remote, in the order libgit2 lists them, whose name is valid UTF-8; other names
// are passed over.
errors::Result<Remote> first_remote(git_repository* repo) {
  git_strarray names{};
  if (git().git_remote_list(&names, repo) != 0) return std::unexpected(git_failure(""));
  std::optional<std::string> first;
  for (std::size_t i = 0; i < names.count && !first; ++i) {
    if (utf8::is_valid(names.strings[i])) first = names.strings[i];
  }
  // The chosen name is already copied into first, so the list can be freed before the lookup and
  // on the path without a remote.
  git().git_strarray_dispose(&names);
  if (!first) return errors::fail("no remotes!?");
  git_remote* remote = nullptr;
  if (git().git_remote_lookup(&remote, repo, first->c_str()) != 0) return std::unexpected(git_failure(""));
  return Remote(remote);
}

std::string oid_text(const git_oid& oid) {
  // Room for the full hex id and its terminating zero.
  char text[GIT_OID_HEXSZ + 1] = {};
  git().git_oid_tostr(text, sizeof text, &oid);
  return text;
}

// Follows HEAD through its branch to a commit id. In a repository without commits that branch does
// not exist yet, so this fails, also straight after a clone.
errors::Result<std::string> head_commit(git_repository* repo) {
  git_oid oid{};
  if (git().git_reference_name_to_id(&oid, repo, "HEAD") != 0) return std::unexpected(git_failure("HEAD"));
  return oid_text(oid);
}

// Filled by record_merge_head through the payload pointer. found tells a walk that met no merge
// entry from one that did.
struct MergeHead {
  std::string ref_name;
  git_oid oid{};
  bool found = false;
};

// Entries marked for merge, in file order, until the first that is not.
int record_merge_head(const char* ref_name, const char*, const git_oid* oid, unsigned int is_merge,
                      void* payload) {
  // A nonzero return ends the walk, and libgit2 hands the value back to update_repository, which
  // accepts 1 for that reason.
  if (!is_merge) return 1;
  auto* head = static_cast<MergeHead*>(payload);
  // Copied because the name belongs to libgit2 during the callback. A later merge entry overwrites
  // an earlier one, so the last before the stop is kept.
  head->ref_name = ref_name;
  head->oid = *oid;
  head->found = true;
  return 0;
}

errors::Result<std::string> default_branch(git_remote* remote) {
  // libgit2 can name the default branch only after connecting to the remote.
  if (git().git_remote_connect(remote, GIT_DIRECTION_FETCH, nullptr, nullptr, nullptr) != 0) {
    return std::unexpected(git_failure("connect"));
  }
  git_buf name{};
  const int rc = git().git_remote_default_branch(&name, remote);
  std::optional<errors::Error> failure;
  std::string branch;
  if (rc != 0) {
    // The message is taken now, since the dispose and disconnect calls below could replace it.
    // Both run whether or not the branch was found.
    failure = git_failure("get default branch");
  } else {
    // Copied by length before the buffer is freed; a name that is not UTF-8 becomes a failure.
    branch.assign(name.ptr, name.size);
    if (!utf8::is_valid(branch)) failure = errors::Error("default branch is not utf8");
  }
  git().git_buf_dispose(&name);
  git().git_remote_disconnect(remote);
  if (failure) return std::unexpected(std::move(*failure));
  return branch;
}

// A safe checkout of `oid`'s tree (baseline: the current HEAD), then the
// branch moved to it. A conflict with local changes moves nothing.
errors::Result<void> fast_forward(git_repository* repo, const std::string& ref_name, const git_oid& oid) {
  git_reference* found = nullptr;
  if (git().git_reference_lookup(&found, repo, ref_name.c_str()) != 0) {
    return std::unexpected(git_failure("find_reference"));
  }
  Reference ref(found);
  git_commit* commit_ptr = nullptr;
  if (git().git_commit_lookup(&commit_ptr, repo, &oid) != 0) return std::unexpected(git_failure("checkout_head"));
  Commit commit(commit_ptr);
  git_tree* tree_ptr = nullptr;
  if (git().git_commit_tree(&tree_ptr, commit.get()) != 0) return std::unexpected(git_failure("checkout_head"));
  Tree tree(tree_ptr);
  git_checkout_options options = GIT_CHECKOUT_OPTIONS_INIT;
  // The safe strategy refuses to overwrite files changed locally and reports GIT_ECONFLICT
  // instead.
  options.checkout_strategy = GIT_CHECKOUT_SAFE;
  // The files are updated while HEAD still names the old commit. Were its branch moved first, the
  // old files would be compared with the new commit and look like local changes.
  const int rc = git().git_checkout_tree(repo, reinterpret_cast<const git_object*>(tree.get()), &options);
  if (rc == GIT_ECONFLICT) return errors::fail("local changes");
  if (rc != 0) return std::unexpected(git_failure("checkout_head"));
  git_reference* moved = nullptr;
  // libgit2 does not alter ref but returns a new reference, so there are two to free: moved by
  // hand below and ref by its owner. The text is the reflog entry.
  if (git().git_reference_set_target(&moved, ref.get(), &oid, "fast forward") != 0) {
    return std::unexpected(git_failure("set_target"));
  }
  git().git_reference_free(moved);
  return {};
}

errors::Result<void> merge(git_repository* repo, git_annotated_commit* theirs) {
  git_checkout_options checkout = GIT_CHECKOUT_OPTIONS_INIT;
  checkout.checkout_strategy = GIT_CHECKOUT_SAFE;
  const git_annotated_commit* heads[] = {theirs};
  if (git().git_merge(repo, heads, 1, nullptr, &checkout) != 0) return std::unexpected(git_failure("merge"));
  git_index* index_ptr = nullptr;
  if (git().git_repository_index(&index_ptr, repo) != 0) return std::unexpected(git_failure("merge"));
  Index index(index_ptr);
  // git_merge succeeds even when the two sides conflict and records the conflicts in the index, so
  // its return code alone is not enough.
  if (git().git_index_has_conflicts(index.get())) return errors::fail("merge conflicts");
  return {};
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

bool is_allowed_plugin_url(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end != std::string_view::npos) {
    const std::string scheme = lower(url.substr(0, scheme_end));
    return scheme == "https" || scheme == "ssh" || scheme == "git+ssh" || scheme == "ssh+git" ||
           scheme == "file";
  }
  // No scheme: an scp-like address (host:path, the colon before any slash)
  // or a local path. libgit2 reads nothing else without a scheme.
  return true;
}

errors::Result<std::string> clone_repository(const std::string& url, const std::filesystem::path& dir) {
  if (auto loaded = load_library(); !loaded) return std::unexpected(std::move(loaded.error()));
  git_repository* repo = nullptr;
  // Null options mean libgit2's defaults. On failure there is no repository to own.
  if (git().git_clone(&repo, url.c_str(), dir.c_str(), nullptr) != 0) return std::unexpected(git_failure(""));
  Repository owned(repo);
  return head_commit(owned.get());
}

errors::Result<std::string> first_remote_url(const std::filesystem::path& dir) {
  auto repo = open_repository(dir);
  if (!repo) return std::unexpected(std::move(repo.error()));
  auto remote = first_remote(repo->get());
  if (!remote) return std::unexpected(std::move(remote.error()));
  // The URL belongs to the remote, so it is copied into the result before the remote is freed on
  // return.
  const char* url = git().git_remote_url(remote->get());
  // A missing or non-UTF-8 URL is a success with an empty string, not an error.
  if (url == nullptr || !utf8::is_valid(url)) return std::string();
  return std::string(url);
}

errors::Result<Update> update_repository(const std::filesystem::path& dir, const std::string& component) {
  auto repo = open_repository(dir);
  if (!repo) return std::unexpected(std::move(repo.error()));
  auto remote = first_remote(repo->get());
  if (!remote) return std::unexpected(std::move(remote.error()));
  auto branch = default_branch(remote->get());
  if (!branch) return std::unexpected(std::move(branch.error()));

  // git_strarray wants a mutable char pointer, hence data(). It points into branch, which must
  // stay alive and unchanged until the fetch ends.
  char* refspec = branch->data();
  const git_strarray refspecs{&refspec, 1};
  if (git().git_remote_fetch(remote->get(), &refspecs, nullptr, nullptr) != 0) {
    return std::unexpected(git_failure("fetch"));
  }
  // The fetch above writes the entries this walk reads, so the order cannot change.
  MergeHead head;
  const int walked = git().git_repository_fetchhead_foreach(repo->get(), record_merge_head, &head);
  // 0 means the walk reached the end and 1 that record_merge_head stopped it; any other value is a
  // libgit2 error.
  if (walked != 0 && walked != 1) return std::unexpected(git_failure("fetchhead_foreach"));
  if (!head.found) return errors::fail("No merge info!?");

  git_annotated_commit* theirs_ptr = nullptr;
  if (git().git_annotated_commit_lookup(&theirs_ptr, repo->get(), &head.oid) != 0) {
    return std::unexpected(git_failure("find_annotated_commit"));
  }
  AnnotatedCommit theirs(theirs_ptr);
  git_merge_analysis_t analysis{};
  git_merge_preference_t preference{};
  const git_annotated_commit* heads[] = {theirs.get()};
  if (git().git_merge_analysis(&analysis, &preference, repo->get(), heads, 1) != 0) {
    return std::unexpected(git_failure("merge_analysis"));
  }

  UpdateResult result;
  // The analysis is a set of flags, and libgit2 sets the normal-merge flag together with the
  // fast-forward one. Fast forward must therefore be tested before falling back to a merge.
  if (analysis & GIT_MERGE_ANALYSIS_UP_TO_DATE) {
    logging::debug(kPluginLogTarget, "{} is up to date!", component);
    result = UpdateResult::UpToDate;
  } else if (analysis & GIT_MERGE_ANALYSIS_FASTFORWARD) {
    logging::debug(kPluginLogTarget, "{} can fast forward!", component);
    // ref_name is the branch's name on the remote, such as "refs/heads/main"; fast_forward looks
    // up the same name locally.
    if (auto moved = fast_forward(repo->get(), head.ref_name, head.oid); !moved) {
      return std::unexpected(std::move(moved.error()));
    }
    result = UpdateResult::FastForward;
  } else {
    logging::debug(kPluginLogTarget, "{} will merge", component);
    if (auto merged = merge(repo->get(), theirs.get()); !merged) return std::unexpected(std::move(merged.error()));
    result = UpdateResult::Merged;
  }
  // Read after the change, so a fast forward reports the commit it moved to.
  auto commit = head_commit(repo->get());
  if (!commit) return std::unexpected(std::move(commit.error()));
  return Update{result, std::move(*commit)};
}

}  // namespace lua_api::plugin

