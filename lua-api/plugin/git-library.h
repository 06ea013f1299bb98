#pragma once

// libgit2, loaded the first time a plugin is cloned, listed or updated:
// every other run of the programs starts without it and the libraries it
// pulls in (TLS, SSH, Kerberos). The functions the plugins call, bound
// together; the library is initialised once when it is loaded.
//
//   auto git = git_library();
//   if (!git) return std::unexpected(git.error());  // "cannot load libgit2.so.1.5, ..."
//   (*git)->git_repository_open(&repo, path);

#include <git2.h>

#include "errors/error.h"
#include "lazy-library/lazy-library.h"

namespace lua_api::plugin {

#define TONDREL_GIT_FUNCTIONS(X)                                                                \
  X(git_libgit2_init) X(git_error_last) X(git_clone) X(git_repository_open)                     \
  X(git_repository_free) X(git_repository_index) X(git_repository_fetchhead_foreach)           \
  X(git_remote_list) X(git_remote_lookup) X(git_remote_free) X(git_remote_url)                 \
  X(git_remote_connect) X(git_remote_default_branch) X(git_remote_disconnect)                  \
  X(git_remote_fetch) X(git_strarray_dispose) X(git_buf_dispose) X(git_oid_tostr)              \
  X(git_reference_name_to_id) X(git_reference_lookup) X(git_reference_set_target)              \
  X(git_reference_free) X(git_commit_lookup) X(git_commit_tree) X(git_commit_free)             \
  X(git_tree_free) X(git_checkout_tree) X(git_annotated_commit_lookup)                         \
  X(git_annotated_commit_free) X(git_merge_analysis) X(git_merge) X(git_index_has_conflicts)   \
  X(git_index_free)
LAZY_LIBRARY_TABLE(GitLibrary, TONDREL_GIT_FUNCTIONS);

// The bound and initialised library, or why it cannot be loaded (the
// same error on every call).
errors::Result<const GitLibrary*> git_library();

}  // namespace lua_api::plugin
