#pragma once

// A parsed absolute URL, held as its serialization and the boundaries of its
// components inside that text. `url::parse` reads URL text the way the
// WHATWG URL Standard's basic parser does with no base URL (so "/tmp/x" is
// refused, and "FILE:///tmp/a b" becomes "file:///tmp/a%20b"); the accessors
// slice the serialization, so every component but the decoded path is ASCII.
//
//   auto url = url::parse("ssh://me@host:2222/srv?q#f");
//   url->host();  // "host"    url->port();  // 2222

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace url {

enum class HostKind : std::uint8_t {
  None,    // no authority at all ("x:y", "x:/y")
  Empty,   // an authority with an empty host ("file:///tmp", "x://")
  Domain,  // a domain, lower case, punycode for special schemes
  Ipv4,
  Ipv6,    // serialized in square brackets
  Opaque,  // the host of a non-special scheme, percent-encoded as given
};

class Url {
 public:
  // The whole normalized text.
  std::string_view as_str() const { return serialization_; }
  // Lower case, without the ":".
  std::string_view scheme() const;
  // Percent-encoded; empty when there is none.
  std::string_view username() const;
  // Percent-encoded, without the ":"; none when the URL has no password.
  std::optional<std::string_view> password() const;
  // None when there is no host or it is empty.
  std::optional<std::string_view> host() const;
  HostKind host_kind() const { return host_kind_; }
  // The port given in the text; a special scheme's default port is dropped
  // while parsing, so "http://h:80/" has none.
  std::optional<std::uint16_t> port() const { return port_; }
  // Percent-encoded; for an opaque path ("x:y") the opaque text.
  std::string_view path() const;
  bool has_opaque_path() const { return opaque_path_; }
  // Without the "?" / "#"; empty when the mark has nothing after it.
  std::optional<std::string_view> query() const;
  std::optional<std::string_view> fragment() const;

  bool operator==(const Url& other) const { return serialization_ == other.serialization_; }

 private:
  friend class UrlWriter;
  Url() = default;

  std::string serialization_;
  std::uint32_t scheme_end_ = 0;    // index of the ":"
  std::uint32_t username_end_ = 0;  // end of the user name (start of ":" or "@" when there is one)
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;
  std::uint32_t path_start_ = 0;
  std::optional<std::uint32_t> query_start_;     // index of the "?"
  std::optional<std::uint32_t> fragment_start_;  // index of the "#"
  std::optional<std::uint16_t> port_;
  HostKind host_kind_ = HostKind::None;
  bool opaque_path_ = false;
};

// Parses absolute URL text. The error's message is the reason alone, such
// as "relative URL without a base", "empty host", "invalid port number",
// "invalid IPv4 address", "invalid IPv6 address", "invalid domain character"
// or "invalid international domain name".
errors::Result<Url> parse(std::string_view text);

// For text that may be missing and may not be a URL (a pane's report of its
// directory): none in either case.
std::optional<Url> parse_optional(const std::optional<std::string>& text);

// The local path of a URL path: none unless it starts with "/"; each
// segment percent-decoded (a "%" without two hex digits stays as it is); a
// path ending in a drive letter ("/C:") gains a final "/". Any bytes may
// come out.
std::optional<std::string> file_path_of(std::string_view path);

}  // namespace url
