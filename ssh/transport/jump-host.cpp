// Reaching a host through the jump hosts of ProxyJump.

#include "ssh/transport/jump-host.h"

#include <charconv>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh-config/ssh-config.h"
#include "ssh/log-targets.h"
#include "ssh/session/session.h"

namespace ssh {

namespace {

// How many jump sessions may stand behind one another; a configuration
// whose jump host names a jump for itself would otherwise loop for ever.
constexpr int kMaxJumpDepth = 8;
// The depth travels in the options map, the one thing handed from a session to the jump session it
// starts.
constexpr std::string_view kJumpDepthOption = "corvane_ssh_jump_depth";

errors::Result<JumpHost> parse_one(std::string_view text, std::string_view whole) {
  auto bad = [&] { return errors::failf("bad ProxyJump host \"{}\" in \"{}\"", text, whole); };
  if (text.starts_with("ssh://")) text.remove_prefix(6);
  JumpHost out;
  // The last '@' divides user from host, so a user name may hold one itself: "a@b@inner" is user
  // "a@b" on host "inner".
  if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
    if (at == 0) return bad();
    out.user = std::string(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  std::string_view port_text;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return bad();
    out.host = std::string(text.substr(1, close - 1));
    std::string_view rest = text.substr(close + 1);
    // After the bracket only nothing or ":port" may follow; "[::1]22" and "[::1]:" are both
    // refused.
    if (!rest.empty()) {
      if (!rest.starts_with(':')) return bad();
      port_text = rest.substr(1);
      if (port_text.empty()) return bad();
    }
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    out.host = std::string(text.substr(0, colon));
    port_text = text.substr(colon + 1);
    if (port_text.empty()) return bad();
  } else {
    out.host = std::string(text);
  }
  // An IPv6 address without brackets does not get through: "::1" is cut at its first colon and
  // leaves an empty host here, while "fe80::1" leaves ":1" as the port, which fails to parse
  // below.
  if (out.host.empty() || out.host.starts_with('-')) return bad();
  if (!port_text.empty()) {
    std::uint16_t port = 0;
    auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // The whole text must be a number from 1 to 65535. "70000" does not fit the 16-bit type and
    // sets ec, "22x" stops before the end, and 0 is refused by itself.
    if (ec != std::errc() || end != port_text.data() + port_text.size() || port == 0) return bad();
    out.port = port;
  }
  return out;
}

// Writes a host so that parse_one reads the same one back, which jump_options needs for the list
// it builds. A host with a colon gets its brackets again: "::1" with port 22 becomes "[::1]:22".
std::string spec_text(const JumpHost& jump) {
  std::string out = jump.user ? *jump.user + "@" : std::string();
  out += jump.host.find(':') != std::string::npos ? "[" + jump.host + "]" : jump.host;
  if (jump.port) out += ":" + std::to_string(*jump.port);
  return out;
}

// A missing option means 0, the session the user asked for. Text that is no number also leaves 0.
int jump_depth(const std::map<std::string, std::string>& config) {
  auto found = config.find(std::string(kJumpDepthOption));
  if (found == config.end()) return 0;
  int depth = 0;
  std::from_chars(found->second.data(), found->second.data() + found->second.size(), depth);
  return depth;
}

// The options of the last jump host: as ssh_config gives them for its
// name, with the user and port of the list, and the hosts before it as its
// own jumps.
std::map<std::string, std::string> jump_options(const std::map<std::string, std::string>& config,
                                                const std::vector<JumpHost>& jumps) {
  const JumpHost& last = jumps.back();
  ssh_config::SshConfig files;
  files.add_default_config_files();
  // The user and port of the list are set after this, so they win over those of the files.
  std::map<std::string, std::string> out = files.for_host(last.host);
  if (last.user) out["user"] = *last.user;
  if (last.port) out["port"] = std::to_string(*last.port);
  // With jumps a, b and c, c is the host reached here and its "proxyjump" becomes "a,b", replacing
  // one from the files. With a single jump the files' own "proxyjump" stays in force, which is how
  // a chain can grow beyond the list and why the depth is counted.
  if (jumps.size() > 1) {
    std::string before;
    for (std::size_t i = 0; i + 1 < jumps.size(); ++i) {
      before += (before.empty() ? "" : ",") + spec_text(jumps[i]);
    }
    out["proxyjump"] = before;
    out.erase("proxycommand");
  }
  // These two come from the session being opened, so that the jump runs on the same back end with
  // the same verbosity.
  for (const char* name : {"corvane_ssh_backend", "corvane_ssh_verbose"}) {
    if (auto found = config.find(name); found != config.end()) out[name] = found->second;
  }
  out[std::string(kJumpDepthOption)] = std::to_string(jump_depth(config) + 1);
  return out;
}

// Passes the jump session's events on until it is authenticated.
errors::Result<void> relay_until_authenticated(BoundedReceiver<SessionEvent>& jump_events,
                                               const BoundedSender<SessionEvent>& events) {
  for (;;) {
    auto next = jump_events.recv();
    if (!next) return errors::fail("the connection ended before authentication");
    // This event is swallowed: passed on, it would tell the receiver that the target had
    // authenticated, when only the jump host has.
    if (std::holds_alternative<Authenticated>(*next)) return {};
    if (auto* error = std::get_if<SessionError>(&*next)) return errors::fail(error->message);
    if (auto sent = events.try_send(std::move(*next)); !sent) {
      return std::unexpected(std::move(sent.error()).add_context("passing on the jump host's question"));
    }
  }
}

errors::Result<Transport> connect_through_jump(const std::map<std::string, std::string>& config,
                                               const std::vector<JumpHost>& jumps,
                                               const std::string& host, std::uint16_t port,
                                               const BoundedSender<SessionEvent>& events) {
  // Checked before anything is connected. Depths 0 to 7 may start a further jump, so at most 8
  // jump sessions stand in a row.
  if (jump_depth(config) >= kMaxJumpDepth) {
    return errors::failf("more than {} jump hosts in a row: does a jump host name a jump for itself?",
                         kMaxJumpDepth);
  }
  auto connected = Session::connect(jump_options(config, jumps));
  if (!connected) return std::unexpected(std::move(connected.error()));
  auto& [session, jump_events] = *connected;
  // The channel to the target can only be opened on an authenticated session, so this waits for
  // the user's answers if there are questions.
  if (auto relayed = relay_until_authenticated(jump_events, events); !relayed) return std::unexpected(relayed.error());
  logging::debug(kSessionLogTarget, "through jump host {} to {}:{}", spec_text(jumps.back()), host, port);
  auto socket = session.open_direct_tcpip(host, port);
  if (!socket) return std::unexpected(std::move(socket.error()));
  // The jump session moves into the transport because the socket is a channel of it and has to be
  // outlived by it.
  return Transport{std::move(*socket), std::nullopt, std::move(session), nullptr};
}

}  // namespace

errors::Result<std::vector<JumpHost>> parse_proxy_jump(std::string_view value) {
  std::vector<JumpHost> out;
  if (value == "none") return out;
  const std::string_view whole = value;
  // Each turn takes the text up to the next comma. Empty entries reach parse_one and fail there,
  // so "a,,b", "a," and an empty value are all errors.
  while (true) {
    const std::size_t comma = value.find(',');
    auto one = parse_one(value.substr(0, comma), whole);
    if (!one) return std::unexpected(std::move(one.error()));
    out.push_back(std::move(*one));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return out;
}

errors::Result<Transport> open_transport(const std::map<std::string, std::string>& config,
                                         const std::string& host, std::uint16_t port,
                                         bool verbose, const BoundedSender<SessionEvent>& events) {
  auto found = config.find("proxyjump");
  // "proxyjump" is looked at first, so it wins over a "proxycommand" in the same options, which
  // only connect_to_host reads.
  if (found == config.end()) return connect_to_host(config, host, port, verbose);
  auto jumps = parse_proxy_jump(found->second);
  if (!jumps) return std::unexpected(std::move(jumps.error()));
  // The value "none" parses to an empty list and leads to the same path as no option at all.
  if (jumps->empty()) return connect_to_host(config, host, port, verbose);
  auto through = connect_through_jump(config, *jumps, host, port, events);
  if (!through) {
    return std::unexpected(std::move(through.error())
                               .add_context(fmt::format("jump host {}", spec_text(jumps->back()))));
  }
  return through;
}

}  // namespace ssh
