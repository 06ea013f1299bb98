#include "ssh-config/host-options.h"

#include <stdlib.h>

#include <array>

#include <fmt/format.h>

#include "ssh-config/ssh-config.h"  // DefaultFileSources

namespace ssh_config {

namespace {

constexpr std::array kTokenOptions{"certificatefile", "controlpath",   "identityagent",
                                   "identityfile",    "localcommand",  "localforward",
                                   "proxycommand",    "remotecommand", "remoteforward",
                                   "userknownhostsfile"};
constexpr std::array kEnvironmentOptions{"certificatefile", "controlpath",   "identityagent",
                                         "identityfile",    "localforward",  "remoteforward",
                                         "userknownhostsfile"};

struct Tokens {
  std::string_view hostname, host, user, port;
};

// Unknown tokens stay as written.
std::string expand_tokens(std::string_view text, const Tokens& tokens) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case '%': out += '%'; break;
      case 'h': out += tokens.hostname; break;
      case 'n': out += tokens.host; break;
      case 'r': out += tokens.user; break;
      case 'p': out += tokens.port; break;
      default:
        out += '%';
        out += text[i];
    }
  }
  return out;
}

// An unset variable expands to nothing; an unclosed reference stays.
std::string expand_environment(std::string_view text, const HostOptionSources& sources) {
  std::string out;
  while (!text.empty()) {
    std::size_t start = text.find("${");
    std::size_t end = start == std::string_view::npos ? start : text.find('}', start);
    if (end == std::string_view::npos) break;
    out += text.substr(0, start);
    std::string name(text.substr(start + 2, end - start - 2));
    if (sources.environment) {
      if (auto value = sources.environment(name)) out += *value;
    }
    text.remove_prefix(end + 1);
  }
  out += text;
  return out;
}

// A leading "~/" of each white-space separated word becomes the home
// directory; the separators stay as they were.
std::string expand_home(std::string_view text, const std::filesystem::path& home) {
  std::string out;
  bool word_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (word_start && c == '~' && i + 1 < text.size() && text[i + 1] == '/') {
      out += home.string();
    } else {
      out += c;
    }
    word_start = c == ' ' || c == '\t' || c == '\n';
  }
  return out;
}

// Whether `value` uses one of the tokens that stand for a name.
bool uses_name_token(std::string_view value) {
  return value.find("%h") != std::string_view::npos || value.find("%n") != std::string_view::npos ||
         value.find("%r") != std::string_view::npos;
}

template <std::size_t N>
bool listed(const std::array<const char*, N>& names, const std::string& name) {
  for (const char* listed_name : names) {
    if (name == listed_name) return true;
  }
  return false;
}

}  // namespace

bool allowed_in_proxy_command(std::string_view name) {
  if (name.starts_with('-')) return false;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         std::string_view("._-:@%+=,[]").find(c) != std::string_view::npos;
    if (!allowed) return false;
  }
  return true;
}

std::string local_user_name() {
  if (const char* user = ::getenv("USER"); user && *user) return user;
  if (const char* user = ::getenv("USERNAME"); user && *user) return user;
  return {};
}

HostOptionSources HostOptionSources::from_process() {
  HostOptionSources out;
  out.home = DefaultFileSources::from_process().home;
  out.local_user = local_user_name();
  out.environment = [](const std::string& name) -> std::optional<std::string> {
    if (const char* value = ::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
  };
  return out;
}

void resolve_host_options(std::string_view host, std::map<std::string, std::string>& options,
                          const HostOptionSources& sources) {
  auto hostname = options.find("hostname");
  if (hostname == options.end()) {
    options.emplace("hostname", std::string(host));
  } else {
    hostname->second = expand_tokens(hostname->second, Tokens{host, host, {}, {}});
  }
  auto user = options.find("user");
  auto port = options.find("port");
  // %r is the user the connection logs in as.
  const Tokens tokens{options.at("hostname"), host,
                      user == options.end() ? std::string_view(sources.local_user) : user->second,
                      port == options.end() ? std::string_view("22") : port->second};
  // The shell reads the ProxyCommand, so a name with shell syntax in it must
  // not reach it.
  if (auto proxy = options.find("proxycommand"); proxy != options.end() &&
                                                  uses_name_token(proxy->second) &&
                                                  !(allowed_in_proxy_command(tokens.hostname) &&
                                                    allowed_in_proxy_command(tokens.host) &&
                                                    allowed_in_proxy_command(tokens.user))) {
    options[std::string(kProxyCommandRefusedOption)] = std::string(kProxyCommandNameRefused);
  }
  for (auto& [name, value] : options) {
    if (listed(kTokenOptions, name)) value = expand_tokens(value, tokens);
    if (listed(kEnvironmentOptions, name)) {
      if (sources.home) value = expand_home(value, *sources.home);
      value = expand_environment(value, sources);
    }
  }

  options.try_emplace("port", "22");
  options.try_emplace("user", sources.local_user);
  if (sources.home) {
    const std::string home = sources.home->string();
    options.try_emplace("userknownhostsfile",
                        fmt::format("{0}/.ssh/known_hosts {0}/.ssh/known_hosts2", home));
    options.try_emplace("identityfile",
                        fmt::format("{0}/.ssh/id_dsa {0}/.ssh/id_ecdsa {0}/.ssh/id_ed25519 "
                                    "{0}/.ssh/id_rsa",
                                    home));
  }
  if (sources.environment) {
    if (auto agent = sources.environment("SSH_AUTH_SOCK")) options.try_emplace("identityagent", *agent);
  }
}

}  // namespace ssh_config
