// Writing a private file exclusively, and its Lua form.

#include "lua-api/tondrel/private-file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lua-support/lua-function.h"

namespace lua_api {

namespace {

errors::Error failure(const std::string& path, int errnum) {
  return errors::Error(path + ": " + std::strerror(errnum));
}

errors::Result<int> lua_write_private_file(lua_State* L) {
  auto path = lua_support::arg_text(L, 1);
  if (!path) return std::unexpected(path.error());
  auto text = lua_support::arg_text(L, 2);
  if (!text) return std::unexpected(text.error());
  if (auto written = write_private_file(*path, *text); !written) {
    const std::string reason = written.error().to_string();
    lua_pushnil(L);
    lua_pushlstring(L, reason.data(), reason.size());
    return 2;
  }
  lua_pushboolean(L, 1);
  return 1;
}

}  // namespace

errors::Result<void> write_private_file(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(failure(path, errno));
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int errnum = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(path.c_str());
      return std::unexpected(failure(path, errnum));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) {
    const int errnum = errno;
    ::unlink(path.c_str());
    return std::unexpected(failure(path, errnum));
  }
  return {};
}

void push_tondrel_files_module(lua_State* L) {
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, lua_support::lua_function<lua_write_private_file>);
  lua_setfield(L, -2, "write_private_file");
}

}  // namespace lua_api
