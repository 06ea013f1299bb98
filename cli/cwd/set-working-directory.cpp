// Building and writing the working-directory announcement.

#include "cli/cwd/set-working-directory.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "url/host.h"
#include "url/percent-encode.h"
#include "utf8/validate.h"

namespace cli {
namespace {

bool encoded_in_path(unsigned char byte) {
  return url::is_escaped(url::EncodeSet::Path, byte) || byte == '%' || byte == '/' || byte == '\\';
}

void append_component(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (encoded_in_path(byte)) {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
}

errors::Result<std::string> system_host_name() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name) != 0) return std::unexpected(errors::system_error("gethostname", errno));
  name[HOST_NAME_MAX] = 0;
  return std::string(name);
}

}  // namespace

errors::Result<std::string> working_directory_url(const std::filesystem::path& directory,
                                                  std::string_view host) {
  if (!directory.is_absolute()) {
    return errors::failf("cwd {} is not an absolute path", utf8::replace_invalid(directory.string()));
  }
  auto parsed = url::parse_host(host, false);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  std::string out = "file://" + parsed->text;
  bool any = false;
  for (const auto& component : directory.relative_path()) {
    const std::string name = component.string();
    if (name.empty() || name == ".") continue;
    out.push_back('/');
    append_component(out, name);
    any = true;
  }
  if (!any || out.back() != '/') out.push_back('/');
  return out;
}

errors::Result<std::string> working_directory_announcement(const SetCwdCommand& command) {
  std::error_code error;
  std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) return errors::fail(error.message());
  if (command.cwd) directory = directory / std::filesystem::path(*command.cwd);

  std::string host;
  if (command.host) {
    host = *command.host;
  } else {
    auto name = system_host_name();
    if (!name) return std::unexpected(std::move(name.error()));
    host = std::move(*name);
  }
  if (!utf8::is_valid(host)) host = "localhost";

  auto url = working_directory_url(directory, host);
  if (!url) return std::unexpected(std::move(url.error()));
  const std::string escape = "\x1b]7;" + *url + "\x1b\\";
  const TmuxPassthru::Mode mode = command.tmux_passthru.value_or(TmuxPassthru::Mode::Detect);
  if (TmuxPassthru::wraps(mode)) return TmuxPassthru::wrap(escape) + escape;
  return escape;
}

errors::Result<void> run_set_working_directory(const SetCwdCommand& command) {
  auto bytes = working_directory_announcement(command);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (std::fwrite(bytes->data(), 1, bytes->size(), stdout) != bytes->size() ||
      std::fflush(stdout) != 0) {
    return std::unexpected(errors::system_error("writing to stdout", errno));
  }
  return {};
}

}  // namespace cli
