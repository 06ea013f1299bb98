#pragma once

// The URL record the parser fills in, and the writer that serializes it into
// a `Url` with its component boundaries.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "url/host.h"
#include "url/url.h"

namespace url {

struct UrlRecord {
  std::string scheme;
  std::string username;  // percent-encoded
  std::string password;  // percent-encoded
  std::optional<Host> host;
  std::optional<std::uint16_t> port;
  std::vector<std::string> path;  // segments, percent-encoded
  std::optional<std::string> opaque_path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

class UrlWriter {
 public:
  // Fails only for a serialization of 4 GiB or more, which the 32-bit
  // component boundaries cannot hold.
  static errors::Result<Url> write(const UrlRecord& record);
};

}  // namespace url
