#pragma once

// The git work of the plugins, over libgit2: cloning a repository, reading
// the URL of its first remote, and bringing its checked-out branch up to
// the remote's default branch (a fast-forward, or a merge into the working
// tree). Failures carry the step as context and libgit2's message as cause
// ("fetch: failed to resolve path ..."). Certificate and host-key checks
// are libgit2's own; no credentials are offered.

#include <filesystem>
#include <string>

#include "errors/error.h"

namespace lua_api::plugin {

// Whether `url` names one of the transports plugins may use: https, ssh
// (ssh://, git+ssh://, ssh+git:// or the scp-like user@host:path), file://
// or a local path. Anything else (http, git, ...) is refused.
bool is_allowed_plugin_url(std::string_view url);

// Clones `url` into the existing, empty directory `dir` (full history, the
// remote's default branch checked out); returns the checked-out commit id.
errors::Result<std::string> clone_repository(const std::string& url, const std::filesystem::path& dir);

// The URL of the repository's first remote (the first name in its list
// that is UTF-8). "no remotes!?" when it has none; an empty text when that
// remote has no URL that is UTF-8.
errors::Result<std::string> first_remote_url(const std::filesystem::path& dir);

// What an update did.
enum class UpdateResult { UpToDate, FastForward, Merged };

struct Update {
  UpdateResult result;
  std::string commit;  // HEAD's commit id afterwards
};

// Fetches the default branch of the first remote and fast-forwards to it
// (a safe checkout: local changes that the new commit would overwrite fail
// the update with "local changes" and move nothing) or merges it into the
// working tree and index (conflicts fail with "merge conflicts", the tree
// left as the merge left it). `component` names the repository in the
// debug records.
errors::Result<Update> update_repository(const std::filesystem::path& dir, const std::string& component);

}  // namespace lua_api::plugin
