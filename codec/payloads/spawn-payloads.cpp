#include "codec/payloads/spawn-payloads.h"

#include <algorithm>

namespace codec {
namespace {

enum : std::uint32_t { kUnixOsString = 0, kWindowsOsString = 1 };

PayloadResult<std::string> decode_os_string(PayloadReader& in) {
  auto index = in.read_variant_index();
  if (!index) return payload_fail(std::move(index.error()));
  if (*index == kWindowsOsString) {
    return payload_fail(PayloadCodecError::message("cannot deserialize Windows OS string on Unix"));
  }
  if (*index != kUnixOsString) return payload_fail(PayloadCodecError::invalid_variant(*index, 2));
  auto bytes = in.read_bytes();
  if (!bytes) return payload_fail(std::move(bytes.error()));
  return std::string(bytes->begin(), bytes->end());
}

void encode_os_string(PayloadWriter& out, std::string_view s) {
  out.write_variant(kUnixOsString);
  out.write_bytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

}  // namespace

PayloadResult<void> Wire<OsString>::encode(PayloadWriter& out, const OsString& s) {
  encode_os_string(out, s.bytes);
  return {};
}

PayloadResult<OsString> Wire<OsString>::decode(PayloadReader& in) {
  auto bytes = decode_os_string(in);
  if (!bytes) return payload_fail(std::move(bytes.error()));
  return OsString{std::move(*bytes)};
}

// OS strings print as quoted text, bytes that are not UTF-8 replaced.
void Wire<OsString>::text(TextWriter& out, const OsString& s) { out.write_string(s.bytes); }

PayloadResult<void> Wire<mux::SplitSize>::encode(PayloadWriter& out, const mux::SplitSize& size) {
  if (size.kind == mux::SplitSize::Kind::Cells) {
    out.write_variant(0);
    out.write_u64(size.value);
  } else {
    out.write_variant(1);
    out.write_byte(static_cast<std::uint8_t>(std::min<std::size_t>(size.value, 255)));
  }
  return {};
}

PayloadResult<mux::SplitSize> Wire<mux::SplitSize>::decode(PayloadReader& in) {
  auto index = in.read_variant(2);
  if (!index) return payload_fail(std::move(index.error()));
  if (*index == 0) {
    auto cells = in.read_u64();
    if (!cells) return payload_fail(std::move(cells.error()));
    return mux::SplitSize::cells(*cells);
  }
  auto percent = in.read_byte();
  if (!percent) return payload_fail(std::move(percent.error()));
  return mux::SplitSize::percent(*percent);
}

void Wire<mux::SplitSize>::text(TextWriter& out, const mux::SplitSize& size) {
  auto items = out.tuple(size.kind == mux::SplitSize::Kind::Cells ? "Cells" : "Percent");
  items.item([&] { out.write_unsigned(size.value); });
  items.finish();
}

PayloadResult<void> Wire<mux::SplitRequest>::encode(PayloadWriter& out,
                                                    const mux::SplitRequest& request) {
  CODEC_TRY(encode_value(out, request.direction));
  out.write_bool(request.target_is_second);
  out.write_bool(request.top_level);
  return encode_value(out, request.size);
}

PayloadResult<mux::SplitRequest> Wire<mux::SplitRequest>::decode(PayloadReader& in) {
  mux::SplitRequest request;
  std::optional<PayloadCodecError> error;
  if (decode_into(in, request.direction, error) && decode_into(in, request.target_is_second, error) &&
      decode_into(in, request.top_level, error) && decode_into(in, request.size, error)) {
    return request;
  }
  return payload_fail(std::move(*error));
}

void Wire<mux::SplitRequest>::text(TextWriter& out, const mux::SplitRequest& request) {
  auto items = out.record("SplitRequest");
  text_field(out, items, "direction", request.direction);
  text_field(out, items, "target_is_second", request.target_is_second);
  text_field(out, items, "top_level", request.top_level);
  text_field(out, items, "size", request.size);
  items.finish();
}

PayloadResult<void> Wire<config::SpawnTabDomain>::encode(PayloadWriter& out,
                                                         const config::SpawnTabDomain& domain) {
  out.write_variant(static_cast<std::uint32_t>(domain.kind));
  if (domain.kind == config::SpawnTabDomain::Kind::DomainName) out.write_string(domain.name);
  if (domain.kind == config::SpawnTabDomain::Kind::DomainId) out.write_u64(domain.id);
  return {};
}

PayloadResult<config::SpawnTabDomain> Wire<config::SpawnTabDomain>::decode(PayloadReader& in) {
  using Kind = config::SpawnTabDomain::Kind;
  auto index = in.read_variant(4);
  if (!index) return payload_fail(std::move(index.error()));
  config::SpawnTabDomain domain;
  domain.kind = static_cast<Kind>(*index);
  if (domain.kind == Kind::DomainName) {
    auto name = in.read_string();
    if (!name) return payload_fail(std::move(name.error()));
    domain.name = std::move(*name);
  } else if (domain.kind == Kind::DomainId) {
    auto id = in.read_u64();
    if (!id) return payload_fail(std::move(id.error()));
    domain.id = *id;
  }
  return domain;
}

void Wire<config::SpawnTabDomain>::text(TextWriter& out, const config::SpawnTabDomain& domain) {
  using Kind = config::SpawnTabDomain::Kind;
  switch (domain.kind) {
    case Kind::DefaultDomain:
      out.raw("DefaultDomain");
      return;
    case Kind::CurrentPaneDomain:
      out.raw("CurrentPaneDomain");
      return;
    case Kind::DomainName: {
      auto items = out.tuple("DomainName");
      items.item([&] { out.write_string(domain.name); });
      items.finish();
      return;
    }
    case Kind::DomainId: {
      auto items = out.tuple("DomainId");
      items.item([&] { out.write_unsigned(domain.id); });
      items.finish();
      return;
    }
  }
}

PayloadResult<void> Wire<pty::EnvEntry>::encode(PayloadWriter& out, const pty::EnvEntry& entry) {
  out.write_bool(entry.is_from_base_env);
  encode_os_string(out, entry.preferred_key);
  encode_os_string(out, entry.value);
  return {};
}

PayloadResult<pty::EnvEntry> Wire<pty::EnvEntry>::decode(PayloadReader& in) {
  pty::EnvEntry entry;
  auto base = in.read_bool();
  if (!base) return payload_fail(std::move(base.error()));
  entry.is_from_base_env = *base;
  auto key = decode_os_string(in);
  if (!key) return payload_fail(std::move(key.error()));
  entry.preferred_key = std::move(*key);
  auto value = decode_os_string(in);
  if (!value) return payload_fail(std::move(value.error()));
  entry.value = std::move(*value);
  return entry;
}

// Environment values can hold secrets: only the names print.
void Wire<pty::EnvEntry>::text(TextWriter& out, const pty::EnvEntry& entry) {
  auto items = out.record("EnvEntry");
  text_field(out, items, "is_from_base_env", entry.is_from_base_env);
  items.item([&] {
    out.raw("preferred_key: ");
    out.write_string(entry.preferred_key);
  });
  items.item([&] { out.raw("value: <redacted>"); });
  items.finish();
}

PayloadResult<void> Wire<pty::CommandBuilder>::encode(PayloadWriter& out,
                                                      const pty::CommandBuilder& command) {
  out.write_count(command.get_argv().size());
  for (const std::string& arg : command.get_argv()) encode_os_string(out, arg);
  // The map is ordered by the key's bytes, so entries go out ascending.
  out.write_count(command.envs().size());
  for (const auto& [key, entry] : command.envs()) {
    encode_os_string(out, key);
    CODEC_TRY(encode_value(out, entry));
  }
  out.write_option_tag(command.get_cwd().has_value());
  if (command.get_cwd()) encode_os_string(out, *command.get_cwd());
  CODEC_TRY(encode_value(out, command.umask()));
  out.write_bool(command.controlling_tty());
  return {};
}

PayloadResult<pty::CommandBuilder> Wire<pty::CommandBuilder>::decode(PayloadReader& in) {
  auto arg_count = in.read_count();
  if (!arg_count) return payload_fail(std::move(arg_count.error()));
  std::vector<std::string> argv;
  argv.reserve(reserve_bound(*arg_count, sizeof(std::string)));
  for (std::uint64_t i = 0; i < *arg_count; ++i) {
    CODEC_TRY(in.charge(sizeof(std::string)));
    auto arg = decode_os_string(in);
    if (!arg) return payload_fail(std::move(arg.error()));
    argv.push_back(std::move(*arg));
  }
  auto env_count = in.read_count();
  if (!env_count) return payload_fail(std::move(env_count.error()));
  pty::CommandBuilder::EnvMap envs;
  for (std::uint64_t i = 0; i < *env_count; ++i) {
    CODEC_TRY(in.charge(sizeof(pty::CommandBuilder::EnvMap::value_type)));
    auto key = decode_os_string(in);
    if (!key) return payload_fail(std::move(key.error()));
    auto entry = decode_value<pty::EnvEntry>(in);
    if (!entry) return payload_fail(std::move(entry.error()));
    envs.insert_or_assign(std::move(*key), std::move(*entry));  // a repeated key: the later wins
  }
  auto has_cwd = in.read_option_tag();
  if (!has_cwd) return payload_fail(std::move(has_cwd.error()));
  std::optional<std::string> cwd;
  if (*has_cwd) {
    auto dir = decode_os_string(in);
    if (!dir) return payload_fail(std::move(dir.error()));
    cwd = std::move(*dir);
  }
  auto umask = decode_value<std::optional<std::uint32_t>>(in);
  if (!umask) return payload_fail(std::move(umask.error()));
  auto controlling_tty = in.read_bool();
  if (!controlling_tty) return payload_fail(std::move(controlling_tty.error()));

  pty::CommandBuilder command = pty::CommandBuilder::from_argv(std::move(argv));
  command.set_envs(std::move(envs));
  if (cwd) command.cwd(std::move(*cwd));
  command.set_umask(*umask);
  command.set_controlling_tty(*controlling_tty);
  return command;
}

void Wire<pty::CommandBuilder>::text(TextWriter& out, const pty::CommandBuilder& command) {
  auto items = out.record("CommandBuilder");
  items.item([&] {
    out.raw("args: ");
    auto args = out.list();
    for (const std::string& arg : command.get_argv()) args.item([&] { out.write_string(arg); });
    args.finish();
  });
  items.item([&] {
    out.raw("envs: ");
    auto envs = out.map();
    for (const auto& [key, entry] : command.envs()) {
      envs.item([&] {
        out.write_string(key);
        out.raw(": ");
        text_value(out, entry);
      });
    }
    envs.finish();
  });
  items.item([&] {
    out.raw("cwd: ");
    if (const auto& cwd = command.get_cwd()) {
      auto some = out.tuple("Some");
      some.item([&] { out.write_string(*cwd); });
      some.finish();
    } else {
      out.raw("None");
    }
  });
  text_field(out, items, "umask", command.umask());
  text_field(out, items, "controlling_tty", command.controlling_tty());
  items.finish();
}

}  // namespace codec
