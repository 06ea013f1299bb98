#include "ssh-config/host-options.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <vector>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh-config/log-targets.h"
#include "ssh-config/ssh-config.h"  // DefaultFileSources
#include "startup-env/environment.h"
#include "utf8/validate.h"

// Last: OpenSSL's names are calls through its lazily opened table from here.
#include "lazy-openssl/openssl-calls.h"

namespace ssh_config {

namespace {

// The tokens each option takes; every other option is left as stored.
constexpr std::string_view kPathTokens = "CdhiLlnpru";
constexpr std::string_view kLocalCommandTokens = "CdhikLlnprTu";
constexpr std::string_view kProxyCommandTokens = "hnpr";

std::string_view tokens_for_option(std::string_view name) {
  if (name == "hostname") return "h";
  if (name == "localcommand") return kLocalCommandTokens;
  if (name == "proxycommand") return kProxyCommandTokens;
  for (std::string_view path_option : {"controlpath", "identityfile", "localforward", "identityagent",
                                       "remotecommand", "remoteforward", "certificatefile",
                                       "userknownhostsfile"}) {
    if (name == path_option) return kPathTokens;
  }
  return {};
}

constexpr std::array kEnvironmentOptions{"certificatefile", "controlpath",   "identityagent",
                                         "identityfile",    "localforward",  "remoteforward",
                                         "userknownhostsfile"};

struct Tokens {
  std::string_view hostname, host, user, port;
  const HostOptionSources* sources = nullptr;
};

std::string short_hostname(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

std::string hex_sha256(std::string_view text) {
  if (auto loaded = lazy_openssl::load_openssl(); !loaded) return {};
  unsigned char digest[32] = {};
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  std::string out;
  for (unsigned char byte : digest) out += fmt::format("{:02x}", byte);
  return out;
}

std::string expand_tokens(std::string_view text, std::string_view allowed, const Tokens& tokens);

// The text of one token, none when it stays as written.
std::optional<std::string> token_text(char token, const Tokens& tokens, std::string_view allowed) {
  const HostOptionSources& sources = *tokens.sources;
  switch (token) {
    case 'h': return std::string(tokens.hostname);
    case 'n': return std::string(tokens.host);
    case 'r': return std::string(tokens.user);
    case 'p': return std::string(tokens.port);
    case 'u': return sources.local_user;
    case 'i': return sources.uid;
    case 'l': return sources.local_hostname;
    case 'L': return short_hostname(sources.local_hostname);
    case 'T': return std::string("NONE");
    case 'd':
      if (sources.home) return sources.home->string();
      return std::nullopt;
    case 'C': {
      // The connection's hash: local host, host, port and user (and the
      // jump host, %j, which is empty here).
      const std::string key = hex_sha256(expand_tokens("%l%h%p%r", allowed, tokens));
      if (key.empty()) return std::nullopt;
      return key;
    }
    default: return std::nullopt;
  }
}

std::string expand_tokens(std::string_view text, std::string_view allowed, const Tokens& tokens) {
  std::string out;
  bool warned = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char token = text[++i];
    if (token == '%') {
      out += '%';
      continue;
    }
    std::optional<std::string> replaced;
    if (allowed.find(token) != std::string_view::npos) {
      if (token == 'k') {
        if (!warned) {
          logging::warn(kHostOptionsLogTarget, "Unsupported token %k when evaluating `{}`", text);
          warned = true;
        }
      } else {
        replaced = token_text(token, tokens, allowed);
      }
    }
    if (replaced) {
      out += *replaced;
    } else {
      out += '%';
      out += token;
    }
  }
  return out;
}

bool name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9'); }

// `${NAME}` with a name of two or more characters becomes the variable's
// value; an unset variable, a shorter name and an unclosed reference stay.
std::string expand_environment(std::string_view text, const HostOptionSources& sources) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, 2) == "${" && i + 2 < text.size() && name_start(text[i + 2])) {
      std::size_t end = i + 3;
      while (end < text.size() && name_char(text[end])) ++end;
      if (end < text.size() && text[end] == '}' && end - (i + 2) >= 2) {
        const std::string name(text.substr(i + 2, end - i - 2));
        if (auto value = sources.environment ? sources.environment(name) : std::nullopt) {
          out += *value;
          i = end + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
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
  for (const char* name : {"USER", "USERNAME"}) {
    if (auto user = startup_env::env_get(name); user && utf8::is_valid(*user)) return *user;
  }
  // Started without either (cron, a service): the account, as ssh does.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name && utf8::is_valid(found->pw_name)) {
    return found->pw_name;
  }
  return "unknown-user";
}

HostOptionSources HostOptionSources::from_process() {
  HostOptionSources out;
  out.home = DefaultFileSources::from_process().home;
  out.local_user = local_user_name();
  if (utsname names{}; ::uname(&names) == 0) out.local_hostname = utf8::replace_invalid(names.nodename);
  out.uid = std::to_string(::getuid());
  out.environment = [](const std::string& name) { return startup_env::env_get(name); };
  return out;
}

void resolve_host_options(std::string_view host, std::map<std::string, std::string>& options,
                          const HostOptionSources& sources) {
  auto hostname = options.find("hostname");
  if (hostname == options.end()) {
    options.emplace("hostname", std::string(host));
  } else {
    hostname->second = expand_tokens(hostname->second, "h", Tokens{host, host, {}, {}, &sources});
  }
  auto user = options.find("user");
  auto port = options.find("port");
  // %r is the user the connection logs in as.
  const Tokens tokens{options.at("hostname"), host,
                      user == options.end() ? std::string_view(sources.local_user) : user->second,
                      port == options.end() ? std::string_view("22") : port->second, &sources};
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
    if (name == "hostname") continue;
    if (auto allowed = tokens_for_option(name); !allowed.empty()) value = expand_tokens(value, allowed, tokens);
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
    // An empty value names no agent.
    if (auto agent = sources.environment("SSH_AUTH_SOCK"); agent && !agent->empty()) {
      options.try_emplace("identityagent", *agent);
    }
  }
}

}  // namespace ssh_config
