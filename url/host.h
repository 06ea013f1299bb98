#pragma once

// Host parsing: IPv6 literals in brackets, the opaque hosts of non-special
// schemes, and domains (percent-decoded, converted to ASCII, and read as an
// IPv4 address when they end in a number). Gives the host's serialized text.

#include <string>
#include <string_view>

#include "errors/error.h"
#include "url/url.h"

namespace url {

struct Host {
  HostKind kind = HostKind::Empty;
  std::string text;  // serialized ("[::1]" for IPv6)
};

// `input` is the host text as UTF-8; `is_opaque` for non-special schemes.
errors::Result<Host> parse_host(std::string_view input, bool is_opaque);

}  // namespace url
