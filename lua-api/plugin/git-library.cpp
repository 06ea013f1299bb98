// libgit2 on first use.

#include "lua-api/plugin/git-library.h"

namespace lua_api::plugin {
namespace {

constinit lazy_library::LazyTable<GitLibrary> library{TONDREL_LIBGIT2_SONAME,
                                                      "Lua plugins (corvane.plugin)"};

}  // namespace

errors::Result<const GitLibrary*> git_library() {
  auto git = library.get();
  if (!git) return git;
  static const int initialised = (*git)->git_libgit2_init();
  (void)initialised;
  return git;
}

}  // namespace lua_api::plugin
