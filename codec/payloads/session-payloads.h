#pragma once

// Session and control payloads: the error and empty replies, the keep-alive
// pair, the codec version exchange, TLS credentials, client identities, the
// client list and the liveness reply.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "codec/payload/wire.h"
#include "mux/clients/client-id.h"
#include "mux/pane/pane-types.h"

namespace codec {

struct ErrorResponse {
  std::string reason;
  friend bool operator==(const ErrorResponse&, const ErrorResponse&) = default;
};
struct Ping {
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Pong {
  friend bool operator==(const Pong&, const Pong&) = default;
};
struct UnitResponse {
  friend bool operator==(const UnitResponse&, const UnitResponse&) = default;
};
struct GetCodecVersion {
  friend bool operator==(const GetCodecVersion&, const GetCodecVersion&) = default;
};
struct GetCodecVersionResponse {
  std::uint64_t codec_vers = 0;
  std::string version_string;
  std::filesystem::path executable_path;
  std::optional<std::filesystem::path> config_file_path;
  friend bool operator==(const GetCodecVersionResponse&, const GetCodecVersionResponse&) = default;
};
struct GetTlsCreds {
  friend bool operator==(const GetTlsCreds&, const GetTlsCreds&) = default;
};
struct GetTlsCredsResponse {
  std::string ca_cert_pem;
  std::string client_cert_pem;  // holds the client's private key: never printed
  friend bool operator==(const GetTlsCredsResponse&, const GetTlsCredsResponse&) = default;
};
struct LivenessResponse {
  mux::PaneId pane_id = 0;
  bool is_alive = false;
  friend bool operator==(const LivenessResponse&, const LivenessResponse&) = default;
};
struct SetClientId {
  mux::ClientId client_id;
  bool is_proxy = false;
  friend bool operator==(const SetClientId&, const SetClientId&) = default;
};
struct GetClientList {
  friend bool operator==(const GetClientList&, const GetClientList&) = default;
};
struct GetClientListResponse {
  std::vector<mux::ClientInfo> clients;
};

// A file-system path travels as its text; a path that is not UTF-8 cannot.
template <>
struct Wire<std::filesystem::path> {
  static PayloadResult<void> encode(PayloadWriter& out, const std::filesystem::path& path);
  static PayloadResult<std::filesystem::path> decode(PayloadReader& in);
  static void text(TextWriter& out, const std::filesystem::path& path);
};

// UTC date-times travel as whole seconds since 1970 (signed) and print in
// ISO 8601 form.
template <>
struct Wire<mux::ClientInfo::Time> {
  static PayloadResult<void> encode(PayloadWriter& out, const mux::ClientInfo::Time& time);
  static PayloadResult<mux::ClientInfo::Time> decode(PayloadReader& in);
  static void text(TextWriter& out, const mux::ClientInfo::Time& time);
};

CODEC_UNIT_RECORD(Ping);
CODEC_UNIT_RECORD(Pong);
CODEC_UNIT_RECORD(UnitResponse);
CODEC_UNIT_RECORD(GetCodecVersion);
CODEC_UNIT_RECORD(GetTlsCreds);
CODEC_UNIT_RECORD(GetClientList);

template <>
struct RecordInfo<ErrorResponse> {
  static constexpr std::string_view name = "ErrorResponse";
  static constexpr auto fields = std::make_tuple(field("reason", &ErrorResponse::reason));
};
template <>
struct RecordInfo<GetCodecVersionResponse> {
  using T = GetCodecVersionResponse;
  static constexpr std::string_view name = "GetCodecVersionResponse";
  static constexpr auto fields = std::make_tuple(
      field("codec_vers", &T::codec_vers), field("version_string", &T::version_string),
      field("executable_path", &T::executable_path), field("config_file_path", &T::config_file_path));
};
template <>
struct RecordInfo<GetTlsCredsResponse> {
  using T = GetTlsCredsResponse;
  static constexpr std::string_view name = "GetTlsCredsResponse";
  static constexpr auto fields = std::make_tuple(field("ca_cert_pem", &T::ca_cert_pem),
                                                 field("client_cert_pem", &T::client_cert_pem));
  static void text(TextWriter& out, const T& value);
};
template <>
struct RecordInfo<LivenessResponse> {
  using T = LivenessResponse;
  static constexpr std::string_view name = "LivenessResponse";
  static constexpr auto fields =
      std::make_tuple(field("pane_id", &T::pane_id), field("is_alive", &T::is_alive));
};
template <>
struct RecordInfo<mux::ClientId> {
  using T = mux::ClientId;
  static constexpr std::string_view name = "ClientId";
  static constexpr auto fields =
      std::make_tuple(field("hostname", &T::hostname), field("username", &T::username),
                      field("pid", &T::pid), field("epoch", &T::epoch), field("id", &T::id),
                      field("ssh_auth_sock", &T::ssh_auth_sock));
};
template <>
struct RecordInfo<mux::ClientInfo> {
  using T = mux::ClientInfo;
  static constexpr std::string_view name = "ClientInfo";
  static constexpr auto fields = std::make_tuple(
      field("client_id", &T::client_id), field("connected_at", &T::connected_at),
      field("active_workspace", &T::active_workspace), field("last_input", &T::last_input),
      field("focused_pane_id", &T::focused_pane_id));
};
template <>
struct RecordInfo<SetClientId> {
  using T = SetClientId;
  static constexpr std::string_view name = "SetClientId";
  static constexpr auto fields =
      std::make_tuple(field("client_id", &T::client_id), field("is_proxy", &T::is_proxy));
};
template <>
struct RecordInfo<GetClientListResponse> {
  static constexpr std::string_view name = "GetClientListResponse";
  static constexpr auto fields = std::make_tuple(field("clients", &GetClientListResponse::clients));
};

}  // namespace codec
