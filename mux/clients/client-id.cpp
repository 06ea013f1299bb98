// The identity of this process as a multiplexer client.

#include "mux/clients/client-id.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "mux/options/mux-options.h"
#include "utf8/validate.h"
#include "startup-env/environment.h"

namespace mux {
namespace {

// Puts together one client identity from the system, the environment and the options. make_new
// asks each helper in turn, and a lookup that fails ends in a fallback text or an empty optional,
// so the caller still gets an identity. Two values are shared by the whole process: this counter,
// atomic so that concurrent callers get different ids, and the epoch, which is fixed at its first
// use.
std::atomic<std::uint64_t> next_client_id{0};

std::string host_name() {
  char buffer[256] = {};
  // The last byte is kept back from gethostname, so a name cut off at 255 bytes still ends in a
  // zero.
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return "localhost";
  return utf8::replace_invalid(std::string_view(buffer));
}

std::uint64_t process_epoch() {
  static const std::uint64_t epoch = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count());
  return epoch;
}

}  // namespace

std::optional<std::string> resolve_ssh_auth_sock() {
  if (auto configured = current_options().default_ssh_auth_sock) return configured;
  std::optional<std::string> sock = startup_env::env_get("SSH_AUTH_SOCK");
  if (!sock || !utf8::is_valid(*sock)) return std::nullopt;
  return sock;
}

namespace {

// $USER, else the account's name; "somebody" only when neither exists.
std::string user_name() {
  if (auto user = startup_env::env_get("USER"); user && !user->empty()) return *user;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_name != nullptr) {
    // pw_name points into buffer; the conversion to std::string copies it before buffer goes.
    return found->pw_name;
  }
  return "somebody";
}

}  // namespace

ClientId ClientId::make_new() {
  ClientId id;
  id.hostname = host_name();
  id.username = user_name();
  id.pid = static_cast<std::uint32_t>(::getpid());
  id.epoch = process_epoch();
  id.id = next_client_id.fetch_add(1);
  id.ssh_auth_sock = resolve_ssh_auth_sock();
  return id;
}

}  // namespace mux
