#pragma once

// Whether a GUI start offers its spawn request to a running GUI and whether
// it publishes its own per-display link, and what the offer's outcome
// means for the start. The offer itself (the exchange with the running
// GUI) belongs to the multiplexer client.
//
//   Publish mode = decide_publish(inputs);
//   if (mode.kind == Publish::Kind::TryPathOrPublish) { ... offer at mode.path ... }
//   StartOutcome outcome = offer_outcome(mode, offer_result);
//   if (!outcome.handed_off) start the GUI, publishing when outcome.should_publish

#include <filesystem>
#include <optional>
#include <string>

#include "codec/payloads/spawn-payloads.h"
#include "errors/error.h"

namespace mux_server_sessions {

struct Publish {
  enum class Kind { TryPathOrPublish, NoConnectNoPublish, NoConnectButPublish };
  Kind kind = Kind::NoConnectNoPublish;
  std::filesystem::path path;  // TryPathOrPublish only

  bool should_publish() const { return kind != Kind::NoConnectNoPublish; }
  // "NoConnectButPublish", "TryPathOrPublish(\"/run/.../gui-sock-12\")".
  std::string debug_string() const;
};

struct PublishInputs {
  std::string default_domain_name;                   // the registry's default domain
  std::optional<std::string> configured_default_domain;  // the `default_domain` option
  bool has_position = false;
  bool always_new_process = false;
  bool config_overridden = false;
  std::string window_class;
  std::filesystem::path runtime_dir;
};

// The first rule that applies; the value's debug form is logged at trace.
Publish decide_publish(const PublishInputs& inputs);

struct StartOutcome {
  bool handed_off = false;
  bool should_publish = false;
};

// After the offer: a running GUI took the request (logged at info), or this
// process starts its own GUI (the failure logged at trace) and publishes
// unless the offer found another executable or configuration.
StartOutcome offer_outcome(const Publish& mode, const errors::Result<codec::SpawnResponse>& offer);

}  // namespace mux_server_sessions
