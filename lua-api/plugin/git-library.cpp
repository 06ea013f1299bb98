// libgit2 on first use.

#include "lua-api/plugin/git-library.h"

namespace lua_api::plugin {
namespace {

// Binds libgit2 through one shared lazy table, whose load callback runs git_libgit2_init before
// the callers of git_library use it.
constinit lazy_library::LazyTable<GitLibrary> library{
    TONDREL_LIBGIT2_SONAME, "Lua plugins (corvane.plugin)",
    [](const GitLibrary& git) { (void)git.git_libgit2_init(); }};

}  // namespace

errors::Result<const GitLibrary*> git_library() { return library.get(); }

}  // namespace lua_api::plugin
