// The hand-off decision and the meaning of its outcome.

#include "mux-server-sessions/gui-socket/publish-decision.h"

#include "codec/payload/wire.h"
#include "logging/log.h"
#include "mux-server-sessions/gui-socket/gui-sock-symlink.h"
#include "mux-server-sessions/log-targets.h"

namespace mux_server_sessions {

// Decides whether a starting GUI tries a running one first and whether it publishes its own link,
// then turns the result of that try into what the start does next. decide_publish produces the
// Publish value, and offer_outcome reads it back together with the caller's offer result.
std::string Publish::debug_string() const {
  switch (kind) {
    case Kind::TryPathOrPublish:
      return fmt::format("TryPathOrPublish({:?})", path.string());
    case Kind::NoConnectNoPublish:
      return "NoConnectNoPublish";
    case Kind::NoConnectButPublish:
      return "NoConnectButPublish";
  }
  return {};
}

Publish decide_publish(const PublishInputs& inputs) {
  Publish mode;
  // An unset option counts as "local": a registry default of "local" passes on to the next rule,
  // while "work" stops here.
  if (inputs.default_domain_name != inputs.configured_default_domain.value_or("local")) {
    mode.kind = Publish::Kind::NoConnectNoPublish;
  } else if (inputs.has_position || inputs.always_new_process) {
    mode.kind = Publish::Kind::NoConnectNoPublish;
  } else if (inputs.config_overridden) {
    logging::trace(kGuiLogTarget, "skip existing gui: config is different");
    mode.kind = Publish::Kind::NoConnectNoPublish;
  } else if (auto target = read_gui_sock_symlink(inputs.window_class, inputs.runtime_dir)) {
    // The link only shows that a GUI once published it. Whether one still answers is learnt from
    // the offer, and publishing remains the fallback.
    mode.kind = Publish::Kind::TryPathOrPublish;
    mode.path = std::move(*target);
  } else {
    mode.kind = Publish::Kind::NoConnectButPublish;
  }
  logging::trace(kGuiLogTarget, "{}", mode.debug_string());
  return mode;
}

StartOutcome offer_outcome(const Publish& mode, const errors::Result<codec::SpawnResponse>& offer) {
  if (offer) {
    logging::info(kGuiLogTarget,
                  "Spawned your command via the existing GUI instance. Use tondrel-tty start "
                  "--always-new-process if you do not want this behavior. Result={}",
                  codec::to_text(*offer));
    // The running GUI keeps its link, so this process must not publish over it.
    return {true, false};
  }
  logging::trace(kGuiLogTarget, "while attempting to ask existing instance to spawn: {}",
                 offer.error().to_string());
  // For TryPathOrPublish this gives {false, true}: start here and take over the link.
  return {false, mode.should_publish()};
}

}  // namespace mux_server_sessions
